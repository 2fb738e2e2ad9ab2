// SPDX-License-Identifier: GPL-3.0-or-later
#include "OdbcTestSources.h"

#include <dlfcn.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ChildProcess.h"
#include "support/LoopbackPort.h"

namespace fs = std::filesystem;

namespace {

// The first file called name in the folders where Debian puts ODBC drivers.
std::string FindDriver(const std::string& name) {
    std::error_code ec;
    for (const fs::path root : {"/usr/lib", "/usr/local/lib"}) {
        // A root that does not exist sets ec and ends its walk at once; the next root starts with
        // ec set afresh.
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end;
             it.increment(ec)) {
            // Folders at depth 3 are not entered, which bounds the walk. In
            // /usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so the first folder has depth 0, odbc 1 and
            // the file 2, so it is found.
            if (it.depth() > 2)
                it.disable_recursion_pending();
            if (it->path().filename() == name)
                return it->path().string();
        }
    }
    return "";
}

// The bin folder of the newest PostgreSQL server installed, or "".
std::string PostgresBinDir() {
    std::string best;
    std::error_code ec;
    // With no such folder, ec takes the error, the loop runs zero times and best stays empty.
    // Version folders without bin/initdb, such as those holding only client tools, are passed
    // over.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec))
        if (fs::exists(entry.path() / "bin" / "initdb") && entry.path().string() > best)
            best = entry.path().string();
    return best.empty() ? "" : best + "/bin";
}

void Append(const std::string& path, const std::string& text) {
    // The stream is a temporary: it is flushed and closed at the end of the statement, so whoever
    // opens the file next sees the text.
    std::ofstream(path, std::ios::app) << text;
}

}  // namespace

CCommandRun RunCommand(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& environment) {
    // Declared before process, so it is destroyed after it: a command still running is killed
    // before its capture folder goes.
    CTempDir capture;
    CChildProcess process;
    CCommandRun run;
    if (!process.Start(argv, environment, capture.File("out"), capture.File("out"))) {
        run.Output = "cannot start " + argv[0];
        return run;
    }
    // After 120 s end is empty and ExitCode stays -1, as it does for a command ended by a signal;
    // Output still gets what was written so far.
    const auto end = process.Wait(std::chrono::seconds(120));
    if (end)
        run.ExitCode = end->ExitCode;
    run.Output = CTempDir::Read(capture.File("out"));
    return run;
}

void COdbcTestSetup::AddDataSource(const std::string& name, const std::string& keys) const {
    // The file is the one ODBCINI names, so this process and the programs it starts share the new
    // section. Sections are only appended: a name used twice stands in the file twice.
    Append(Folder + "/odbc.ini", "[" + name + "]\n" + keys + "\n");
}

