// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/OdbcDsnFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Trim(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return "";
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

bool SameKey(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A day is more than any connection or query of a list needs.
constexpr int kMaxTimeoutSeconds = 86400;

bool ParseSeconds(const std::string& text, int& seconds) {
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int value = std::stoi(text);
    if (value < 1 || value > kMaxTimeoutSeconds)
        return false;
    seconds = value;
    return true;
}

}  // namespace

std::string COdbcDsn::Value(const std::string& key) const {
    for (const auto& [name, value] : Keys)
        if (SameKey(name, key))
            return value;
    return "";
}

bool COdbcDsn::Has(const std::string& key) const {
    return std::any_of(Keys.begin(), Keys.end(),
                       [&](const auto& entry) { return SameKey(entry.first, key); });
}

namespace {

// The lines of text as key=value entries of the [ODBC] section, in file order. A line that
// begins with a blank or a tab continues the value of the key before it (a query over several
// lines), joined to it by a line break; one with no key before it in its section is read as a
// line of its own.
std::vector<std::pair<std::string, std::string>> OdbcSectionEntries(const std::string& text,
                                                                    bool& sawOdbc) {
    std::vector<std::pair<std::string, std::string>> entries;
    std::istringstream lines(text);
    std::string raw;
    bool inOdbc = false;
    bool continuable = false;  // the line before was a key's, of the section it is in
    while (std::getline(lines, raw)) {
        const std::string line = Trim(raw);
        if (line.empty())
            continue;
        if (continuable && (raw[0] == ' ' || raw[0] == '\t')) {
            if (inOdbc) {
                std::string& value = entries.back().second;
                value += (value.empty() ? "" : "\n") + line;
            }
            continue;
        }
        continuable = false;
        if (line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[') {
            inOdbc = SameKey(line, "[ODBC]");
            sawOdbc = sawOdbc || inOdbc;
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        continuable = true;
        if (inOdbc)
            entries.emplace_back(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
    }
    return entries;
}

}  // namespace

bool ParseOdbcDsn(const std::string& text, COdbcDsn& dsn, std::string& error) {
    CCoreText why;
    if (ParseOdbcDsn(text, dsn, why))
        return true;
    error = EnglishText(why);
    return false;
}

bool ParseOdbcDsn(const std::string& text, COdbcDsn& dsn, CCoreText& error) {
    dsn = {};
    bool sawOdbc = false;
    for (const auto& [key, value] : OdbcSectionEntries(text, sawOdbc)) {
        if (SameKey(key, "Table"))
            dsn.Table = value;
        else if (SameKey(key, "Query"))
            dsn.Query = value;
        else if (SameKey(key, "ConnectTimeout") || SameKey(key, "QueryTimeout")) {
            int& seconds = SameKey(key, "ConnectTimeout") ? dsn.ConnectTimeoutSeconds
                                                          : dsn.QueryTimeoutSeconds;
            if (!ParseSeconds(value, seconds)) {
                error = CCoreText(TextId::DsnTimeoutOutOfRange, key, kMaxTimeoutSeconds);
                return false;
            }
        } else if (!key.empty())
            dsn.Keys.emplace_back(key, value);
    }
    if (!sawOdbc) {
        error = CCoreText(TextId::DsnNoOdbcSection);
        return false;
    }
    if (dsn.Table.empty() == dsn.Query.empty()) {
        error = CCoreText(dsn.Table.empty() ? TextId::DsnNoTableOrQuery : TextId::DsnTableAndQuery);
        return false;
    }
    return true;
}

void ResolveDatabasePath(COdbcDsn& dsn, const std::string& folder) {
    for (auto& [key, value] : dsn.Keys) {
        if (!SameKey(key, "Database") || value.empty() || fs::path(value).is_absolute())
            continue;
        const fs::path beside = fs::path(folder) / value;
        std::error_code ec;
        if (value.find_first_of("/.") != std::string::npos || fs::exists(beside, ec))
            value = beside.lexically_normal().string();
    }
}

std::string PasswordSource(const COdbcDsn& dsn) {
    if (dsn.Has("DSN"))
        return dsn.Value("DSN");
    std::string server = dsn.Value("Servername");
    for (const char* key : {"Server", "Host"})
        if (server.empty())
            server = dsn.Value(key);
    return server + "/" + dsn.Value("Database");
}

bool BuildConnectionString(const COdbcDsn& dsn, std::string& connection, std::string& error) {
    connection.clear();
    for (const auto& [key, value] : dsn.Keys) {
        if (key.find_first_of(";{}") != std::string::npos) {
            error = "the key \"" + key + "\" of its [ODBC] section cannot be passed on";
            return false;
        }
        const bool braced = value.find_first_of(";{}") != std::string::npos || value != Trim(value);
        if (braced && value.find('}') != std::string::npos) {
            error = "the value of " + key + "= holds a '}' and cannot be passed on";
            return false;
        }
        if (!connection.empty())
            connection += ';';
        connection += key + "=" + (braced ? "{" + value + "}" : value);
    }
    return true;
}
