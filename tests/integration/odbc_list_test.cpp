// SPDX-License-Identifier: GPL-3.0-or-later
// ODBC lists against real databases: SQLite through libsqliteodbc and a PostgreSQL server of
// the test's own through psqlODBC.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "OdbcTestSources.h"
#include "document/TavrolinDoc.h"
#include "support/TestFrontEnd.h"

namespace {

using Strings = std::vector<std::string>;
using Records = std::vector<Strings>;

std::string WideTable() {
    std::string columns, values;
    for (int k = 1; k <= 30; ++k) {
        columns += std::string(k > 1 ? ", " : "") + "c" + std::to_string(k) + " TEXT";
        values += std::string(k > 1 ? ", " : "") + "'v" + std::to_string(k) + "'";
    }
    return "CREATE TABLE wide (" + columns + "); INSERT INTO wide VALUES (" + values + ");";
}

// The same rows in every database: non-ASCII text, numbers, NULLs and an empty text.
const std::string kSchema =
    "CREATE TABLE contacts (id INTEGER, first TEXT, last TEXT, email TEXT, score INTEGER, "
    "ratio DOUBLE PRECISION, note TEXT);"
    "INSERT INTO contacts VALUES (1, 'Zoë', 'Ångström', 'zoe@example.com', 1200, 0.5, NULL);"
    "INSERT INTO contacts VALUES (2, '東京', 'Lee', 'tokyo@example.jp', -7, 0.25, "
    "'likes \"quotes\", commas; and more');"
    "INSERT INTO contacts VALUES (3, 'Bob', NULL, 'bob@example.org', 0, NULL, '');" +
    WideTable();

const Strings kContactColumns{"id", "first", "last", "email", "score", "ratio", "note"};
const Records kContacts{
    {"1", "Zoë", "Ångström", "zoe@example.com", "1200", "0.5", ""},
    {"2", "東京", "Lee", "tokyo@example.jp", "-7", "0.25", "likes \"quotes\", commas; and more"},
    {"3", "Bob", "", "bob@example.org", "0", "", ""},
};

// One kind of database, made ready with kSchema in Dir.
class COdbcBackend {
public:
    virtual ~COdbcBackend() = default;
    // False with why when it cannot run on this machine.
    virtual bool Prepare(const CTempDir& dir, std::string& why) = 0;
    // The [ODBC] keys that reach the database, one per line.
    virtual std::string ConnectionKeys() const = 0;
    // Runs sql in the database. False with why.
    virtual bool Execute(const CTempDir& dir, const std::string& sql, std::string& why) = 0;
};

class CSqliteBackend : public COdbcBackend {
public:
    bool Prepare(const CTempDir& dir, std::string& why) override {
        if (OdbcTestSetup().SqliteDriver.empty()) {
            why = "libsqliteodbc is not installed (scripts/install-deps.sh --tests installs it)";
            return false;
        }
        return MakeSqliteDatabase(dir.File("contacts.db"), kSchema, why);
    }
    // Relative to the DSN file, which lies beside it.
    std::string ConnectionKeys() const override {
        return "Driver=" + std::string(kSqliteDriverName) + "\nDatabase=contacts.db\n";
    }
    bool Execute(const CTempDir& dir, const std::string& sql, std::string& why) override {
        return MakeSqliteDatabase(dir.File("contacts.db"), sql, why);
    }
};

class CPostgresBackend : public COdbcBackend {
public:
    bool Prepare(const CTempDir&, std::string& why) override {
        if (OdbcTestSetup().PostgresDriver.empty()) {
            why = "odbc-postgresql is not installed (scripts/install-deps.sh --tests installs it)";
            return false;
        }
        return Server.Start(why) && Server.Execute(kSchema, why);
    }
    // A login without its password, which the front end gives.
    std::string ConnectionKeys() const override {
        return "Driver=" + std::string(kPostgresDriverName) +
               "\nServername=127.0.0.1\nPort=" + std::to_string(Server.Port()) +
               "\nDatabase=postgres\nUID=" + CPostgresTestServer::kUser + "\n";
    }
    bool Execute(const CTempDir&, const std::string& sql, std::string& why) override {
        return Server.Execute(sql, why);
    }

private:
    CPostgresTestServer Server;
};

enum class Backend { Sqlite, Postgres };

class OdbcListTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        OdbcTestSetup();
        if (GetParam() == Backend::Sqlite)
            Database = std::make_unique<CSqliteBackend>();
        else
            Database = std::make_unique<CPostgresBackend>();
        std::string why;
        if (!Database->Prepare(Dir, why))
            GTEST_SKIP() << why;
        Doc.SetPrompt(&Prompt);
        Doc.SetListPassword(CPostgresTestServer::kPassword);
        Doc.ResetProject();
    }

    // tavrolin-cli with these arguments, given the password as a script would.
    CCommandRun Cli(std::vector<std::string> args) {
        args.insert(args.begin(), {TAVROLIN_CLI_PATH, "--settings", Dir.File("settings.ini")});
        return RunCommand(args, {{"TAVROLIN_LIST_PASSWORD", CPostgresTestServer::kPassword}});
    }

    // A file DSN in Dir: the database's keys and then these.
    std::string WriteDsn(const std::string& keys, const std::string& name = "contacts.dsn") {
        return Dir.Write(name, "; made by the test\n[ODBC]\n" + Database->ConnectionKeys() + keys);
    }

    // Loads the list of the DSN with keys; its error, "" when it loaded.
    std::string Load(const std::string& keys) {
        Prompt.Shown.clear();
        Doc.LoadList(WriteDsn(keys), ListTypeOdbc);
        return Doc.GetListError();
    }

    Records AllRecords() {
        Records records;
        for (int i = 0; i < Doc.GetRecordCount(); ++i) {
            CRecordValues record;
            EXPECT_TRUE(Doc.ReadRecord(i, record));
            records.push_back(record.Values);
        }
        return records;
    }

    CTempDir Dir;
    std::unique_ptr<COdbcBackend> Database;
    CScriptedPrompt Prompt;
    CTavrolinDoc Doc;
};

