// SPDX-License-Identifier: GPL-3.0-or-later
// ODBC lists against real databases: SQLite through libsqliteodbc, a PostgreSQL server of the
// test's own through psqlODBC's Unicode and ANSI drivers, and a MariaDB server of its own
// through MariaDB Connector/ODBC.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "OdbcTestSources.h"
#include "document/TavrolinDoc.h"
#include "platform/ProfileFile.h"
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
    WideTable() +
    // Names MariaDB Connector/ODBC 3.1 gives a short length for.
    "CREATE TABLE names (id INTEGER, name TEXT);"
    "INSERT INTO names VALUES (1, 'Øystein'), (2, 'Øø'), (3, 'Ø'), (4, 'Åse Ødegård');";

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
    // SQL for text repeated times, and for a joined to b.
    virtual std::string Repeat(const std::string& text, int times) const {
        return "repeat('" + text + "', " + std::to_string(times) + ")";
    }
    virtual std::string Join(const std::string& a, const std::string& b) const {
        return a + " || " + b;
    }
    // The schema the tables are in.
    virtual std::string Schema() const = 0;
    // A server's database name, "" for a database file.
    virtual std::string DatabaseName() const { return ""; }
    // Runs sql on the server as its administrator: false with why, else why holds the output.
    // False with why empty when the backend has no server.
    virtual bool Administer(const std::string&, std::string& why) {
        why.clear();
        return false;
    }
    // A SELECT that writes where a rollback cannot undo it, what it has written so far (as
    // Administer prints it), and what the server says when it refuses it. "" when the database
    // has no such thing.
    virtual std::string WritingQuery() const { return ""; }
    virtual std::string WrittenSoFar() const { return ""; }
    virtual std::string ReadOnlyRefusal() const { return ""; }
    // Turns on the server's log of statements, and how many statements holding marker it
    // logged; false when the server keeps no such log.
    virtual bool LogStatements() { return false; }
    virtual int LoggedStatements(const std::string&) { return -1; }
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
    std::string Repeat(const std::string& text, int times) const override {
        return "replace(hex(zeroblob(" + std::to_string(times) + ")), '00', '" + text + "')";
    }
    std::string Schema() const override { return "main"; }
};

class CPostgresBackend : public COdbcBackend {
public:
    explicit CPostgresBackend(const char* driver) : Driver(driver) {}
    bool Prepare(const CTempDir&, std::string& why) override {
        if (OdbcTestSetup().PostgresDriver.empty() || OdbcTestSetup().PostgresAnsiDriver.empty()) {
            why = "odbc-postgresql is not installed (scripts/install-deps.sh --tests installs it)";
            return false;
        }
        return Server.Start(why) && Server.Execute(kSchema + "CREATE SEQUENCE tally;", why);
    }
    // A login without its password, which the front end gives.
    std::string ConnectionKeys() const override {
        return "Driver=" + Driver +
               "\nServername=127.0.0.1\nPort=" + std::to_string(Server.Port()) +
               "\nDatabase=postgres\nUID=" + CPostgresTestServer::kUser + "\n";
    }
    bool Execute(const CTempDir&, const std::string& sql, std::string& why) override {
        return Server.Execute(sql, why);
    }
    std::string Schema() const override { return "public"; }
    std::string DatabaseName() const override { return "postgres"; }
    bool Administer(const std::string& sql, std::string& why) override {
        return Server.Execute(sql, why);
    }
    // A sequence moves on whether or not its transaction is rolled back.
    std::string WritingQuery() const override {
        return "SELECT nextval('tally') AS n, email FROM contacts";
    }
    std::string WrittenSoFar() const override {
        std::string said;
        Server.Execute("SELECT is_called FROM tally", said);
        return said;
    }
    std::string ReadOnlyRefusal() const override { return "read-only transaction"; }
    bool LogStatements() override {
        std::string why;
        return Server.Execute(
            "ALTER ROLE " + std::string(CPostgresTestServer::kUser) + " SET log_statement = 'all'",
            why);
    }
    int LoggedStatements(const std::string& marker) override {
        const std::string log = Server.Log();
        int count = 0;
        for (std::size_t at = log.find(marker); at != std::string::npos;
             at = log.find(marker, at + 1))
            ++count;
        return count;
    }

private:
    std::string Driver;
    CPostgresTestServer Server;
};

