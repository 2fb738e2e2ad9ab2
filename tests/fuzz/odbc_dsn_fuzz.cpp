// SPDX-License-Identifier: GPL-3.0-or-later
// An ODBC file DSN from a project folder someone else made: a text read as one is either
// refused with a reason or names exactly one of Table= and Query=, its keys pass on to the
// connection string and read back from it unchanged; the SELECT check gives a reason for every
// refusal and is not swayed by comments after a statement.
#include <algorithm>

#include "FuzzSupport.h"
#include "project/OdbcDsnFile.h"
#include "project/OdbcSelectCheck.h"

namespace {

bool Trimmed(const std::string& text) {
    const std::string_view blanks = " \t\r";
    return text.empty() || (blanks.find(text.front()) == std::string_view::npos &&
                            blanks.find(text.back()) == std::string_view::npos);
}

// KEY=value;KEY={value;with;braces} as BuildConnectionString writes it, read back.
std::vector<std::pair<std::string, std::string>> ReadConnectionString(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> keys;
    while (!text.empty()) {
        const std::size_t equals = text.find('=');
        FUZZ_CHECK(equals != std::string_view::npos);
        std::string key(text.substr(0, equals));
        text.remove_prefix(equals + 1);
        std::size_t end;
        std::string value;
        if (text.starts_with('{')) {
            end = text.find('}');
            FUZZ_CHECK(end != std::string_view::npos);
            value = text.substr(1, end - 1);
            ++end;
            FUZZ_CHECK(end == text.size() || text[end] == ';');
        } else {
            end = std::min(text.find(';'), text.size());
            value = text.substr(0, end);
        }
        keys.emplace_back(std::move(key), std::move(value));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return keys;
}

// Only DATABASE= is a path that is made absolute.
bool IsDatabaseKey(const std::string& key) {
    COdbcDsn one;
    one.Keys.emplace_back(key, "");
    return one.Has("Database");
}

void CheckSelect(const std::string& sql) {
    std::string why;
    if (!IsSingleSelect(sql, why)) {
        FUZZ_CHECK(!why.empty());
        return;
    }
    FUZZ_CHECK(IsSingleSelect(sql + "\n/* a comment */ -- and another", why));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckSelect(text);

    COdbcDsn dsn;
    std::string error;
    if (!ParseOdbcDsn(text, dsn, error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(dsn.Table.empty() != dsn.Query.empty());
    FUZZ_CHECK(Trimmed(dsn.Table) && Trimmed(dsn.Query));
    for (const auto& [key, value] : dsn.Keys) {
        FUZZ_CHECK(!key.empty() && Trimmed(key) && Trimmed(value));
        FUZZ_CHECK(key.find('=') == std::string::npos);
        FUZZ_CHECK(dsn.Has(key));
    }
    FUZZ_CHECK(!dsn.Has("Table") && !dsn.Has("Query"));
    if (!dsn.Query.empty())
        CheckSelect(dsn.Query);

    std::string connection;
    if (BuildConnectionString(dsn, connection, error))
        FUZZ_CHECK(ReadConnectionString(connection) == dsn.Keys);
    else
        FUZZ_CHECK(!error.empty());

    FUZZ_CHECK(dsn.Has("DSN") || PasswordSource(dsn).find('/') != std::string::npos);
    const COdbcDsn before = dsn;
    ResolveDatabasePath(dsn, CFuzzScratch::Folder().string());
    FUZZ_CHECK(dsn.Keys.size() == before.Keys.size());
    for (std::size_t i = 0; i < dsn.Keys.size(); ++i)
        FUZZ_CHECK(
            dsn.Keys[i].first == before.Keys[i].first &&
            (dsn.Keys[i].second == before.Keys[i].second || IsDatabaseKey(dsn.Keys[i].first)));
    return 0;
}