TEST_P(OdbcListTest, ATableGivesItsColumnsAndItsRowsAsText) {
    ASSERT_EQ(Load("Table=contacts\n"), "");
    EXPECT_EQ(Doc.FieldNames(), kContactColumns);
    EXPECT_EQ(AllRecords(), kContacts);
    EXPECT_TRUE(Prompt.Shown.empty());
}

TEST_P(OdbcListTest, AQueryGivesItsResult) {
    ASSERT_EQ(Load("Query=SELECT email AS \"Mail Address\", first FROM contacts "
                   "WHERE id >= 2 ORDER BY id;\n"),
              "");
    EXPECT_EQ(Doc.FieldNames(), (Strings{"Mail Address", "first"}));
    EXPECT_EQ(AllRecords(), (Records{{"tokyo@example.jp", "東京"}, {"bob@example.org", "Bob"}}));
}

TEST_P(OdbcListTest, EveryColumnOfAWideTableIsAField) {
    ASSERT_EQ(Load("Table=wide\n"), "");
    ASSERT_EQ(Doc.GetFieldCount(), 30);
    EXPECT_EQ(Doc.GetFieldName(29), "c30");
    CRecordValues record;
    ASSERT_TRUE(Doc.ReadRecord(0, record));
    ASSERT_EQ(record.ValueCount(), 30);
    EXPECT_EQ(record.Value(29), "v30");
}