class CMariaDbBackend : public COdbcBackend {
public:
    explicit CMariaDbBackend(const char* driver) : Driver(driver) {}
    bool Prepare(const CTempDir&, std::string& why) override {
        if (OdbcTestSetup().MariaDbDriver.empty()) {
            why = "odbc-mariadb is not installed (scripts/install-deps.sh --tests installs it)";
            return false;
        }
        return Server.Start(why) &&
               Server.Execute(kSchema +
                                  "CREATE TABLE tally (x INTEGER) ENGINE=MyISAM;\n"
                                  "DELIMITER //\n"
                                  "CREATE FUNCTION note() RETURNS INTEGER MODIFIES SQL DATA "
                                  "BEGIN INSERT INTO tally VALUES (1); RETURN 1; END//\n"
                                  "DELIMITER ;",
                              why);
    }
    std::string ConnectionKeys() const override {
        return "Driver=" + Driver + "\nServer=127.0.0.1\nPort=" + std::to_string(Server.Port()) +
               "\nDatabase=" + CMariaDbTestServer::kDatabase +
               "\nUID=" + CMariaDbTestServer::kUser + "\n";
    }
    std::string Join(const std::string& a, const std::string& b) const override {
        return "CONCAT(" + a + ", " + b + ")";
    }
    std::string Schema() const override { return CMariaDbTestServer::kDatabase; }
    std::string DatabaseName() const override { return CMariaDbTestServer::kDatabase; }
    bool Administer(const std::string& sql, std::string& why) override {
        return Server.Execute(sql, why);
    }
    // MyISAM keeps what is written to it whatever becomes of the transaction.
    std::string WritingQuery() const override { return "SELECT note() AS n, email FROM contacts"; }
    std::string WrittenSoFar() const override {
        std::string said;
        Server.Execute("SELECT COUNT(*) FROM tally", said);
        return said;
    }
    std::string ReadOnlyRefusal() const override { return "READ ONLY transaction"; }
    bool Execute(const CTempDir&, const std::string& sql, std::string& why) override {
        return Server.Execute(sql, why);
    }
    bool LogStatements() override {
        std::string why;
        return Server.Execute("SET GLOBAL log_output = 'TABLE'; SET GLOBAL general_log = 1", why);
    }
    int LoggedStatements(const std::string& marker) override {
        // The pattern is built on the server, so this statement does not count itself.
        const std::string half = marker.substr(0, marker.size() / 2);
        const std::string rest = marker.substr(marker.size() / 2);
        std::string said;
        if (!Server.Execute(
                "SELECT COUNT(*) FROM mysql.general_log WHERE command_type IN ('Query', "
                "'Execute') "
                "AND argument LIKE CONCAT('%', '" +
                    half + "', '" + rest + "%')",
                said))
            return -1;
        return std::stoi(said);
    }

private:
    std::string Driver;
    CMariaDbTestServer Server;
};

enum class Backend { Sqlite, Postgres, PostgresAnsi, PostgresUnmarkedAnsi, MariaDb, MariaDbAnsi };

std::unique_ptr<COdbcBackend> MakeBackend(Backend backend) {
    switch (backend) {
        case Backend::Sqlite:
            return std::make_unique<CSqliteBackend>();
        case Backend::Postgres:
            return std::make_unique<CPostgresBackend>(kPostgresDriverName);
        case Backend::PostgresAnsi:
            return std::make_unique<CPostgresBackend>(kPostgresAnsiDriverName);
        case Backend::PostgresUnmarkedAnsi:
            return std::make_unique<CPostgresBackend>(kPostgresUnmarkedAnsiDriverName);
        case Backend::MariaDb:
            return std::make_unique<CMariaDbBackend>(kMariaDbDriverName);
        case Backend::MariaDbAnsi:
            return std::make_unique<CMariaDbBackend>(kMariaDbAnsiDriverName);
    }
    return nullptr;
}

class OdbcListTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        OdbcTestSetup();
        Database = MakeBackend(GetParam());
        std::string why;
        if (!Database->Prepare(Dir, why))
            GTEST_SKIP() << why;
        Doc.SetPrompt(&Prompt);
        Doc.SetListPassword(Password());
        Doc.ResetProject();
    }

    // The password of the backend's login.
    const char* Password() const {
        return GetParam() == Backend::MariaDb || GetParam() == Backend::MariaDbAnsi
                   ? CMariaDbTestServer::kPassword
                   : CPostgresTestServer::kPassword;
    }

    // tavrolin-cli with these arguments, given the password as a script would.
    CCommandRun Cli(std::vector<std::string> args) {
        args.insert(args.begin(), {TAVROLIN_CLI_PATH, "--settings", Dir.File("settings.ini")});
        return RunCommand(args, {{"TAVROLIN_LIST_PASSWORD", Password()}});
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
        EXPECT_EQ(CTempDir::Read(Dir.File(file)).find(Password()), std::string::npos) << file;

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
                                  "CREATE TABLE keyed (email VARCHAR(64) PRIMARY KEY, first TEXT);"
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
                                  "CREATE TABLE people (email VARCHAR(64) PRIMARY KEY, first TEXT);"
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
    // The message stays as new made it, empty: what is mailed to whom is what counts here.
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
    const CCommandRun first =
        Cli({"send", project, "--outbox", outbox, "--limit", "1", "--allow-empty"});
    ASSERT_EQ(first.ExitCode, 0) << first.Output;
    ASSERT_EQ(mailed(), Strings{"b@example.com"});

    // A row that sorts first moves every record one place on.
    ASSERT_TRUE(Database->Execute(Dir, "INSERT INTO people VALUES ('a@example.com', 'Al');", why))
        << why;
    const CCommandRun refused =
        Cli({"send", project, "--resume", "--outbox", outbox, "--allow-empty"});
    EXPECT_EQ(refused.ExitCode, 12) << refused.Output;
    EXPECT_EQ(mailed(), Strings{"b@example.com"});

    // Without it, and with a row that sorts last, the resume goes on and mails that one too.
    ASSERT_TRUE(Database->Execute(Dir,
                                  "DELETE FROM people WHERE email = 'a@example.com';"
                                  "INSERT INTO people VALUES ('e@example.com', 'Ed');",
                                  why))
        << why;
    const CCommandRun resumed =
        Cli({"send", project, "--resume", "--outbox", outbox, "--allow-empty"});
    EXPECT_EQ(resumed.ExitCode, 0) << resumed.Output;
    EXPECT_EQ(mailed(),
              (Strings{"b@example.com", "c@example.com", "d@example.com", "e@example.com"}));
}