const COdbcTestSetup& OdbcTestSetup() {
    // The lambda runs once, on the first call, and later calls return the same object. Its steps
    // depend on their order: find the drivers, write the two ini files, point the environment at
    // them, and only then load the libraries.
    static const COdbcTestSetup setup = [] {
        COdbcTestSetup s;
        // Static, so the folder outlives the lambda and the ini files stay in place while tests
        // use them.
        static CTempDir folder;
        s.Folder = folder.Path().string();
        s.SqliteDriver = FindDriver("libsqlite3odbc.so");
        s.PostgresDriver = FindDriver("psqlodbcw.so");
        s.PostgresAnsiDriver = FindDriver("psqlodbca.so");
        s.MariaDbDriver = FindDriver("libmaodbc.so");
        std::string drivers;
        // DontDLClose keeps a driver loaded after its last connection, so what it keeps until
        // the process ends is still named when the leak checker of the sanitizer run looks.
        if (!s.SqliteDriver.empty())
            for (const char* name : {kSqliteDriverName, kDebianSqliteDriverName})
                drivers +=
                    "[" + std::string(name) + "]\nDriver=" + s.SqliteDriver + "\nDontDLClose=1\n";
        const auto add = [&](const char* name, const std::string& library) {
            drivers += "[" + std::string(name) + "]\nDriver=" + library + "\nDontDLClose=1\n";
        };
        if (!s.PostgresDriver.empty())
            add(kPostgresDriverName, s.PostgresDriver);
        // One library under two names, so a test can reach the same driver by either.
        if (!s.PostgresAnsiDriver.empty())
            for (const char* name : {kPostgresAnsiDriverName, kPostgresUnmarkedAnsiDriverName})
                add(name, s.PostgresAnsiDriver);
        // Registered, its (SQLite) library missing from a folder named after it, so the driver
        // manager's error names it.
        drivers += "[" + std::string(kMissingDriverName) + "]\nDriver=" + s.Folder + "/" +
                   kMissingDriverName + "/libsqlite3odbc.so\n";
        // Without odbc-mariadb the MariaDB driver is registered without its library: its keys
        // are still checked, and nothing is ever loaded for it.
        for (const char* name : {kMariaDbDriverName, kMariaDbAnsiDriverName})
            add(name,
                s.MariaDbDriver.empty() ? s.Folder + "/missing/libmaodbc.so" : s.MariaDbDriver);
        folder.Write("odbcinst.ini", drivers);
        // Created empty, so the file exists before the first AddDataSource.
        folder.Write("odbc.ini", "");
        // Read by unixODBC in this process and in the programs it starts; set before a driver
        // is loaded, as odbcinst keeps the folder it first finds.
        setenv("ODBCSYSINI", s.Folder.c_str(), 1);
        // ODBCINI names the user's data source file; pointing it at the same odbc.ini keeps a
        // .odbc.ini in the home folder out of the tests.
        setenv("ODBCINI", (s.Folder + "/odbc.ini").c_str(), 1);
        // Kept mapped after the driver manager lets them go, for the leak checker too.
        for (const std::string* driver :
             {&s.SqliteDriver, &s.PostgresDriver, &s.PostgresAnsiDriver, &s.MariaDbDriver})
            if (!driver->empty())
                ::dlopen(driver->c_str(), RTLD_NOW | RTLD_NODELETE);
        return s;
    }();
    return setup;
}

bool MakeSqliteDatabase(const std::string& path, const std::string& sql, std::string& why) {
    if (!fs::exists("/usr/bin/sqlite3")) {
        why = "the sqlite3 command is not installed";
        return false;
    }
    // With -bail the command stops at the first failing statement. The SQL travels as one
    // argument, so its size is bounded by the system's limit on arguments.
    const CCommandRun run = RunCommand({"/usr/bin/sqlite3", "-bail", path, sql});
    // Filled on success too, so only the return value tells whether it worked.
    why = run.Output;
    return run.ExitCode == 0;
}

CPostgresTestServer::~CPostgresTestServer() {
    // "immediate" skips the orderly shutdown, which costs nothing as the data folder is deleted
    // next. Running is true only after pg_ctl reported a start.
    if (Running)
        RunCommand(
            AsServerUser({BinDir + "/pg_ctl", "-D", Base + "/data", "stop", "-m", "immediate"}));
    if (!Base.empty()) {
        std::error_code ec;
        fs::remove_all(Base, ec);
    }
}

std::vector<std::string> CPostgresTestServer::AsServerUser(std::vector<std::string> argv) const {
    if (::geteuid() != 0)
        return argv;
    // As root, {"pg_ctl", "stop"} becomes {"/usr/sbin/runuser", "-u", "nobody", "--", "pg_ctl",
    // "stop"}; the "--" keeps runuser from taking the command's options as its own.
    argv.insert(argv.begin(), {"/usr/sbin/runuser", "-u", "nobody", "--"});
    return argv;
}

