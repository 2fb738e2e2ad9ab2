// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/OdbcDsnWriter.h"

#include <filesystem>
#include <sstream>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kHeader =
    "; An ODBC file DSN. The keys of [ODBC] reach the driver (DRIVER= names one registered in\n"
    "; odbcinst.ini; DATABASE= is taken from this file's folder); Table= or Query= names the rows\n"
    "; that are the list, and Tavrolin reads it itself.\n";

bool OnOneLine(const std::string& value) {
    return value.find_first_of("\r\n") == std::string::npos;
}

// The database file as the DSN names it: relative when it lies in the DSN's folder or below.
std::string DatabaseFileAsNamed(const std::string& file, const std::string& dsnFolder) {
    if (dsnFolder.empty() || !fs::path(file).is_absolute())
        return file;
    const fs::path relative = fs::path(file).lexically_normal().lexically_relative(
        fs::path(dsnFolder).lexically_normal());
    if (relative.empty() || *relative.begin() == "..")
        return file;
    return relative.string();
}

// The query's lines, blank ones left out (they would end the value), each after the first
// indented so that it continues the key's value.
std::string QueryLines(const std::string& query) {
    std::istringstream lines(query);
    std::string line;
    std::string text;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        text += (text.empty() ? "" : "\n  ") + line.substr(line.find_first_not_of(" \t"));
    }
    return text;
}

}  // namespace

bool WriteOdbcDsnText(const COdbcDsnPlan& plan, const std::string& dsnFolder, std::string& text,
                      std::string& why) {
    text.clear();
    std::vector<std::pair<std::string, std::string>> keys{{"Driver", plan.Driver}};
    const bool file = NamesDatabaseFile(plan.Family);
    if (plan.Driver.empty()) {
        why = "no ODBC driver is chosen";
        return false;
    }
    if (plan.Family == OdbcDriverFamily::Unknown) {
        why = "Tavrolin does not know the connection keys of the driver '" + plan.Driver + "'";
        return false;
    }
    if (file ? plan.DatabaseFile.empty() : plan.Server.empty() || plan.Database.empty()) {
        why = file ? "no database file is chosen" : "the server and the database must be given";
        return false;
    }
    if (plan.Table.empty() == QueryLines(plan.Query).empty()) {
        why = plan.Table.empty() ? "neither a table nor a query is chosen"
                                 : "both a table and a query are given";
        return false;
    }
    if (file) {
        keys.emplace_back("Database", DatabaseFileAsNamed(plan.DatabaseFile, dsnFolder));
    } else {
        // psqlODBC spells the server Servername=, the MariaDB and MySQL drivers Server=.
        keys.emplace_back(plan.Family == OdbcDriverFamily::Postgres ? "Servername" : "Server",
                          plan.Server);
        if (!plan.Port.empty())
            keys.emplace_back("Port", plan.Port);
        keys.emplace_back("Database", plan.Database);
        // UID= is the key under which the password is looked up when the list is read.
        if (!plan.User.empty())
            keys.emplace_back("UID", plan.User);
    }
    if (!plan.Table.empty())
        keys.emplace_back("Table", plan.Table);
    for (const auto& [key, value] : keys)
        if (!OnOneLine(value)) {
            why = "the " + key + "= value holds a line break";
            return false;
        }
    text = kHeader;
    text += "[ODBC]\n";
    for (const auto& [key, value] : keys)
        text += key + "=" + value + "\n";
    if (plan.Table.empty())
        text += "Query=" + QueryLines(plan.Query) + "\n";
    return true;
}
