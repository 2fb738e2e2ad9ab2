// SPDX-License-Identifier: GPL-3.0-or-later
// The tables the DSN builder offers, from real databases: SQLite, PostgreSQL (Unicode and ANSI
// drivers) and MariaDB, each started by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "OdbcTestSources.h"
#include "platform/CoreText.h"
#include "project/OdbcTableCatalog.h"

namespace {

using Names = std::vector<std::string>;

constexpr char kTables[] =
    "CREATE TABLE contacts (email VARCHAR(80));"
    "CREATE TABLE \"Øst\" (email VARCHAR(80));"
    "CREATE VIEW mailable AS SELECT email FROM contacts;";

struct CCatalogCase {
    const char* Name;
    OdbcDriverFamily Family;
    const char* Driver;
};

class OdbcTableCatalogTest : public ::testing::TestWithParam<CCatalogCase> {
protected:
    void SetUp() override {
        OdbcTestSetup();
        Plan.Driver = GetParam().Driver;
        Plan.Family = GetParam().Family;
        std::string why;
        switch (Plan.Family) {
            case OdbcDriverFamily::Sqlite:
                if (OdbcTestSetup().SqliteDriver.empty())
                    GTEST_SKIP() << "libsqliteodbc is not installed";
                ASSERT_TRUE(MakeSqliteDatabase(Dir.File("crm.db"), kTables, why)) << why;
                Plan.DatabaseFile = Dir.File("crm.db");
                Expected = {"contacts", "mailable", "Øst"};
                break;
            case OdbcDriverFamily::Postgres:
                if (OdbcTestSetup().PostgresDriver.empty() ||
                    OdbcTestSetup().PostgresAnsiDriver.empty())
                    GTEST_SKIP() << "odbc-postgresql is not installed";
                Postgres = std::make_unique<CPostgresTestServer>();
                if (!Postgres->Start(why))
                    GTEST_SKIP() << why;
                ASSERT_TRUE(Postgres->Execute(kTables, why)) << why;
                Plan.Server = "127.0.0.1";
                Plan.Port = std::to_string(Postgres->Port());
                Plan.Database = "postgres";
                Plan.User = CPostgresTestServer::kUser;
                Password = CPostgresTestServer::kPassword;
                Expected = {"public.contacts", "public.mailable", "public.Øst"};
                break;
            default:
                if (OdbcTestSetup().MariaDbDriver.empty())
                    GTEST_SKIP() << "odbc-mariadb is not installed";
                MariaDb = std::make_unique<CMariaDbTestServer>();
                if (!MariaDb->Start(why))
                    GTEST_SKIP() << why;
                ASSERT_TRUE(
                    MariaDb->Execute("SET sql_mode = 'ANSI_QUOTES';" + std::string(kTables), why))
                    << why;
                Plan.Server = "127.0.0.1";
                Plan.Port = std::to_string(MariaDb->Port());
                Plan.Database = CMariaDbTestServer::kDatabase;
                Plan.User = CMariaDbTestServer::kUser;
                Password = CMariaDbTestServer::kPassword;
                Expected = {"crm.contacts", "crm.mailable", "crm.Øst"};
                break;
        }
    }

    CTempDir Dir;
    COdbcDsnPlan Plan;
    std::string Password;
    Names Expected;
    std::unique_ptr<CPostgresTestServer> Postgres;
    std::unique_ptr<CMariaDbTestServer> MariaDb;
};

TEST_P(OdbcTableCatalogTest, TheDatabasesTablesAndViewsAreListedWithoutItsCatalogs) {
    Names tables;
    const CResult listed = ListOdbcTables(Plan, Password, tables);
    ASSERT_TRUE(listed.Ok()) << EnglishText(listed.Sentence);
    std::sort(tables.begin(), tables.end());
    EXPECT_EQ(tables, Expected);
}

TEST_P(OdbcTableCatalogTest, AFailureIsSaidInTheDriversWords) {
    if (Plan.Family == OdbcDriverFamily::Sqlite)
        Plan.DatabaseFile = Dir.File("missing.db");
    else
        Password = "wrong";
    Names tables{"left over"};
    const CResult listed = ListOdbcTables(Plan, Password, tables);
    ASSERT_TRUE(listed.Failed());
    EXPECT_TRUE(tables.empty());
    const std::string said = EnglishText(listed.Sentence);
    const char* words = Plan.Family == OdbcDriverFamily::Sqlite ? "does not exist"
                        : Plan.Family == OdbcDriverFamily::Postgres
                            ? "password authentication failed"
                            : "Access denied";
    EXPECT_NE(said.find(words), std::string::npos) << said;
    EXPECT_EQ(said.rfind("The tables cannot be listed: ", 0), 0u) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, OdbcTableCatalogTest,
    ::testing::Values(CCatalogCase{"SQLite", OdbcDriverFamily::Sqlite, kSqliteDriverName},
                      CCatalogCase{"PostgreSQL", OdbcDriverFamily::Postgres, kPostgresDriverName},
                      CCatalogCase{"PostgreSQLAnsi", OdbcDriverFamily::Postgres,
                                   kPostgresAnsiDriverName},
                      CCatalogCase{"MariaDB", OdbcDriverFamily::MariaDb, kMariaDbDriverName}),
    [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
