// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <memory>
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
    std::string Folder;              // ODBCSYSINI
    std::string SqliteDriver;        // the driver library; "" when libsqliteodbc is not installed
    std::string PostgresDriver;      // "" when odbc-postgresql is not installed
    std::string PostgresAnsiDriver;  // psqlODBC's ANSI driver; "" when not installed
    std::string MariaDbDriver;       // "" when odbc-mariadb is not installed
    // Adds a system data source [name] with these keys to the test's odbc.ini.
    void AddDataSource(const std::string& name, const std::string& keys) const;
};
const COdbcTestSetup& OdbcTestSetup();

// Driver names in the test's odbcinst.ini.
inline constexpr char kSqliteDriverName[] = "Tavrolin Test SQLite3";
inline constexpr char kPostgresDriverName[] = "Tavrolin Test PostgreSQL";
// Drivers registered whose library files are missing.
inline constexpr char kMissingDriverName[] = "Tavrolin No Such Driver";
// MariaDB Connector/ODBC; registered without its library when odbc-mariadb is not installed,
// so its keys are still checked.
inline constexpr char kMariaDbDriverName[] = "Tavrolin Test MariaDB";
inline constexpr char kMariaDbAnsiDriverName[] = "Tavrolin Test MariaDB ANSI";
// psqlODBC's ANSI driver, once under a name that says so and once under one that does not.
inline constexpr char kPostgresAnsiDriverName[] = "Tavrolin Test PostgreSQL ANSI";
inline constexpr char kPostgresUnmarkedAnsiDriverName[] = "Tavrolin Test PostgreSQL psqlodbca";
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
    // Runs sql with psql in database. False with why, else why holds what psql printed
    // (unaligned, without headers).
    bool Execute(const std::string& sql, std::string& why,
                 const std::string& database = "postgres") const;
    // What the server logged so far.
    std::string Log() const;

private:
    std::vector<std::string> AsServerUser(std::vector<std::string> argv) const;

    std::string BinDir;
    std::string Base;  // the cluster's folder
    int ListenPort = 0;
    bool Running = false;
};

class CChildProcess;

// A MariaDB server of its own: a data folder made with mariadb-install-db in a temporary folder,
// the server started on a free loopback port as the user "nobody" when the test runs as root,
// with the database kDatabase and password login for kUser. Stock settings but for what a
// private instance needs (its own folder, socket and port, no name lookups, the utf8mb4
// character set Debian's configuration gives). Stopped and removed with the object.
class CMariaDbTestServer {
public:
    static constexpr char kUser[] = "tavrolin";
    static constexpr char kPassword[] = "maria-test-secret";
    static constexpr char kDatabase[] = "crm";

    CMariaDbTestServer();
    ~CMariaDbTestServer();
    CMariaDbTestServer(const CMariaDbTestServer&) = delete;
    CMariaDbTestServer& operator=(const CMariaDbTestServer&) = delete;

    // False with why when the server is missing or it does not start.
    bool Start(std::string& why);
    int Port() const { return ListenPort; }
    // Runs sql (DELIMITER lines allowed) as the server's root in database ("": none). False
    // with why, else why holds what was printed (tab-separated, without headers).
    bool Execute(const std::string& sql, std::string& why,
                 const std::string& database = kDatabase) const;

private:
    std::string Base;
    int ListenPort = 0;
    std::unique_ptr<CChildProcess> Server;
};
