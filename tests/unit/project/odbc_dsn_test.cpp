// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "project/OdbcDsnFile.h"
#include "project/OdbcSelectCheck.h"
#include "support/TestFrontEnd.h"

namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;

// From the text of a DSN file to what a driver is given: ParseOdbcDsn reads the [ODBC] section and
// sorts it into the program's own settings and the Keys for the driver. ResolveDatabasePath then
// changes the Database key in place, and BuildConnectionString joins the Keys, so a path resolved
// after that would not reach the string. PasswordSource makes the name for a stored password from
// the same Keys. IsSingleSelect stands apart and judges nothing but the SQL text.
TEST(OdbcDsnTest, TavrolinsOwnKeysAreTakenOutAndTheRestPassedOnInOrder) {
    COdbcDsn dsn;
    std::string error;
    // The text mixes both comment signs, both line ends, blanks around "=" and a section name in
    // lower case. The UID under [Other] must not leak into the result, where it would come before
    // the real one.
    ASSERT_TRUE(
        ParseOdbcDsn("; a comment\n[Other]\nUID=not this\n[odbc]\r\n"
                     "Driver = SQLite3\r\n# another\nDatabase=list.db\ntable= people \n"
                     "UID=ann\n",
                     dsn, error))
        << error;
    EXPECT_EQ(dsn.Keys, (Keys{{"Driver", "SQLite3"}, {"Database", "list.db"}, {"UID", "ann"}}));
    EXPECT_EQ(dsn.Table, "people");
    EXPECT_EQ(dsn.Value("DRIVER"), "SQLite3");
}