TEST_P(OdbcListTest, TextComesWholeWhateverItsLengthAndItsFirstLetter) {
    ASSERT_EQ(Load("Table=names\n"), "");
    EXPECT_EQ(AllRecords(),
              (Records{{"1", "Øystein"}, {"2", "Øø"}, {"3", "Ø"}, {"4", "Åse Ødegård"}}));

    // Around the size of a piece, and longer than the largest piece.
    const auto times = [](const std::string& text, int count) {
        std::string all;
        for (int k = 0; k < count; ++k)
            all += text;
        return all;
    };
    const struct {
        std::string Sql;
        std::string Value;
    } cases[] = {
        {Database->Join("'Ø'", Database->Repeat("y", 4094)), "Ø" + times("y", 4094)},
        {Database->Join(Database->Repeat("Ø", 4095), "'Z'"), times("Ø", 4095) + "Z"},
        {Database->Join(Database->Repeat("z", 4095), "'Ø'"), times("z", 4095) + "Ø"},
        // As long as a value may be.
        {Database->Join("'Ø'", Database->Join(Database->Repeat("x", 1048572), "'Ø'")),
         "Ø" + times("x", 1048572) + "Ø"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value.size());
        ASSERT_EQ(Load("Query=SELECT " + c.Sql + " AS \"Värde\"\n"), "");
        EXPECT_EQ(Doc.FieldNames(), Strings{"Värde"});
        ASSERT_EQ(Doc.GetRecordCount(), 1);
        CRecordValues record;
        ASSERT_TRUE(Doc.ReadRecord(0, record));
        EXPECT_TRUE(record.Value(0) == c.Value) << record.Value(0).size() << " bytes";
    }
    // Non-ASCII text in the query itself reaches the database as it is.
    ASSERT_EQ(Load("Query=SELECT id FROM names WHERE name = 'Øystein'\n"), "");
    EXPECT_EQ(AllRecords(), (Records{{"1"}}));
}

TEST_P(OdbcListTest, ASchemaAndATableAreQuotedApart) {
    ASSERT_EQ(Load("Table=" + Database->Schema() + ".contacts\n"), "");
    EXPECT_EQ(AllRecords(), kContacts);
    const std::string error = Load("Table=" + Database->Schema() + ".\n");
    EXPECT_NE(error.find("an empty name"), std::string::npos) << error;
}

TEST_P(OdbcListTest, TheServerItselfRefusesWhatAQueryWouldWrite) {
    if (Database->WritingQuery().empty())
        GTEST_SKIP() << "SQLite runs with PRAGMA query_only; its SELECT cannot write";
    const std::string before = Database->WrittenSoFar();
    const std::string error = Load("Query=" + Database->WritingQuery() + "\n");
    EXPECT_NE(error.find(Database->ReadOnlyRefusal()), std::string::npos) << error;
    EXPECT_EQ(Database->WrittenSoFar(), before);
}

TEST_P(OdbcListTest, NewRunsAQueryOverSeveralLinesOnce) {
    const bool logged = Database->LogStatements();
    // Indented lines continue the query; the '=' in one of them does not make it a key.
    const std::string dsn = WriteDsn(
        "Query=SELECT email, 'tavrolin-once' AS tag\n"
        "  FROM contacts\n"
        "\tWHERE id >= 2 AND email <> 'a=b'\n"
        "  ORDER BY id\n");
    const CCommandRun made = Cli(
        {"new", Dir.File("once.prj"), "--list", dsn, "--type", "odbc", "--email-field", "email"});
    ASSERT_EQ(made.ExitCode, 0) << made.Output;
    EXPECT_EQ(made.Output, "2 records, 2 Selected\n");
    if (logged) {
        EXPECT_EQ(Database->LoggedStatements("tavrolin-once"), 1);
    }
}

TEST_P(OdbcListTest, NewRefusesAListWhoseRowsCannotAllBeRead) {
    // Fails on its third row, once the first ones have come.
    const std::string failing =
        GetParam() == Backend::Sqlite
            ? "Query=SELECT CASE WHEN id = 3 THEN abs(-9223372036854775807 - 1) ELSE id END AS "
              "email FROM contacts ORDER BY id\n"
            : "Query=SELECT CAST(CASE WHEN id = 3 THEN 1 / 0 ELSE id END AS CHAR(8)) AS email "
              "FROM contacts ORDER BY id\n";
    const std::string project = Dir.File("broken.prj");
    const CCommandRun made = Cli(
        {"new", project, "--list", WriteDsn(failing), "--type", "odbc", "--email-field", "email"});
    if (made.ExitCode == 0 &&
        (GetParam() == Backend::MariaDb || GetParam() == Backend::MariaDbAnsi))
        GTEST_SKIP() << "MariaDB gives NULL for a division by zero";
    EXPECT_EQ(made.ExitCode, 1) << made.Output;
    EXPECT_NE(made.Output.find("cannot be read"), std::string::npos) << made.Output;
    EXPECT_FALSE(std::filesystem::exists(project));
}