TEST_P(OdbcListTest, FailuresSayWhatFailedWithTheDriversOwnWords) {
    const struct {
        const char* Keys;
        Strings Said;
    } cases[] = {
        {"Table=nosuch\n", {"the query failed: ", "nosuch"}},
        {"Query=SELECT missing_column FROM contacts\n", {"the query failed: ", "missing_column"}},
        // Quoted as an identifier, the name cannot end the statement and start another.
        {"Table=contacts\"; DROP TABLE contacts; --\n", {"the query failed: "}},
        {"Query=SELECT 1; DROP TABLE contacts\n", {"more than one statement"}},
        {"Query=DELETE FROM contacts\n", {"no SELECT statement"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Keys);
        const std::string error = Load(c.Keys);
        EXPECT_EQ(Doc.GetRecordCount(), 0);
        EXPECT_EQ(error.rfind("The list " + Dir.File("contacts.dsn") + " cannot be read: ", 0), 0u)
            << error;
        for (const std::string& part : c.Said)
            EXPECT_NE(error.find(part), std::string::npos) << error;
    }
    ASSERT_EQ(Load("Table=contacts\n"), "");
    EXPECT_EQ(Doc.GetRecordCount(), 3);
}

TEST_P(OdbcListTest, AMissingDriverIsNamed) {
    Dir.Write("nodriver.dsn", "[ODBC]\nDriver=Tavrolin No Such Driver\nDatabase=x\nTable=t\n");
    EXPECT_FALSE(Doc.LoadList(Dir.File("nodriver.dsn"), ListTypeOdbc));
    const std::string error = Doc.GetListError();
    EXPECT_NE(error.find("the connection failed: "), std::string::npos) << error;
    EXPECT_NE(error.find("Tavrolin No Such Driver"), std::string::npos) << error;
}

TEST_P(OdbcListTest, NothingAQueryDoesStaysBehind) {
    // A data-modifying statement inside a SELECT: refused by a read-only connection, or
    // undone when the connection closes.
    Load("Query=WITH gone AS (DELETE FROM contacts RETURNING id) SELECT id FROM gone\n");
    ASSERT_EQ(Load("Table=contacts\n"), "");
    EXPECT_EQ(AllRecords(), kContacts);
}

TEST_P(OdbcListTest, TheCommandLineMakesAndListsAProjectAndSaysWhenTheSourceFails) {
    const std::string dsn = WriteDsn("Table=contacts\n");
    const std::string project = Dir.File("news.prj");
    const CCommandRun made =
        Cli({"new", project, "--list", dsn, "--type", "odbc", "--email-field", "email"});
    ASSERT_EQ(made.ExitCode, 0) << made.Output;
    EXPECT_EQ(made.Output, "3 records, 3 Selected\n");

    const CCommandRun listed = Cli({"list", project});
    ASSERT_EQ(listed.ExitCode, 0) << listed.Output;
    EXPECT_EQ(listed.Output,
              "id\tfirst\tlast\temail\tscore\tratio\tnote\n"
              "0\tselected\tnone\t1\tZoë\tÅngström\tzoe@example.com\t1200\t0.5\t\n"
              "1\tselected\tnone\t2\t東京\tLee\ttokyo@example.jp\t-7\t0.25\t"
              "likes \"quotes\", commas; and more\n"
              "2\tselected\tnone\t3\tBob\t\tbob@example.org\t0\t\t\n");
    // The password lives in no file of the project.
    for (const char* file : {"news.prj", "news.txt", "news.prh"})
        EXPECT_EQ(CTempDir::Read(Dir.File(file)).find(CPostgresTestServer::kPassword),
                  std::string::npos)
            << file;

    // A DSN edited to read another table is allowed anew before it is read.
    WriteDsn("Table=contacts_moved\n");
    const CCommandRun refused = Cli({"list", project});
    EXPECT_EQ(refused.ExitCode, 2);
    EXPECT_NE(refused.Output.find("contacts_moved"), std::string::npos) << refused.Output;
    ASSERT_EQ(Cli({"trust", project}).ExitCode, 2) << "allowed, but the table is not there";
    const CCommandRun failed = Cli({"list", project});
    EXPECT_EQ(failed.ExitCode, 2);
    EXPECT_EQ(failed.Output.rfind(
                  "tavrolin-cli: The list " + dsn + " cannot be read: the query failed: ", 0),
              0u)
        << failed.Output;
}

// Statuses are kept by record position, so a table is read in an order that stays: by its
// primary key, else by every column; a query that fixes no order is said.
TEST_P(OdbcListTest, ATableIsReadInAStableOrderAndAnUnorderedQueryIsSaid) {
    std::string why;
    ASSERT_TRUE(Database->Execute(Dir,
                                  "CREATE TABLE keyed (email TEXT PRIMARY KEY, first TEXT);"
                                  "INSERT INTO keyed VALUES ('c@example.com', 'Cy');"
                                  "INSERT INTO keyed VALUES ('a@example.com', 'Ann');"
                                  "INSERT INTO keyed VALUES ('b@example.com', 'Bo');"
                                  "CREATE TABLE loose (first TEXT, email TEXT);"
                                  "INSERT INTO loose VALUES ('Zed', 'z@example.com');"
                                  "INSERT INTO loose VALUES ('Amy', 'y@example.com');"
                                  "INSERT INTO loose VALUES ('Amy', 'a@example.com');",
                                  why))
        << why;
    ASSERT_EQ(Load("Table=keyed\n"), "");
    EXPECT_EQ(
        AllRecords(),
        (Records{{"a@example.com", "Ann"}, {"b@example.com", "Bo"}, {"c@example.com", "Cy"}}));
    ASSERT_EQ(Load("Table=loose\n"), "");
    EXPECT_EQ(
        AllRecords(),
        (Records{{"Amy", "a@example.com"}, {"Amy", "y@example.com"}, {"Zed", "z@example.com"}}));
    EXPECT_TRUE(Prompt.Shown.empty());

    const std::string notice = "has no ORDER BY, so record positions may move between runs";
    ASSERT_EQ(Load("Query=SELECT first, email FROM loose\n"), "");
    ASSERT_EQ(Prompt.Shown.size(), 1u);
    EXPECT_NE(Prompt.Shown[0].first.find(notice), std::string::npos) << Prompt.Shown[0].first;
    ASSERT_EQ(Load("Query=SELECT first, email FROM loose  order\tBY email\n"), "");
    EXPECT_TRUE(Prompt.Shown.empty());
}

// Rows that changed between runs: a row put before the ones already mailed stops the resume
// (nothing is mailed twice, nobody skipped); a row added at the end is mailed by it.
TEST_P(OdbcListTest, AResumeOverChangedRowsIsRefusedAndAddedRowsAreSent) {
    std::string why;
    ASSERT_TRUE(Database->Execute(Dir,
                                  "CREATE TABLE people (email TEXT PRIMARY KEY, first TEXT);"
                                  "INSERT INTO people VALUES ('b@example.com', 'Bo');"
                                  "INSERT INTO people VALUES ('c@example.com', 'Cy');"
                                  "INSERT INTO people VALUES ('d@example.com', 'Di');",
                                  why))
        << why;
    Dir.Write("settings.ini", "[Settings]\nRealName=Ann\nReturnAddress=ann@example.com\n");
    const std::string dsn = WriteDsn("Table=people\n");
    const std::string project = Dir.File("people.prj");
    ASSERT_EQ(
        Cli({"new", project, "--list", dsn, "--type", "odbc", "--email-field", "email"}).ExitCode,
        0);
    const std::string outbox = Dir.File("outbox");
    auto mailed = [&] {
        std::vector<std::string> recipients;
        if (!std::filesystem::exists(outbox))
            return recipients;
        for (const auto& entry : std::filesystem::directory_iterator(outbox)) {
            const std::string text = CTempDir::Read(entry.path().string());
            const auto to = text.find("To: ");
            recipients.push_back(text.substr(to + 4, text.find('\r', to) - to - 4));
        }
        std::sort(recipients.begin(), recipients.end());
        return recipients;
    };
    const CCommandRun first = Cli({"send", project, "--outbox", outbox, "--limit", "1"});
    ASSERT_EQ(first.ExitCode, 0) << first.Output;
    ASSERT_EQ(mailed(), Strings{"b@example.com"});

    // A row that sorts first moves every record one place on.
    ASSERT_TRUE(Database->Execute(Dir, "INSERT INTO people VALUES ('a@example.com', 'Al');", why))
        << why;
    const CCommandRun refused = Cli({"send", project, "--resume", "--outbox", outbox});
    EXPECT_EQ(refused.ExitCode, 12) << refused.Output;
    EXPECT_EQ(mailed(), Strings{"b@example.com"});

    // Without it, and with a row that sorts last, the resume goes on and mails that one too.
    ASSERT_TRUE(Database->Execute(Dir,
                                  "DELETE FROM people WHERE email = 'a@example.com';"
                                  "INSERT INTO people VALUES ('e@example.com', 'Ed');",
                                  why))
        << why;
    const CCommandRun resumed = Cli({"send", project, "--resume", "--outbox", outbox});
    EXPECT_EQ(resumed.ExitCode, 0) << resumed.Output;
    EXPECT_EQ(mailed(),
              (Strings{"b@example.com", "c@example.com", "d@example.com", "e@example.com"}));
}

INSTANTIATE_TEST_SUITE_P(Databases, OdbcListTest,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& testInfo) {
                             return testInfo.param == Backend::Sqlite ? "SQLite" : "PostgreSQL";
                         });

