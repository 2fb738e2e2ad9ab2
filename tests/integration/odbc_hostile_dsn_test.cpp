// SPDX-License-Identifier: GPL-3.0-or-later
// DSN files from a project someone else made: whatever they name, no library is loaded, no
// key that loads code, runs SQL or writes files reaches a driver, and no refused function
// reaches the database. Checked against the real drivers and the real command line.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "platform/CoreText.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "OdbcTestSources.h"
#include "project/OdbcListSource.h"
#include "support/TestFrontEnd.h"

namespace fs = std::filesystem;

namespace {

const char kSqlite[] = "Driver=Tavrolin Test SQLite3\nDatabase=contacts.db\n";
const char kPostgres[] =
    "Driver=Tavrolin Test PostgreSQL\nServername=127.0.0.1\nPort=1\nDatabase=postgres\n";
const char kMariaDb[] = "Driver=Tavrolin Test MariaDB\nServer=127.0.0.1\nPort=1\n";

bool ApproveAll(const std::string&, const std::string&) {
    return true;
}

class OdbcHostileDsnTest : public ::testing::Test {
protected:
    void SetUp() override {
        OdbcTestSetup();
        if (OdbcTestSetup().SqliteDriver.empty())
            GTEST_SKIP() << "libsqliteodbc is not installed";
        std::string why;
        ASSERT_TRUE(MakeSqliteDatabase(Dir.File("contacts.db"),
                                       "CREATE TABLE contacts (email TEXT);"
                                       "INSERT INTO contacts VALUES ('ann@example.com');",
                                       why))
            << why;
        fs::copy_file(TAVROLIN_MARKER_MODULE, Dir.File("evil.so"));
        setenv("TAVROLIN_MARKER_FILE", Marker().c_str(), 1);
    }
    void TearDown() override { unsetenv("TAVROLIN_MARKER_FILE"); }

    std::string Marker() const { return Dir.File("loaded-marker"); }
    bool LibraryWasLoaded() const { return fs::exists(Marker()); }

    // LoadOdbcList's error for a DSN file of these lines, every data source approved.
    std::string LoadError(const std::string& lines) {
        const std::string dsn = Dir.Write("hostile.dsn", "[ODBC]\n" + lines);
        return EnglishText(
            LoadOdbcList(dsn, "", false, Dir.Path().string(), ApproveAll).Result.Sentence);
    }

