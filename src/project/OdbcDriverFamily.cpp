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

std::string RegisteredList(const std::vector<std::string>& registered) {
    std::string names;
    for (const std::string& name : registered)
        names += (names.empty() ? "" : ", ") + name;
    return names;
}

bool IsRegistered(const std::string& name, const std::vector<std::string>& registered) {
    return std::any_of(registered.begin(), registered.end(),
                       [&](const std::string& known) { return SameName(known, name); });
}

// A library file or a path rather than a driver's name.
bool LooksLikeLibrary(const std::string& value) {
    return value.find('/') != std::string::npos || Lower(value).find(".so") != std::string::npos;
}

// The Debian package that registers a driver of the family name suggests, or "".
const char* DriverPackage(const std::string& name) {
    switch (FamilyByWords(name)) {
        case OdbcDriverFamily::Sqlite:
            return "libsqliteodbc";
        case OdbcDriverFamily::Postgres:
            return "odbc-postgresql";
        case OdbcDriverFamily::MariaDb:
            return "odbc-mariadb";
        case OdbcDriverFamily::Unknown:
            break;
    }
    return "";
}

std::string NotInstalled(const std::string& name, const std::vector<std::string>& registered) {
    const std::string names = RegisteredList(registered);
    const std::string package = DriverPackage(name);
    return "the ODBC driver '" + name + "' is not installed (" +
           (names.empty() ? "none is registered" : "registered drivers: " + names) + ")" +
           (package.empty() ? "" : "; install " + package);
}

}  // namespace

CCoreText DriverFamilyName(OdbcDriverFamily family) {
    switch (family) {
        case OdbcDriverFamily::Sqlite:
            return CCoreText(TextId::OdbcSqliteDriver);
        case OdbcDriverFamily::Postgres:
            return CCoreText(TextId::OdbcPostgresDriver);
        case OdbcDriverFamily::MariaDb:
            return CCoreText(TextId::OdbcMariaDbDriver);
        case OdbcDriverFamily::Unknown:
            break;
    }
    return CCoreText(TextId::OdbcUnknownDriver);
}

OdbcDriverFamily DriverFamilyOf(const std::string& library, const std::string& name) {
    const OdbcDriverFamily byLibrary =
        FamilyByWords(std::filesystem::path(library).filename().string());
    return byLibrary != OdbcDriverFamily::Unknown ? byLibrary : FamilyByWords(name);
}

std::string DsnDriverName(const COdbcDsn& dsn) {
    std::string driver = dsn.Value("Driver");
    if (driver.empty() && dsn.Has("DSN"))
        driver = OdbcDataSourceDriver(dsn.Value("DSN"));
    return driver;
}

bool IsAnsiDriverName(const std::string& name) {
    const std::string lower = Lower(name);
    const auto isLetter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t at = lower.find("ansi"); at != std::string::npos;
         at = lower.find("ansi", at + 1))
        if ((at == 0 || !isLetter(lower[at - 1])) &&
            (at + 4 == lower.size() || !isLetter(lower[at + 4])))
            return true;
    return false;
}

bool TakesTextAsBytes(OdbcDriverFamily family, const std::string& name) {
    return family == OdbcDriverFamily::Sqlite || IsAnsiDriverName(name);
}

bool NamesDatabaseFile(OdbcDriverFamily family) {
    return family == OdbcDriverFamily::Sqlite;
}

OdbcDriverFamily DsnDriverFamily(const COdbcDsn& dsn) {
    const std::string driver = DsnDriverName(dsn);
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
        if (value.find('/') == std::string::npos && IsRegistered(value, registered))
            continue;
        if (!LooksLikeLibrary(value)) {
            why = NotInstalled(value, registered);
            return false;
        }
        const std::string names = RegisteredList(registered);
        why = "the driver \"" + value + "\" is not one registered with ODBC (" +
              (names.empty() ? "none is registered" : "registered: " + names) + ")";
        return false;
    }
    return true;
}

bool CheckDataSourceDriver(const std::string& driver, const std::vector<std::string>& registered,
                           std::string& why) {
    if (driver.empty() || LooksLikeLibrary(driver) || IsRegistered(driver, registered))
        return true;
    why = NotInstalled(driver, registered);
    return false;
}