TEST(OdbcDsnTest, AnIndentedLineContinuesTheValueOfTheKeyBeforeIt) {
    // The indent is removed and the lines are joined with a line break: "SELECT a,", "  b" becomes
    // "SELECT a,\nb". A blank instead would let a "--" comment in the query swallow the line after
    // it. An indented line stays part of the value even when it holds "=", as the WHERE line does.
    const struct {
        const char* Text;
        const char* Query;
        Keys Passed;
    } cases[] = {
        {"[ODBC]\nDriver=x\nQuery=SELECT a,\n  b\n\tFROM t\n    WHERE c = 'd=e'\nUID=ann\n",
         "SELECT a,\nb\nFROM t\nWHERE c = 'd=e'", Keys{{"Driver", "x"}, {"UID", "ann"}}},
        // A value begun on the lines below its key; CRLF line ends.
        {"[ODBC]\r\nQuery=\r\n  SELECT 1\r\n  FROM t\r\nDriver=x\r\n", "SELECT 1\nFROM t",
         Keys{{"Driver", "x"}}},
        // Blank lines are skipped; a line of another section's key continues nothing here.
        {"[Other]\nUID=bob\n  more\n[ODBC]\nQuery=SELECT 1\n\n  FROM t\n", "SELECT 1\nFROM t",
         Keys{}},
        // With no key before it, an indented line is read as its own.
        {"[ODBC]\n  Query=SELECT 1\nDriver=x\n", "SELECT 1", Keys{{"Driver", "x"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        COdbcDsn dsn;
        std::string error;
        ASSERT_TRUE(ParseOdbcDsn(c.Text, dsn, error)) << error;
        EXPECT_EQ(dsn.Query, c.Query);
        EXPECT_EQ(dsn.Keys, c.Passed);
    }
}

// Exactly one of Table= and Query= must be given, and an empty Table= counts as none.
TEST(OdbcDsnTest, FilesThatNameNoListAreRefused) {
    const struct {
        const char* Text;
        const char* Error;
    } cases[] = {
        {"Driver=x\nTable=t\n", "no [ODBC] section"},
        {"[ODBC]\nDriver=x\n", "no Table= and no Query="},
        {"[ODBC]\nTable=t\nQuery=SELECT 1\n", "both a Table= and a Query="},
        {"[ODBC]\nTable=\n", "no Table= and no Query="},
    };
    for (const auto& c : cases) {
        COdbcDsn dsn;
        std::string error;
        EXPECT_FALSE(ParseOdbcDsn(c.Text, dsn, error)) << c.Text;
        EXPECT_NE(error.find(c.Error), std::string::npos) << error;
    }
}

// The time limits are the program's own: read, checked, and given to no driver.
TEST(OdbcDsnTest, TimeLimitsAreTakenOutAndChecked) {
    // Without a line of its own a limit is 30 seconds for connecting and 120 for a query. 86400 is
    // the last value taken and 86401 the first refused. 99999999999 is too large for a 32-bit int
    // and must be refused, not cut down to some other number.
    const struct {
        const char* Lines;
        int Connect, Query;  // 0: refused
    } cases[] = {
        {"", 30, 120},
        {"ConnectTimeout=5\nquerytimeout = 600\n", 5, 600},
        {"ConnectTimeout=86400\n", 86400, 120},
        {"ConnectTimeout=0\n", 0, 0},
        {"QueryTimeout=-1\n", 0, 0},
        {"QueryTimeout=86401\n", 0, 0},
        {"QueryTimeout=99999999999\n", 0, 0},
        {"ConnectTimeout=ten\n", 0, 0},
        {"ConnectTimeout=\n", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lines);
        COdbcDsn dsn;
        std::string error;
        const bool parsed =
            ParseOdbcDsn("[ODBC]\nDriver=x\nTable=t\n" + std::string(c.Lines), dsn, error);
        // Zero in Connect marks the whole row as refused, also where QueryTimeout is the bad line.
        // A zero limit itself is never accepted, so the two meanings cannot clash.
        if (c.Connect == 0) {
            EXPECT_FALSE(parsed);
            EXPECT_NE(error.find("must be a number of seconds from 1 to 86400"), std::string::npos)
                << error;
            continue;
        }
        ASSERT_TRUE(parsed) << error;
        EXPECT_EQ(dsn.ConnectTimeoutSeconds, c.Connect);
        EXPECT_EQ(dsn.QueryTimeoutSeconds, c.Query);
        EXPECT_EQ(dsn.Keys, (Keys{{"Driver", "x"}}));
    }
}

// A DSN= name wins, and the server beside it is ignored. Without one, server and database are
// joined by a slash. Changing this form would leave passwords stored under the old name unfound.
TEST(OdbcDsnTest, ThePasswordIsKeptUnderTheSourceNameOrServerAndDatabase) {
    COdbcDsn named, served;
    named.Keys = {{"DSN", "crm"}, {"Servername", "ignored"}};
    served.Keys = {
        {"Driver", "PostgreSQL Unicode"}, {"SERVER", "db.example"}, {"Database", "contacts"}};
    EXPECT_EQ(PasswordSource(named), "crm");
    EXPECT_EQ(PasswordSource(served), "db.example/contacts");
}

TEST(OdbcDsnTest, ConnectionStringBracesWhatWouldEndAKey) {
    COdbcDsn dsn;
    dsn.Keys = {{"DRIVER", "PostgreSQL Unicode"}, {"PWD", "a;b"}, {"UID", "x"}};
    std::string connection, error;
    ASSERT_TRUE(BuildConnectionString(dsn, connection, error));
    // Only the value with a semicolon gets braces; the blank in "PostgreSQL Unicode" needs none.
    EXPECT_EQ(connection, "DRIVER=PostgreSQL Unicode;PWD={a;b};UID=x");
    // A closing brace inside the value would end the braces early, so the value is refused and the
    // message names its key.
    dsn.Keys = {{"PWD", "a;}b"}};
    EXPECT_FALSE(BuildConnectionString(dsn, connection, error));
    EXPECT_NE(error.find("PWD="), std::string::npos);
}

TEST(OdbcDsnTest, RelativeDatabaseFilesAreTakenFromTheDsnsFolder) {
    CTempDir dir;
    // This empty file is the only one in the folder. It is what makes "plain" a file name while
    // "postgres", which has no file, stays a database name. "contacts.db" is resolved although it
    // does not exist.
    dir.Write("plain", "");
    const struct {
        std::string Value;
        std::string Resolved;
    } cases[] = {
        {"contacts.db", dir.File("contacts.db")},
        {"sub/../lists/x.sqlite", dir.File("lists/x.sqlite")},
        {"plain", dir.File("plain")},  // a file of that name lies beside the DSN
        {"postgres", "postgres"},      // a server's database name
        {"/srv/data/c.db", "/srv/data/c.db"},
    };
    for (const auto& c : cases) {
        COdbcDsn dsn;
        dsn.Keys = {{"DATABASE", c.Value}, {"Server", "db.example"}};
        ResolveDatabasePath(dsn, dir.Path().string());
        EXPECT_EQ(dsn.Value("Database"), c.Resolved) << c.Value;
        EXPECT_EQ(dsn.Value("Server"), "db.example");
    }
}

TEST(OdbcSelectCheckTest, OnlyOneSelectStatementIsTaken) {
    // One semicolon may end the statement, with blanks or comments after it; a second one is
    // refused even with nothing between them. Semicolons inside quotes of four kinds do not count:
    // single, double, backquotes and square brackets. The first word must be whole, so SELECTED is
    // not SELECT.
    const struct {
        const char* Sql;
        bool Taken;
    } cases[] = {
        {"SELECT * FROM t", true},
        {"  select a, b from t ;  ", true},
        {"(SELECT 1)", true},
        {"-- the list\nSELECT 1", true},
        {"WITH a AS (SELECT 1) SELECT * FROM a", true},
        {"SELECT ';' FROM t", true},
        {"SELECT \"a;b\", [c;d], `e;f` FROM t", true},
        {"SELECT 'it''s; fine' FROM t", true},
        {"SELECT 1; -- done", true},
        {"SELECT 1 /* ; DROP */", true},
        {"DELETE FROM t", false},
        {"SELECTED FROM t", false},
        {"SELECT 1; DROP TABLE t", false},
        {"SELECT 1;;", false},
        {"SELECT 1; 'x'", false},
        {"-- SELECT\nDROP TABLE t", false},
        {"", false},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(IsSingleSelect(c.Sql, why), c.Taken) << c.Sql << ": " << why;
    }
}

// What hides a second statement from one database's reading of quotes and comments, but not
// from another's.
TEST(OdbcSelectCheckTest, NoDatabasesReadingFindsASecondStatement) {
    // One reading that finds a second statement is enough to refuse. In the first row, standard
    // SQL takes the two quotes after the backslash as one escaped quote and reads on to the last
    // quote, seeing a single string. With backslash escapes the string ends at the second of them,
    // and DROP stands free.
    const struct {
        const char* Sql;
        bool Taken;
    } cases[] = {
        // MySQL: a backslash escapes a quote, # and "-- " begin comments, /*! */ is code.
        {"SELECT 'a\\'' ; DROP TABLE t; -- '", false},
        {"SELECT 1 # '\n; DROP TABLE t -- '", false},
        {"SELECT 1--x ; DROP TABLE t", false},
        {"SELECT 1 /*! ; DROP TABLE t */", false},
        {"SELECT 1 /*M!100000 ; DROP TABLE t */", false},
        {"/*! DELETE FROM t; */ SELECT 1", false},
        // PostgreSQL: comments nest, $$ quotes, E'' strings have escapes.
        {"SELECT 1 /* /* */ ' */ ; COMMIT; DROP TABLE t; -- '", false},
        {"SELECT $$ ' $$ ; COMMIT; DROP TABLE t; -- '", false},
        {"SELECT $q$ ' $q$ ; COMMIT; DROP TABLE t; -- '", false},
        {"SELECT E'\\'' ; COMMIT; DROP TABLE t; -- '", false},
        {"SELECT 'a\\b', E'\\n' FROM t", true},
        {"SELECT a # b FROM t", true},
        {"SELECT 1 /* /* nested */ */", true},
        {"SELECT $1, a$b$c FROM t", true},
        {"SELECT 1 -- done\n", true},
    };
    // The accepted rows hold a single statement in each reading: "a # b" is an operator or the
    // start of a comment, and neither brings a second statement. In a$b$c the dollar signs are
    // part of a name and open no quote.
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(IsSingleSelect(c.Sql, why), c.Taken) << c.Sql << ": " << why;
    }
}

}  // namespace