// What only one of the two shows.
class OdbcSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        OdbcTestSetup();
        Doc.SetPrompt(&Prompt);
        Doc.ResetProject();
    }

    CTempDir Dir;
    CScriptedPrompt Prompt;
    CTavrolinDoc Doc;
};

// The demo's spreadsheet export and its SQLite database hold the same contacts.
TEST_F(OdbcSourceTest, BothDemoSourcesListTheSameContactsFromACopiedFolder) {
    if (OdbcTestSetup().SqliteDriver.empty())
        GTEST_SKIP() << "libsqliteodbc is not installed";
    const std::filesystem::path copy = Dir.Path() / "demo";
    std::filesystem::copy(std::filesystem::path(TAVROLIN_SOURCE_DIR) / "examples" / "demo", copy,
                          std::filesystem::copy_options::recursive);
    auto list = [&](const char* project) {
        return RunCommand({TAVROLIN_CLI_PATH, "--settings", Dir.File("settings.ini"), "list",
                           (copy / project).string()});
    };
    const CCommandRun sheet = list("demo-spreadsheet.prj");
    const CCommandRun database = list("demo-sqlite.prj");
    ASSERT_EQ(sheet.ExitCode, 0) << sheet.Output;
    ASSERT_EQ(database.ExitCode, 0) << database.Output;
    EXPECT_EQ(sheet.Output.rfind("First\tLast\tEmail\tCity\tNote\n0\tselected\tnone\tAnna\t", 0),
              0u)
        << sheet.Output;
    EXPECT_NE(sheet.Output.find("\tReads \"the classics\"; prefers mornings\n"), std::string::npos);
    EXPECT_NE(sheet.Output.find("\tTwo lines:\nfirst, then second\n"), std::string::npos);
    EXPECT_NE(sheet.Output.find("7\tselected\tnone\tHiro\t"), std::string::npos);
    EXPECT_EQ(database.Output, sheet.Output);
}

