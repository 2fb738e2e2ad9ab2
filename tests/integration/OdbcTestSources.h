// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/TestFrontEnd.h"

// What a command run by a test printed, stdout and stderr together.
struct CCommandRun {
    int ExitCode = -1;  // -1: it did not end by itself
    std::string Output;
};
CCommandRun RunCommand(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& environment = {});

// The ODBC drivers the tests use, registered in an odbcinst.ini of the test's own (ODBCSYSINI,
// with an odbc.ini of system data sources beside it), so the machine's configuration is
// neither needed nor changed. Set up once per test program.
struct COdbcTestSetup {
    std::string Folder;          // ODBCSYSINI
    std::string SqliteDriver;    // the driver library; "" when libsqliteodbc is not installed
    std::string PostgresDriver;  // "" when odbc-postgresql is not installed
    // Adds a system data source [name] with these keys to the test's odbc.ini.
    void AddDataSource(const std::string& name, const std::string& keys) const;
};
const COdbcTestSetup& OdbcTestSetup();

// Driver names in the test's odbcinst.ini.
inline constexpr char kSqliteDriverName[] = "Tavrolin Test SQLite3";
inline constexpr char kPostgresDriverName[] = "Tavrolin Test PostgreSQL";
// Drivers registered whose library files are missing.
inline constexpr char kMissingDriverName[] = "Tavrolin No Such Driver";
inline constexpr char kMariaDbDriverName[] = "Tavrolin Test MariaDB";
// The name Debian's libsqliteodbc registers, which the demo's DSN names.
inline constexpr char kDebianSqliteDriverName[] = "SQLite3";

// A SQLite database file made with the sqlite3 command. False with why.
bool MakeSqliteDatabase(const std::string& path, const std::string& sql, std::string& why);

// A PostgreSQL server of its own: a cluster made with initdb in a temporary folder, started
// with pg_ctl on a free loopback port (as the user "nobody" when the test runs as root, since
// the server refuses to run as root), with password login for kUser. Stopped and removed with
// the object.
class CPostgresTestServer {
public:
    static constexpr char kUser[] = "tavrolin";
    static constexpr char kPassword[] = "pg-test-secret";

    CPostgresTestServer() = default;
    ~CPostgresTestServer();
    CPostgresTestServer(const CPostgresTestServer&) = delete;
    CPostgresTestServer& operator=(const CPostgresTestServer&) = delete;

    // False with why when the server or its tools are missing or it does not start.
    bool Start(std::string& why);
    int Port() const { return ListenPort; }
    // Runs sql with psql in the database "postgres". False with why.
    bool Execute(const std::string& sql, std::string& why) const;

private:
    std::vector<std::string> AsServerUser(std::vector<std::string> argv) const;

    std::string BinDir;
    std::string Base;  // the cluster's folder
    int ListenPort = 0;
    bool Running = false;
};
