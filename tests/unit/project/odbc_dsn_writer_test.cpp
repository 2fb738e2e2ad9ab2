// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "platform/FileContent.h"
#include "project/OdbcDsnFile.h"
#include "project/OdbcDsnKeys.h"
#include "project/OdbcDsnWriter.h"

namespace {

// A plan for a connection is written as the text of a .dsn file and, in most tests, read back with
// ParseOdbcDsn, so the writer and the parser have to agree on keys, line breaks and indents. The
// keys must also pass CheckDsnKeys for the plan's family. The folder is where the file is meant to
// lie and decides how a database file's path is written. The plans start out complete, from Sqlite
// or Server, and a test then changes what it is about.
std::string Written(const COdbcDsnPlan& plan, const std::string& folder = "/home/ann/news") {
    std::string text;
    std::string why;
    EXPECT_TRUE(WriteOdbcDsnText(plan, folder, text, why)) << why;
    return text;
}

// An empty file name gives a plan that lacks nothing but its database file, which the refusal test
// below uses.
COdbcDsnPlan Sqlite(const std::string& file) {
    COdbcDsnPlan plan;
    plan.Driver = "SQLite3";
    plan.Family = OdbcDriverFamily::Sqlite;
    plan.DatabaseFile = file;
    plan.Table = "contacts";
    return plan;
}

// Port 5433 is the default of neither server, and the dots in the database and table names have to
// come back unchanged. A family other than Postgres gets the MariaDB driver name.
COdbcDsnPlan Server(OdbcDriverFamily family) {
    COdbcDsnPlan plan;
    plan.Driver = family == OdbcDriverFamily::Postgres ? "PostgreSQL Unicode" : "MariaDB Unicode";
    plan.Family = family;
    plan.Server = "db.example";
    plan.Port = "5433";
    plan.Database = "crm.prod";
    plan.User = "ann";
    plan.Table = "public.contacts";
    return plan;
}

TEST(OdbcDsnWriterTest, TheDemosDsnIsWhatTheBuilderWritesForItsDatabase) {
    const std::string demo = std::string(TAVROLIN_SOURCE_DIR) + "/examples/demo";
    std::string shipped;
    ASSERT_EQ(ReadWholeFile(demo + "/contacts.dsn", shipped, 1 << 16), FileReadError::None);
    // The whole text is compared, line ends included, so a change to what the writer puts out
    // needs the same change in the demo's file. Passing the demo's own folder keeps the path of
    // this checkout out of the text.
    EXPECT_EQ(Written(Sqlite(demo + "/contacts.db"), demo), shipped);
}

// What is written reads back as the same connection, with keys the family's driver is given,
// and with no password anywhere.
TEST(OdbcDsnWriterTest, WhatIsWrittenReadsBackWithTheFamilysKeys) {
    // "/home/ann/newsletters" begins with the letters of "/home/ann/news", so comparing plain
    // prefixes would take it for a file inside the folder. The folder has to match up to a slash.
    // The server rows show that the same plan field becomes Servername for Postgres and Server for
    // MariaDb.
    const struct {
        const char* Name;
        COdbcDsnPlan Plan;
        const char* Folder;
        std::vector<std::pair<std::string, std::string>> Keys;
    } cases[] = {
        {"a database file in the folder is named from it",
         Sqlite("/home/ann/news/data/crm.db"),
         "/home/ann/news",
         {{"Driver", "SQLite3"}, {"Database", "data/crm.db"}}},
        {"one outside it keeps its whole path",
         Sqlite("/srv/crm.db"),
         "/home/ann/news",
         {{"Driver", "SQLite3"}, {"Database", "/srv/crm.db"}}},
        {"a folder whose name begins the same is outside",
         Sqlite("/home/ann/newsletters/c.db"),
         "/home/ann/news",
         {{"Driver", "SQLite3"}, {"Database", "/home/ann/newsletters/c.db"}}},
        {"PostgreSQL",
         Server(OdbcDriverFamily::Postgres),
         "/x",
         {{"Driver", "PostgreSQL Unicode"},
          {"Servername", "db.example"},
          {"Port", "5433"},
          {"Database", "crm.prod"},
          {"UID", "ann"}}},
        {"MariaDB",
         Server(OdbcDriverFamily::MariaDb),
         "/x",
         {{"Driver", "MariaDB Unicode"},
          {"Server", "db.example"},
          {"Port", "5433"},
          {"Database", "crm.prod"},
          {"UID", "ann"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string text = Written(c.Plan, c.Folder);
        COdbcDsn dsn;
        std::string why;
        ASSERT_TRUE(ParseOdbcDsn(text, dsn, why)) << why << "\n" << text;
        // The order counts here too, as the keys are held in a list.
        EXPECT_EQ(dsn.Keys, c.Keys);
        EXPECT_EQ(dsn.Table, c.Plan.Table);
        CCoreText refused;
        // A key the writer produced but this check refused would make a file that the program
        // could not use itself.
        EXPECT_TRUE(CheckDsnKeys(dsn, c.Plan.Family, refused)) << refused;
        EXPECT_EQ(text.find("PWD"), std::string::npos);
        EXPECT_EQ(text.find("Password"), std::string::npos);
    }
}

TEST(OdbcDsnWriterTest, AServersDefaultPortAndALoginWithoutANameAreLeftOut) {
    COdbcDsnPlan plan = Server(OdbcDriverFamily::Postgres);
    // An empty field leaves its key out altogether; Has is asked instead of the value, since
    // "Port=" with nothing after it would also read as empty.
    plan.Port.clear();
    plan.User.clear();
    COdbcDsn dsn;
    std::string why;
    ASSERT_TRUE(ParseOdbcDsn(Written(plan), dsn, why)) << why;
    EXPECT_FALSE(dsn.Has("Port"));
    EXPECT_FALSE(dsn.Has("UID"));
}

TEST(OdbcDsnWriterTest, AQueryOverSeveralLinesReadsBackWhole) {
    COdbcDsnPlan plan = Sqlite("/home/ann/news/crm.db");
    plan.Table.clear();
    // The query mixes CRLF and LF, a blank line and two kinds of indent. Unless the writer indents
    // the lines after the first, "WHERE note = 'a=b'" would be read as a key of its own. Read
    // back, the blank line and the indents are gone.
    plan.Query = "SELECT email, first\r\n\n    FROM contacts\n\tWHERE note = 'a=b'\n";
    const std::string text = Written(plan);
    COdbcDsn dsn;
    std::string why;
    ASSERT_TRUE(ParseOdbcDsn(text, dsn, why)) << why << "\n" << text;
    EXPECT_EQ(dsn.Query, "SELECT email, first\nFROM contacts\nWHERE note = 'a=b'");
    EXPECT_TRUE(dsn.Table.empty());
    // The two are Driver and Database.
    EXPECT_EQ(dsn.Keys.size(), 2u) << "no line of the query is taken as a key";
}

TEST(OdbcDsnWriterTest, APlanThatCannotBeWrittenSaysWhy) {
    // Each row starts from a complete MariaDB plan and alters it, so the expected message can be
    // traced to that change.
    const auto with = [](auto change) {
        COdbcDsnPlan plan = Server(OdbcDriverFamily::MariaDb);
        change(plan);
        return plan;
    };
    const struct {
        COdbcDsnPlan Plan;
        const char* Why;
    } cases[] = {
        {with([](COdbcDsnPlan& p) { p.Driver.clear(); }), "no ODBC driver is chosen"},
        {with([](COdbcDsnPlan& p) { p.Family = OdbcDriverFamily::Unknown; }),
         "does not know the connection keys of the driver 'MariaDB Unicode'"},
        {with([](COdbcDsnPlan& p) { p.Database.clear(); }), "the server and the database"},
        {with([](COdbcDsnPlan& p) { p.Server.clear(); }), "the server and the database"},
        {[] {
             COdbcDsnPlan plan = Sqlite("");
             return plan;
         }(),
         "no database file is chosen"},
        {with([](COdbcDsnPlan& p) { p.Table.clear(); }), "neither a table nor a query"},
        {with([](COdbcDsnPlan& p) {
             p.Table.clear();
             // A query of nothing but blanks and line breaks counts as no query.
             p.Query = " \n\t\n";
         }),
         "neither a table nor a query"},
        {with([](COdbcDsnPlan& p) { p.Query = "SELECT 1"; }), "both a table and a query"},
        // A line break would start a key of its own.
        {with([](COdbcDsnPlan& p) { p.User = "ann\nDSN=other"; }),
         "the UID= value holds a line break"},
        {with([](COdbcDsnPlan& p) { p.Table = "contacts\r"; }),
         "the Table= value holds a line break"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        // The old content shows that a refusal empties the text, so a caller is not left with an
        // earlier result or half a file.
        std::string text = "left over";
        std::string why;
        EXPECT_FALSE(WriteOdbcDsnText(c.Plan, "/x", text, why));
        EXPECT_NE(why.find(c.Why), std::string::npos) << why;
        EXPECT_TRUE(text.empty());
    }
}

}  // namespace