TEST_F(OdbcSourceTest, ALoginThatFailsIsSaid) {
    CPostgresTestServer server;
    std::string why;
    if (OdbcTestSetup().PostgresDriver.empty() || !server.Start(why))
        GTEST_SKIP() << "no PostgreSQL: " << why;
    Dir.Write("pg.dsn", "[ODBC]\nDriver=" + std::string(kPostgresDriverName) +
                            "\nServername=127.0.0.1\nPort=" + std::to_string(server.Port()) +
                            "\nDatabase=postgres\nUID=tavrolin\nPWD=wrong\nTable=x\n");
    EXPECT_FALSE(Doc.LoadList(Dir.File("pg.dsn"), ListTypeOdbc));
    EXPECT_NE(Doc.GetListError().find("password authentication failed"), std::string::npos)
        << Doc.GetListError();
}

TEST_F(OdbcSourceTest, ADataSourceOfOdbcIniIsNamedByDsn) {
    if (OdbcTestSetup().SqliteDriver.empty())
        GTEST_SKIP() << "libsqliteodbc is not installed";
    std::string why;
    ASSERT_TRUE(MakeSqliteDatabase(Dir.File("named.db"), kSchema, why)) << why;
    const std::string source = "tavrolin-test-" + std::to_string(::getpid());
    OdbcTestSetup().AddDataSource(
        source, "Driver=" + std::string(kSqliteDriverName) + "\nDatabase=" + Dir.File("named.db"));
    Dir.Write("named.dsn", "[ODBC]\nDSN=" + source + "\nQuery=SELECT email FROM contacts\n");
    ASSERT_TRUE(Doc.LoadList(Dir.File("named.dsn"), ListTypeOdbc)) << Doc.GetListError();
    EXPECT_EQ(Doc.GetRecordCount(), 3);

    Dir.Write("unknown.dsn", "[ODBC]\nDSN=tavrolin-no-such-source\nTable=contacts\n");
    EXPECT_FALSE(Doc.LoadList(Dir.File("unknown.dsn"), ListTypeOdbc));
    EXPECT_NE(Doc.GetListError().find("Data source name not found"), std::string::npos)
        << Doc.GetListError();
}

TEST_F(OdbcSourceTest, MoreThan32000RowsKeepTheFirstAndTell) {
    if (OdbcTestSetup().SqliteDriver.empty())
        GTEST_SKIP() << "libsqliteodbc is not installed";
    std::string why;
    ASSERT_TRUE(MakeSqliteDatabase(Dir.File("n.db"), "CREATE TABLE t (x INTEGER);", why)) << why;
    Dir.Write("n.dsn", "[ODBC]\nDriver=" + std::string(kSqliteDriverName) +
                           "\nDatabase=n.db\nQuery=WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL "
                           "SELECT x + 1 FROM n WHERE x < 32001) SELECT x FROM n ORDER BY x\n");
    ASSERT_TRUE(Doc.LoadList(Dir.File("n.dsn"), ListTypeOdbc)) << Doc.GetListError();
    EXPECT_EQ(Doc.GetRecordCount(), kMaxRecords);
    ASSERT_EQ(Prompt.Shown.size(), 1u);
    EXPECT_NE(Prompt.Shown[0].first.find("more than 32000 records"), std::string::npos);
    // A database file named but not there is said, not made empty.
    Dir.Write("gone.dsn",
              "[ODBC]\nDriver=" + std::string(kSqliteDriverName) + "\nDatabase=gone.db\nTable=t\n");
    EXPECT_FALSE(Doc.LoadList(Dir.File("gone.dsn"), ListTypeOdbc));
    EXPECT_NE(Doc.GetListError().find(Dir.File("gone.db") + " does not exist"), std::string::npos)
        << Doc.GetListError();
    EXPECT_FALSE(std::filesystem::exists(Dir.File("gone.db")));
}

}  // namespace