bool CPostgresTestServer::Start(std::string& why) {
    BinDir = PostgresBinDir();
    if (BinDir.empty()) {
        why = "no PostgreSQL server is installed";
        return false;
    }
    std::string pattern = (fs::temp_directory_path() / "tavrolin-pg-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        why = "no temporary folder";
        return false;
    }
    // From here on the destructor removes the folder, whichever later step fails.
    Base = pattern;
    // mkdtemp gives the folder to its creator alone with mode 0700, so initdb and the server, run
    // as nobody, could not enter it without the chown.
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody || ::chown(Base.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            why = "the folder cannot be given to the user nobody";
            return false;
        }
    }
    const std::string passwordFile = Base + "/password";
    std::ofstream(passwordFile) << kPassword << "\n";
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (::chown(passwordFile.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            why = "the password file cannot be given to the user nobody";
            return false;
        }
    }
    // kUser becomes the cluster's superuser, and -A asks for a password on local and TCP
    // connections alike, which is why Execute has to supply one. --no-sync saves time on data
    // nobody keeps.
    const CCommandRun init = RunCommand(AsServerUser(
        {BinDir + "/initdb", "-D", Base + "/data", "-U", kUser, "--pwfile=" + passwordFile, "-A",
         "scram-sha-256", "-E", "UTF8", "--locale=C.UTF-8", "--no-sync"}));
    if (init.ExitCode != 0) {
        why = "initdb failed: " + init.Output;
        return false;
    }
    // A port found free may be taken by the time the server binds it: a few tries.
    for (int attempt = 0; attempt < 3 && !Running; ++attempt) {
        ListenPort = FreeLoopbackPort();
        // -w makes pg_ctl wait until the server accepts connections, so exit code 0 means ready
        // and not merely launched. -k puts the Unix socket in Base, away from the system's socket
        // folder and other servers.
        const CCommandRun start = RunCommand(AsServerUser(
            {BinDir + "/pg_ctl", "-D", Base + "/data", "-l", Base + "/server.log", "-w", "-o",
             "-p " + std::to_string(ListenPort) + " -k " + Base +
                 " -c listen_addresses=127.0.0.1 -c fsync=off",
             "start"}));
        Running = start.ExitCode == 0;
        // pg_ctl appends to server.log, so after a second or third try the text also covers the
        // earlier ones. It is set on success as well.
        why = start.Output + CTempDir::Read(Base + "/server.log");
    }
    return Running;
}

bool CPostgresTestServer::Execute(const std::string& sql, std::string& why,
                                  const std::string& database) const {
    // Connects over TCP with a password, so psql needs no change of user. -X ignores any psqlrc,
    // and PGPASSWORD avoids a prompt that nobody could answer. Several statements in one sql
    // string run as one transaction unless they contain their own transaction commands, so CREATE
    // DATABASE has to be sent alone.
    const CCommandRun run = RunCommand(
        {BinDir + "/psql", "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1", "-p",
         std::to_string(ListenPort), "-U", kUser, "-d", database, "-c", sql},
        {{"PGPASSWORD", kPassword}});
    why = run.Output;
    return run.ExitCode == 0;
}

std::string CPostgresTestServer::Log() const {
    return CTempDir::Read(Base + "/server.log");
}

// Defined here, like the destructor, because the header only declares CChildProcess and a
// unique_ptr needs the complete type to delete it.
CMariaDbTestServer::CMariaDbTestServer() = default;

CMariaDbTestServer::~CMariaDbTestServer() {
    if (Server && Server->Running()) {
        Server->Signal(SIGTERM);
        // SIGTERM allows an orderly shutdown; only a server still there after 30 s is killed.
        if (!Server->Wait(std::chrono::seconds(30)))
            Server->Signal(SIGKILL);
        // Reaps the killed server before its files are removed. If the wait above already did so,
        // this returns at once.
        Server->Wait(std::chrono::seconds(5));
    }
    if (!Base.empty()) {
        std::error_code ec;
        fs::remove_all(Base, ec);
    }
}

