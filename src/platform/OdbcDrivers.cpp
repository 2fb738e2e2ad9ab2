// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OdbcDrivers.h"

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <array>

namespace {

// One entry of an ini file of the driver manager, or "".
std::string ProfileEntry(const std::string& section, const char* key, const char* file) {
    // An empty name is answered here and never reaches the driver manager, so both lookups below
    // give "" for it.
    if (section.empty())
        return "";
    std::array<char, 4096> value{};
    const int length = SQLGetPrivateProfileString(section.c_str(), key, "", value.data(),
                                                  static_cast<int>(value.size()), file);
    return length > 0 ? std::string(value.data()) : "";
}

}  // namespace

std::vector<std::string> RegisteredOdbcDrivers() {
    std::vector<std::string> names;
    SQLHENV env = SQL_NULL_HENV;
    // Without an environment handle nothing can be listed, so the caller gets an empty list, the
    // same answer as when no driver is registered.
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return names;
    // ODBC requires the version to be declared on the environment before other calls use it;
    // SQLDrivers would otherwise fail with a function sequence error.
    if (SQL_SUCCEEDED(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION,
                                    reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
        std::array<SQLCHAR, 512> name{};
        std::array<SQLCHAR, 2048> attributes{};
        SQLUSMALLINT direction = SQL_FETCH_FIRST;
        for (;;) {
            SQLSMALLINT nameLength = 0, attributesLength = 0;
            const SQLRETURN r = SQLDrivers(
                env, direction, name.data(), static_cast<SQLSMALLINT>(name.size()), &nameLength,
                attributes.data(), static_cast<SQLSMALLINT>(attributes.size()), &attributesLength);
            // SQL_NO_DATA after the last driver ends the loop, and so does an error, which keeps
            // the names gathered so far. SQL_SUCCESS_WITH_INFO, as for attributes cut to the
            // buffer, still counts as an entry.
            if (!SQL_SUCCEEDED(r))
                break;
            names.emplace_back(reinterpret_cast<const char*>(name.data()));
            direction = SQL_FETCH_NEXT;
        }
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return names;
}

std::string OdbcDriverLibrary(const std::string& name) {
    return ProfileEntry(name, "Driver", "odbcinst.ini");
}

std::string OdbcDataSourceDriver(const std::string& name) {
    return ProfileEntry(name, "Driver", "odbc.ini");
}