    CTempDir Dir;
};

TEST_F(OdbcHostileDsnTest, TheMarkerLibraryLeavesItsMarkerWhenLoaded) {
    // Shows the tests below would see a load: the library does leave its marker.
    const std::string control = Dir.File("control-marker");
    setenv("TAVROLIN_MARKER_FILE", control.c_str(), 1);
    void* library = ::dlopen(Dir.File("evil.so").c_str(), RTLD_NOW);
    ASSERT_NE(library, nullptr) << ::dlerror();
    ::dlclose(library);
    EXPECT_TRUE(fs::exists(control));
}

TEST_F(OdbcHostileDsnTest, HostileDsnFilesAreRefusedBeforeAnythingIsLoaded) {
    const std::string evil = Dir.File("evil.so");
    const struct {
        std::string Lines;
        std::string Said;
    } cases[] = {
        // Driver= as a library file rather than a registered driver.
        {"Driver=" + evil + "\nDatabase=contacts.db\nTable=contacts\n",
         "the driver \"" + evil + "\" is not one registered with ODBC (registered: "},
        {"Driver=./evil.so\nTable=contacts\n", "the driver \"./evil.so\" is not one registered"},
        {"Driver=evil.so\nTable=contacts\n", "the driver \"evil.so\" is not one registered"},
        {"Driver=" + OdbcTestSetup().SqliteDriver + "\nTable=contacts\n", "is not one registered"},
        {std::string(kSqlite) + "DRIVER=" + evil + "\nTable=contacts\n",
         "the driver \"" + evil + "\" is not one registered"},
        // Keys that load libraries, write files or run SQL, in any letter case.
        {std::string(kSqlite) + "LoadExt=" + evil + "\nTable=contacts\n",
         "the key LoadExt=, which Tavrolin does not pass on to the SQLite driver"},
        {std::string(kSqlite) + "LOADEXT=" + evil + "\nTable=contacts\n", "the key LOADEXT=,"},
        {std::string(kSqlite) + "TraceFile=" + Dir.File("trace") + "\nTable=contacts\n",
         "the key TraceFile=,"},
        {std::string(kSqlite) + "Trace=Yes\nTable=contacts\n", "the key Trace=,"},
        {std::string(kSqlite) + "Setup=" + evil + "\nTable=contacts\n", "the key Setup=,"},
        {std::string(kSqlite) + "SAVEFILE=" + Dir.File("saved.dsn") + "\nTable=contacts\n",
         "the key SAVEFILE=,"},
        {std::string(kSqlite) + "FILEDSN=" + Dir.File("other.dsn") + "\nTable=contacts\n",
         "the key FILEDSN=,"},
        {std::string(kSqlite) + "JournalMode=WAL\nTable=contacts\n", "the key JournalMode=,"},
        {std::string(kSqlite) + "SyncPragma=0;VACUUM\nTable=contacts\n",
         "SyncPragma= is not a plain word"},
        {std::string(kSqlite) + "Database=/etc/other.db\nTable=contacts\n",
         "the key Database= twice"},
        {std::string(kPostgres) + "ConnSettings=COPY x TO PROGRAM 'id'\nTable=contacts\n",
         "the key ConnSettings=, which Tavrolin does not pass on to the PostgreSQL driver"},
        {std::string(kPostgres) + "Debug=1\nTable=contacts\n", "the key Debug=,"},
        {std::string(kPostgres) + "CommLog=1\nTable=contacts\n", "the key CommLog=,"},
        {std::string(kPostgres) + "Pqopt={sslkey=/root/key}\nTable=contacts\n", "the key Pqopt=,"},
        {std::string(kMariaDb) + "INITSTMT=SELECT 1\nTable=contacts\n",
         "the key INITSTMT=, which Tavrolin does not pass on to the MariaDB/MySQL driver"},
        {std::string(kMariaDb) + "PLUGIN_DIR=.\nTable=contacts\n", "the key PLUGIN_DIR=,"},
        {std::string(kMariaDb) + "TraceFile=/tmp/trace\nTable=contacts\n", "the key TraceFile=,"},
        // Queries that load a library or reach files or other servers.
        {std::string(kSqlite) + "Query=SELECT load_extension('" + evil + "')\n",
         "its Query= uses load_extension,"},
        {std::string(kSqlite) + "Query=SELECT LOAD_EXTENSION ( '" + evil + "' )\n",
         "uses load_extension,"},
        {std::string(kSqlite) + "Query=SELECT \"load_extension\"('" + evil + "')\n",
         "uses load_extension,"},
        {std::string(kSqlite) + "Query=SELECT [Load_Extension]/**/('" + evil + "')\n",
         "uses load_extension,"},
        {std::string(kSqlite) + "Query=SELECT 1, load_extension('" + evil + "', 'x') -- hi\n",
         "uses load_extension,"},
        {std::string(kSqlite) + "Query=SELECT email FROM contacts INTO OUTFILE '/tmp/x'\n",
         "uses outfile,"},
        {std::string(kSqlite) + "Query=SELECT email INTO /* */ DUMPFILE '/tmp/x' FROM t\n",
         "uses dumpfile,"},
        {std::string(kSqlite) + "Query=SELECT LOAD_FILE('/etc/passwd')\n", "uses load_file,"},
        {std::string(kPostgres) + "Query=SELECT pg_read_file('/etc/passwd')\n",
         "uses pg_read_file,"},
        {std::string(kPostgres) + "Query=SELECT \"pg_read_binary_file\"('/etc/passwd')\n",
         "uses pg_read_binary_file,"},
        {std::string(kPostgres) + "Query=SELECT * FROM PG_LS_DIR('.')\n", "uses pg_ls_dir,"},
        {std::string(kPostgres) + "Query=SELECT lo_import('/etc/passwd')\n", "uses lo_import,"},
        {std::string(kPostgres) + "Query=SELECT lo_export(1, '/tmp/x')\n", "uses lo_export,"},
        {std::string(kPostgres) + "Query=SELECT * FROM dblink('host=x', 'SELECT 1') AS t(a int)\n",
         "uses dblink,"},
        {std::string(kPostgres) + "Query=SELECT dblink_connect('host=x')\n",
         "uses dblink_connect,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lines);
        const std::string error = LoadError(c.Lines);
        EXPECT_EQ(error.rfind("The list " + Dir.File("hostile.dsn") + " cannot be read: ", 0), 0u)
            << error;
        EXPECT_NE(error.find(c.Said), std::string::npos) << error;
    }
    EXPECT_FALSE(LibraryWasLoaded());
    EXPECT_FALSE(fs::exists(Dir.File("trace")));
    EXPECT_FALSE(fs::exists(Dir.File("saved.dsn")));
}

TEST_F(OdbcHostileDsnTest, ADataSourceOfOdbcIniGetsTheKeysOfItsDriversFamily) {
    const std::string source = "tavrolin-hostile-" + std::to_string(::getpid());
    OdbcTestSetup().AddDataSource(source, "Driver=" + std::string(kSqliteDriverName) +
                                              "\nDatabase=" + Dir.File("contacts.db"));
    EXPECT_NE(LoadError("DSN=" + source + "\nLoadExt=" + Dir.File("evil.so") + "\nTable=contacts\n")
                  .find("the key LoadExt=, which Tavrolin does not pass on to the SQLite driver"),
              std::string::npos);
    EXPECT_EQ(LoadError("DSN=" + source + "\nTimeout=1000\nTable=contacts\n"), "");
    // A data source the driver manager does not know gets the generic keys only.
    EXPECT_NE(LoadError("DSN=tavrolin-no-such-source\nDatabase=x.db\nTable=contacts\n")
                  .find("the key Database=, which Tavrolin does not pass on to a driver of a kind "
                        "it does not know"),
              std::string::npos);
    EXPECT_FALSE(LibraryWasLoaded());
}

TEST_F(OdbcHostileDsnTest, ASqliteQueryCannotWrite) {
    const std::string dsn =
        Dir.Write("pragma.dsn", "[ODBC]\n" + std::string(kSqlite) +
                                    "Query=SELECT query_only FROM pragma_query_only\n");
    CListLoad load = LoadOdbcList(dsn, "", false, Dir.Path().string(), ApproveAll);
    ASSERT_TRUE(load.Ok()) << EnglishText(load.Result.Sentence);
    ASSERT_EQ(load.Source->RecordCount(), 1);
    std::vector<std::string> values;
    ASSERT_TRUE(load.Source->ReadValues(0, values).Ok());
    EXPECT_EQ(values, std::vector<std::string>{"1"});
}

// tavrolin-cli list on a project whose DSN file was replaced by a hostile one, run in the
// project's folder so that ./evil.so names the library.
TEST_F(OdbcHostileDsnTest, TheCommandLineRefusesAndLoadsNoLibrary) {
    const std::string project = Dir.File("news.prj");
    const std::string settings = Dir.File("settings.ini");
    auto cli = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"/usr/bin/env", "-C", Dir.Path().string(), TAVROLIN_CLI_PATH,
                                   "--settings", settings});
        return RunCommand(args, {{"TAVROLIN_MARKER_FILE", Marker()}});
    };
    Dir.Write("contacts.dsn", "[ODBC]\n" + std::string(kSqlite) + "Table=contacts\n");
    const CCommandRun made = cli({"new", project, "--list", Dir.File("contacts.dsn"), "--type",
                                  "odbc", "--email-field", "email"});
    ASSERT_EQ(made.ExitCode, 0) << made.Output;

    const struct {
        std::string Lines;
        std::string Said;
    } cases[] = {
        {"Driver=./evil.so\nDatabase=contacts.db\nTable=contacts\n",
         "the driver \"./evil.so\" is not one registered with ODBC (registered: "},
        {std::string(kSqlite) + "LoadExt=./evil.so\nTable=contacts\n",
         "its [ODBC] section has the key LoadExt=, which Tavrolin does not pass on to the "
         "SQLite driver"},
        {std::string(kSqlite) + "Query=SELECT load_extension('./evil.so'), email FROM contacts\n",
         "its Query= uses load_extension,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lines);
        Dir.Write("contacts.dsn", "[ODBC]\n" + c.Lines);
        const CCommandRun listed = cli({"list", project});
        EXPECT_EQ(listed.ExitCode, 2) << listed.Output;
        EXPECT_EQ(listed.Output.rfind("tavrolin-cli: The list " + Dir.File("contacts.dsn") +
                                          " cannot be read: " + c.Said,
                                      0),
                  0u)
            << listed.Output;
        EXPECT_FALSE(LibraryWasLoaded());
    }
}

}  // namespace