bool CMariaDbTestServer::Start(std::string& why) {
    const std::string server = "/usr/sbin/mariadbd", install = "/usr/bin/mariadb-install-db";
    if (!fs::exists(server) || !fs::exists(install) || !fs::exists("/usr/bin/mariadb")) {
        why = "no MariaDB server is installed (scripts/install-deps.sh --tests installs it)";
        return false;
    }
    std::string pattern = (fs::temp_directory_path() / "tavrolin-maria-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        why = "no temporary folder";
        return false;
    }
    Base = pattern;
    // The server drops root for this user itself, as it refuses to run as root.
    std::vector<std::string> user;
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody || ::chown(Base.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            why = "the folder cannot be given to the user nobody";
            return false;
        }
        // Stays empty for an ordinary user, so the same insert below then adds nothing to the
        // command lines.
        user = {"--user=nobody"};
    }
    // The "normal" method gives the server's root an account without a password, which lets
    // Execute log in as root whatever system user runs the test.
    std::vector<std::string> init{install, "--no-defaults", "--datadir=" + Base + "/data",
                                  "--auth-root-authentication-method=normal", "--skip-test-db",
                                  // Its bootstrap server's temporary tables, apart from other
                                  // tests' servers.
                                  "--tmpdir=" + Base};
    init.insert(init.end(), user.begin(), user.end());
    const CCommandRun made = RunCommand(init);
    if (made.ExitCode != 0) {
        why = "mariadb-install-db failed: " + made.Output;
        return false;
    }
    // A port found free may be taken by the time the server binds it: a few tries.
    for (int attempt = 0; attempt < 3; ++attempt) {
        ListenPort = FreeLoopbackPort();
        std::vector<std::string> argv{server,
                                      "--no-defaults",
                                      "--datadir=" + Base + "/data",
                                      "--socket=" + Base + "/server.sock",
                                      "--pid-file=" + Base + "/server.pid",
                                      "--tmpdir=" + Base,
                                      "--port=" + std::to_string(ListenPort),
                                      "--bind-address=127.0.0.1",
                                      "--skip-name-resolve",
                                      "--character-set-server=utf8mb4",
                                      "--collation-server=utf8mb4_general_ci"};
        argv.insert(argv.end(), user.begin(), user.end());
        // Assigning destroys the previous object, which kills a server left from the last try, so
        // two servers never work on the same data folder.
        Server = std::make_unique<CChildProcess>();
        if (!Server->Start(argv, {}, Base + "/server.out", Base + "/server.log")) {
            why = "cannot start mariadbd";
            return false;
        }
        std::string said;
        // The poll ends in two ways: the server has died, or it has carried out a statement. The
        // death is looked for first, so a dead server is not asked. The database is passed as ""
        // because kDatabase does not exist until this very statement succeeds.
        const bool ready = WaitUntil(
            [&] {
                return Server->Wait(std::chrono::milliseconds(0)).has_value() ||
                       Execute("CREATE DATABASE IF NOT EXISTS " + std::string(kDatabase), said, "");
            },
            std::chrono::seconds(60));
        // ready is also true for a server that died; Wait has then reset its Pid, so Running()
        // tells the two apart.
        if (ready && Server->Running()) {
            const std::string login =
                "'" + std::string(kUser) + "'@'%' IDENTIFIED BY '" + kPassword + "'";
            // The result is final either way: a failure here is returned with the client's output
            // in why and no other port is tried.
            return Execute("CREATE USER " + login + "; GRANT ALL ON " + kDatabase + ".* TO '" +
                               kUser + "'@'%';",
                           why);
        }
        Server->Wait(std::chrono::seconds(5));
        // said is the client's last output. server.log is truncated by each Start, so it covers
        // only the latest try.
        why = said + CTempDir::Read(Base + "/server.log");
    }
    return false;
}

bool CMariaDbTestServer::Execute(const std::string& sql, std::string& why,
                                 const std::string& database) const {
    // Through a file, as the client's source command reads DELIMITER lines.
    static int serial = 0;
    // The counter is shared by all instances and raised before use: the first file is
    // statement-1.sql, the next statement-2.sql. The files stay in Base until the destructor
    // removes it.
    const std::string file = Base + "/statement-" + std::to_string(++serial) + ".sql";
    std::ofstream(file) << sql << "\n";
    // Goes through the socket in Base and not the port, so it cannot reach another server that
    // took the port. -N leaves out the column names and -B separates columns with tabs.
    std::vector<std::string> argv{"/usr/bin/mariadb",
                                  "--no-defaults",
                                  "--socket=" + Base + "/server.sock",
                                  "-u",
                                  "root",
                                  "--default-character-set=utf8mb4",
                                  "-N",
                                  "-B",
                                  "-e",
                                  "source " + file};
    if (!database.empty())
        argv.insert(argv.end(), {"-D", database});
    const CCommandRun run = RunCommand(argv);
    why = run.Output;
    return run.ExitCode == 0;
}
