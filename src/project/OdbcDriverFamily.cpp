// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/OdbcDriverFamily.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/OdbcDrivers.h"

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool SameName(const std::string& a, const std::string& b) {
    return Lower(a) == Lower(b);
}

// By the words a library file's or a driver's name holds.
OdbcDriverFamily FamilyByWords(const std::string& text) {
    const std::string lower = Lower(text);
    const auto has = [&](const char* word) { return lower.find(word) != std::string::npos; };
    if (has("sqlite"))
        return OdbcDriverFamily::Sqlite;
    if (has("psqlodbc") || has("postgres"))
        return OdbcDriverFamily::Postgres;
    if (has("maodbc") || has("myodbc") || has("mariadb") || has("mysql"))
        return OdbcDriverFamily::MariaDb;
    return OdbcDriverFamily::Unknown;
}

}  // namespace

std::string DriverFamilyName(OdbcDriverFamily family) {
    switch (family) {
        case OdbcDriverFamily::Sqlite:
            return "the SQLite driver";
        case OdbcDriverFamily::Postgres:
            return "the PostgreSQL driver";
        case OdbcDriverFamily::MariaDb:
            return "the MariaDB/MySQL driver";
        case OdbcDriverFamily::Unknown:
            break;
    }
    return "a driver of a kind it does not know";
}

OdbcDriverFamily DriverFamilyOf(const std::string& library, const std::string& name) {
    const OdbcDriverFamily byLibrary =
        FamilyByWords(std::filesystem::path(library).filename().string());
    return byLibrary != OdbcDriverFamily::Unknown ? byLibrary : FamilyByWords(name);
}

OdbcDriverFamily DsnDriverFamily(const COdbcDsn& dsn) {
    std::string driver = dsn.Value("Driver");
    if (driver.empty() && dsn.Has("DSN"))
        driver = OdbcDataSourceDriver(dsn.Value("DSN"));
    if (driver.empty())
        return OdbcDriverFamily::Unknown;
    // odbc.ini may name the driver's library itself rather than a registered driver.
    const std::string library = OdbcDriverLibrary(driver);
    return DriverFamilyOf(library.empty() ? driver : library, driver);
}

bool CheckDsnDriver(const COdbcDsn& dsn, const std::vector<std::string>& registered,
                    std::string& why) {
    if (dsn.Has("Driver") && dsn.Has("DSN")) {
        why = "its [ODBC] section names both a Driver= and a DSN=";
        return false;
    }
    for (const auto& entry : dsn.Keys) {
        if (!SameName(entry.first, "Driver"))
            continue;
        const std::string& value = entry.second;
        const bool known =
            value.find('/') == std::string::npos &&
            std::any_of(registered.begin(), registered.end(),
                        [&](const std::string& name) { return SameName(name, value); });
        if (known)
            continue;
        std::string names;
        for (const std::string& name : registered)
            names += (names.empty() ? "" : ", ") + name;
        why = "the driver \"" + value + "\" is not one registered with ODBC (" +
              (names.empty() ? "none is registered" : "registered: " + names) + ")";
        return false;
    }
    return true;
}