TEST_P(OdbcListTest, AServersDatabaseNameIsPassedAsGiven) {
    if (Database->DatabaseName().empty())
        GTEST_SKIP() << "a SQLite database is a file";
    // A folder of the database's name beside the DSN is no database file.
    std::filesystem::create_directory(Dir.Path() / Database->DatabaseName());
    ASSERT_EQ(Load("Table=contacts\n"), "");
    EXPECT_EQ(Doc.GetRecordCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Databases, OdbcListTest,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres,
                                           Backend::PostgresAnsi, Backend::PostgresUnmarkedAnsi,
                                           Backend::MariaDb, Backend::MariaDbAnsi),
                         [](const auto& testInfo) -> std::string {
                             switch (testInfo.param) {
                                 case Backend::Sqlite:
                                     return "SQLite";
                                 case Backend::Postgres:
                                     return "PostgreSQL";
                                 case Backend::PostgresAnsi:
                                     return "PostgreSQLAnsi";
                                 case Backend::PostgresUnmarkedAnsi:
                                     return "PostgreSQLAnsiUnderAnotherName";
                                 case Backend::MariaDb:
                                     return "MariaDB";
                                 case Backend::MariaDbAnsi:
                                     return "MariaDBAnsi";
                             }
                             return "";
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
    EXPECT_NE(sheet.Output.find("\tTwo lines:\\nfirst, then second\n"), std::string::npos);
    EXPECT_NE(sheet.Output.find("7\tselected\tnone\tHiro\t"), std::string::npos);
    EXPECT_EQ(database.Output, sheet.Output);
}

// new without --type takes a .dsn list for an ODBC data source: the demo's DSN to its SQLite
// database gives the project the demo's own gives.
TEST_F(OdbcSourceTest, NewTakesADsnFileForADataSource) {
    if (OdbcTestSetup().SqliteDriver.empty())
        GTEST_SKIP() << "libsqliteodbc is not installed";
    const std::filesystem::path copy = Dir.Path() / "demo";
    std::filesystem::copy(std::filesystem::path(TAVROLIN_SOURCE_DIR) / "examples" / "demo", copy,
                          std::filesystem::copy_options::recursive);
    auto cli = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {TAVROLIN_CLI_PATH, "--settings", Dir.File("settings.ini")});
        return RunCommand(args);
    };
    const std::string project = (copy / "made.prj").string();
    const CCommandRun made =
        cli({"new", project, "--list", (copy / "contacts.dsn").string(), "--email-field", "Email"});
    ASSERT_EQ(made.ExitCode, 0) << made.Output;
    EXPECT_EQ(GetProfileInt(project, "Settings", "DBFileType", -5), ListTypeOdbc);
    const CCommandRun listed = cli({"list", project});
    const CCommandRun demo = cli({"list", (copy / "demo-sqlite.prj").string()});
    ASSERT_EQ(listed.ExitCode, 0) << listed.Output;
    EXPECT_NE(listed.Output.find("7\tselected\tnone\tHiro\t"), std::string::npos) << listed.Output;
    EXPECT_EQ(listed.Output, demo.Output);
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

