// SPDX-License-Identifier: GPL-3.0-or-later
// What a DSN file reaches beyond its project's folder, and that such a list loads only once
// that is confirmed.
#include <gtest/gtest.h>

#include "platform/CoreText.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "OdbcTestSources.h"
#include "project/OdbcDsnReach.h"
#include "project/OdbcListSource.h"
#include "support/TestFrontEnd.h"

namespace fs = std::filesystem;

namespace {

COdbcDsn DsnWith(std::vector<std::pair<std::string, std::string>> keys) {
    COdbcDsn dsn;
    dsn.Keys = std::move(keys);
    dsn.Table = "contacts";
    return dsn;
}

class OdbcDsnReachTest : public ::testing::Test {
protected:
    void SetUp() override {
        OdbcTestSetup();
        fs::create_directories(Project());
        fs::create_directories(Elsewhere());
    }

    std::string Project() const { return Dir.File("proj"); }
    std::string Elsewhere() const { return Dir.File("proj2"); }  // shares the name's start

    CTempDir Dir;
};

TEST_F(OdbcDsnReachTest, OnlyASqliteFileInsideTheProjectStaysInside) {
    fs::create_symlink(Elsewhere(), Dir.File("proj/linked"));
    fs::create_directories(Dir.File("proj/lists"));
    fs::create_symlink(Dir.File("proj/lists"), Dir.File("proj-link"));
    const std::string sqlite = kSqliteDriverName;
    const struct {
        std::vector<std::pair<std::string, std::string>> Keys;
        std::string Folder;
        std::string Reach;
    } cases[] = {
        {{{"Driver", sqlite}, {"Database", Dir.File("proj/c.db")}}, Project(), ""},
        {{{"Driver", sqlite}, {"Database", Dir.File("proj/lists/c.db")}}, Project(), ""},
        {{{"Driver", sqlite}, {"Database", Dir.File("proj/lists/../c.db")}}, Project(), ""},
        {{{"Driver", sqlite}, {"Database", Dir.File("proj-link/c.db")}}, Project(), ""},
        {{{"Driver", sqlite}, {"Database", Dir.File("proj/c.db")}}, Project() + "/", ""},
        {{{"Driver", sqlite}, {"Database", Dir.File("proj2/c.db")}},
         Project(),
         "the SQLite database " + Dir.File("proj2/c.db")},
        {{{"Driver", sqlite}, {"Database", Dir.File("proj/../c.db")}},
         Project(),
         "the SQLite database " + Dir.File("c.db")},
        // A link inside the project to a folder outside it is followed.
        {{{"Driver", sqlite}, {"Database", Dir.File("proj/linked/c.db")}},
         Project(),
         "the SQLite database " + Dir.File("proj2/c.db")},
        {{{"Driver", sqlite}, {"Database", Project()}},
         Project(),
         "the SQLite database " + Project()},
        {{{"Driver", sqlite}, {"Database", Dir.File("proj/c.db")}},
         "",
         "the SQLite database " + Dir.File("proj/c.db")},
        {{{"Driver", sqlite}}, Project(), "a SQLite database that its DSN names no file for"},
        {{{"DSN", "Contacts"}}, Project(), "the data source \"Contacts\" of your ODBC settings"},
        {{{"Driver", kPostgresDriverName}, {"Servername", "db.example"}, {"Database", "contacts"}},
         Project(),
         "the PostgreSQL database \"contacts\" on db.example:5432"},
        {{{"Driver", "PostgreSQL Unicode"},
          {"Server", "10.1.2.3"},
          {"Port", "6543"},
          {"Database", "crm"}},
         Project(),
         "the PostgreSQL database \"crm\" on 10.1.2.3:6543"},
        {{{"Driver", kPostgresDriverName}, {"Database", Dir.File("proj/c.db")}},
         Project(),
         "the PostgreSQL database \"" + Dir.File("proj/c.db") + "\" on localhost:5432"},
        {{{"Driver", kMariaDbDriverName}, {"Server", "db.example"}, {"DB", "crm"}},
         Project(),
         "the MariaDB/MySQL database \"crm\" on db.example:3306"},
        {{{"Driver", "FreeTDS"}}, Project(), "the data source of the ODBC driver \"FreeTDS\""},
    };
    for (const auto& c : cases) {
        const COdbcDsn dsn = DsnWith(c.Keys);
        EXPECT_EQ(DsnReachDescription(dsn, c.Folder), c.Reach)
            << dsn.Keys.back().first << "=" << dsn.Keys.back().second << " in " << c.Folder;
    }
}

TEST_F(OdbcDsnReachTest, AListReachingOutsideLoadsOnlyWhenConfirmed) {
    if (OdbcTestSetup().SqliteDriver.empty())
        GTEST_SKIP() << "libsqliteodbc is not installed";
    std::string why;
    const std::string database = Dir.File("proj2/contacts.db");
    ASSERT_TRUE(MakeSqliteDatabase(database,
                                   "CREATE TABLE contacts (email TEXT);"
                                   "INSERT INTO contacts VALUES ('ann@example.com');",
                                   why))
        << why;
    fs::create_symlink(database, Dir.File("proj/contacts.db"));
    const std::string dsn =
        Dir.Write("proj/contacts.dsn", "[ODBC]\nDriver=" + std::string(kSqliteDriverName) +
                                           "\nDatabase=contacts.db\nTable=contacts\n");

    std::vector<std::pair<std::string, std::string>> asked;
    bool answer = false;
    const CDsnApproval approve = [&](const std::string& dataSource, const std::string& rows) {
        asked.emplace_back(dataSource, rows);
        return answer;
    };
    const std::string refused = "The list " + dsn + " cannot be read: it reaches the SQLite " +
                                "database " + database +
                                ", which was not confirmed for this project.";
    EXPECT_EQ(EnglishText(LoadOdbcList(dsn, "", false, Project(), approve).Result.Sentence),
              refused);
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{
                         {"the SQLite database " + database, "Table=contacts"}}));
    EXPECT_EQ(EnglishText(LoadOdbcList(dsn, "", false, Project(), nullptr).Result.Sentence),
              refused);
    answer = true;
    CListLoad load = LoadOdbcList(dsn, "", true, Project(), approve);
    EXPECT_TRUE(load.Ok()) << EnglishText(load.Result.Sentence);
    EXPECT_EQ(load.FieldNames, std::vector<std::string>{"email"});

    // Inside the project nobody is asked.
    asked.clear();
    fs::remove(Dir.File("proj/contacts.db"));
    fs::copy_file(database, Dir.File("proj/contacts.db"));
    EXPECT_TRUE(LoadOdbcList(dsn, "", false, Project(), nullptr).Ok());
    EXPECT_TRUE(asked.empty());

    // A refused key is refused before anyone is asked.
    Dir.Write("proj/contacts.dsn", "[ODBC]\nDriver=" + std::string(kSqliteDriverName) +
                                       "\nDatabase=" + database + "\nLoadExt=x\nTable=contacts\n");
    EXPECT_NE(EnglishText(LoadOdbcList(dsn, "", false, Project(), approve).Result.Sentence)
                  .find("LoadExt="),
              std::string::npos);
    EXPECT_TRUE(asked.empty());
}

TEST_F(OdbcDsnReachTest, AServerIsNotConnectedToUnconfirmed) {
    const std::string dsn = Dir.Write(
        "proj/pg.dsn", "[ODBC]\nDriver=" + std::string(kPostgresDriverName) +
                           "\nServername=127.0.0.1\nPort=1\nDatabase=crm\nQuery=SELECT 1\n");
    std::string rows;
    const CListLoad load =
        LoadOdbcList(dsn, "", false, Project(), [&](const std::string&, const std::string& asked) {
            rows = asked;
            return false;
        });
    EXPECT_EQ(rows, "Query=SELECT 1");
    EXPECT_EQ(EnglishText(load.Result.Sentence),
              "The list " + dsn +
                  " cannot be read: it reaches the PostgreSQL database \"crm\" on "
                  "127.0.0.1:1, which was not confirmed for this project.");
}

}  // namespace
