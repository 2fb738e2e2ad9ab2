// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/OdbcDsnReach.h"

#include <filesystem>

#include "project/OdbcDriverFamily.h"

namespace fs = std::filesystem;

namespace {

// Absolute, with every symbolic link of the part that exists followed.
fs::path RealPath(const fs::path& path) {
    std::error_code ec;
    fs::path real = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? fs::absolute(path, ec).lexically_normal() : real;
}

bool LiesInside(const std::string& file, const std::string& folder) {
    if (file.empty() || folder.empty())
        return false;
    const fs::path relative = RealPath(file).lexically_relative(RealPath(folder));
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

std::string ServerAndPort(const COdbcDsn& dsn, const char* defaultPort) {
    std::string server = dsn.Value("Servername");
    if (server.empty())
        server = dsn.Value("Server");
    if (server.empty())
        server = "localhost";
    const std::string port = dsn.Value("Port");
    return server + ":" + (port.empty() ? defaultPort : port);
}

std::string DatabaseName(const COdbcDsn& dsn) {
    return dsn.Has("Database") ? dsn.Value("Database") : dsn.Value("DB");
}

}  // namespace

std::string DsnReachDescription(const COdbcDsn& dsn, const std::string& projectFolder) {
    if (dsn.Has("DSN"))
        return "the data source \"" + dsn.Value("DSN") + "\" of your ODBC settings";
    switch (DsnDriverFamily(dsn)) {
        case OdbcDriverFamily::Sqlite: {
            const std::string database = dsn.Value("Database");
            if (database.empty())
                return "a SQLite database that its DSN names no file for";
            return LiesInside(database, projectFolder)
                       ? ""
                       : "the SQLite database " + RealPath(database).string();
        }
        case OdbcDriverFamily::Postgres:
            return "the PostgreSQL database \"" + DatabaseName(dsn) + "\" on " +
                   ServerAndPort(dsn, "5432");
        case OdbcDriverFamily::MariaDb:
            return "the MariaDB/MySQL database \"" + DatabaseName(dsn) + "\" on " +
                   ServerAndPort(dsn, "3306");
        case OdbcDriverFamily::Unknown:
            break;
    }
    return "the data source of the ODBC driver \"" + dsn.Value("Driver") + "\"";
}