TEST_F(OdbcSourceTest, APostgresDatabaseNameWithADotIsNoFile) {
    CPostgresTestServer server;
    std::string why;
    if (OdbcTestSetup().PostgresDriver.empty() || !server.Start(why))
        GTEST_SKIP() << "no PostgreSQL: " << why;
    ASSERT_TRUE(server.Execute("CREATE DATABASE \"crm.prod\"", why)) << why;
    ASSERT_TRUE(
        server.Execute("CREATE TABLE contacts (email TEXT); INSERT INTO contacts VALUES "
                       "('ann@example.org')",
                       why, "crm.prod"))
        << why;
    Doc.SetListPassword(CPostgresTestServer::kPassword);
    Dir.Write("pg.dsn", "[ODBC]\nDriver=" + std::string(kPostgresDriverName) +
                            "\nServername=127.0.0.1\nPort=" + std::to_string(server.Port()) +
                            "\nDatabase=crm.prod\nUID=tavrolin\nTable=public.contacts\n");
    ASSERT_TRUE(Doc.LoadList(Dir.File("pg.dsn"), ListTypeOdbc)) << Doc.GetListError();
    CRecordValues record;
    ASSERT_TRUE(Doc.ReadRecord(0, record));
    EXPECT_EQ(record.Value(0), "ann@example.org");
}

TEST_F(OdbcSourceTest, ADataSourceWhoseDriverIsNotRegisteredSaysSo) {
    const std::string source = "tavrolin-unregistered-" + std::to_string(::getpid());
    OdbcTestSetup().AddDataSource(source, "Driver=SQLite3 Not Here\nDatabase=x.db");
    Dir.Write("u.dsn", "[ODBC]\nDSN=" + source + "\nTable=contacts\n");
    EXPECT_FALSE(Doc.LoadList(Dir.File("u.dsn"), ListTypeOdbc));
    EXPECT_NE(Doc.GetListError().find("the ODBC driver 'SQLite3 Not Here' is not installed "
                                      "(registered drivers: "),
              std::string::npos)
        << Doc.GetListError();
    EXPECT_NE(Doc.GetListError().find("; install libsqliteodbc"), std::string::npos);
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

// A fetch that fails after some rows came is no shorter list: the load fails with the
// driver's words, and the CLI's list and select exit 2.
TEST_F(OdbcSourceTest, AFetchThatFailsPartWayIsAFailure) {
    if (OdbcTestSetup().SqliteDriver.empty())
        GTEST_SKIP() << "libsqliteodbc is not installed";
    std::string why;
    ASSERT_TRUE(MakeSqliteDatabase(Dir.File("f.db"), "CREATE TABLE t (x INTEGER);", why)) << why;
    // The third row's value overflows when it is fetched.
    const std::string dsn = Dir.Write(
        "f.dsn", "[ODBC]\nDriver=" + std::string(kSqliteDriverName) +
                     "\nDatabase=f.db\nQuery=WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x "
                     "+ 1 FROM n WHERE x < 5) SELECT x, CASE WHEN x < 3 THEN 'p' || x || "
                     "'@example.com' ELSE abs(-9223372036854775807 - 1) END AS email FROM n\n");
    EXPECT_FALSE(Doc.LoadList(dsn, ListTypeOdbc));
    EXPECT_NE(Doc.GetListError().find("integer overflow"), std::string::npos) << Doc.GetListError();
    EXPECT_EQ(Doc.GetRecordCount(), 0);

    Dir.Write("f.txt", "To: \nFrom:  \nSubject: Hi\nAttachment: \nHello\n");
    Dir.Write("f.prh", std::string(kStatusFileSize, '\0'));
    const std::string project =
        Dir.Write("f.prj",
                  "[Settings]\nMessageFile=f.txt\nDBFile=f.dsn\nDBFileType=2\n"
                  "EmailFieldString=email\nEmailFieldIndex=1\nHelperFile=f.prh\n");
    const std::string settings = Dir.File("settings.ini");
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{TAVROLIN_CLI_PATH, "--settings", settings, "list", project},
          std::vector<std::string>{TAVROLIN_CLI_PATH, "--settings", settings, "select", project,
                                   "--all"}}) {
        const CCommandRun run = RunCommand(command);
        EXPECT_EQ(run.ExitCode, 2) << run.Output;
        EXPECT_NE(run.Output.find("integer overflow"), std::string::npos) << run.Output;
    }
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
