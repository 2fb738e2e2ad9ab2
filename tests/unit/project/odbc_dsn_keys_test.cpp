// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "project/OdbcDriverFamily.h"
#include "project/OdbcDsnKeys.h"

namespace {

using KeyList = std::vector<std::pair<std::string, std::string>>;

// The checks made on an ODBC data source's driver and keys: which family a driver belongs to,
// whether it is registered, and which keys that family may be given. The family has to be known
// before the keys are judged, since the same key can pass for one family and be refused for
// another. This helper builds the data source straight from a key list, without the file parser,
// keeping the order and any repeated keys. Refusals are recognised by a part of their message, so
// a change of wording there shows up here.
COdbcDsn DsnWith(KeyList keys) {
    COdbcDsn dsn;
    dsn.Keys = std::move(keys);
    dsn.Table = "contacts";
    return dsn;
}

// The folder in front of the library does not matter, and the driver's name is what decides in the
// rows where the library is empty. MySQL's own driver counts as the MariaDb family. A library of
// no known family, such as libtdsodbc.so, gives Unknown.
TEST(OdbcDriverFamilyTest, TheLibraryDecidesAndTheNameTellsWhenTheLibraryDoesNot) {
    const struct {
        const char* Library;
        const char* Name;
        OdbcDriverFamily Family;
    } cases[] = {
        {"libsqlite3odbc.so", "SQLite3", OdbcDriverFamily::Sqlite},
        {"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so", "Tavrolin Test",
         OdbcDriverFamily::Sqlite},
        {"psqlodbcw.so", "PostgreSQL Unicode", OdbcDriverFamily::Postgres},
        {"/usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so", "PG", OdbcDriverFamily::Postgres},
        {"libmaodbc.so", "MariaDB Unicode", OdbcDriverFamily::MariaDb},
        {"libmyodbc8w.so", "MySQL ODBC 8.0 Unicode Driver", OdbcDriverFamily::MariaDb},
        {"", "PostgreSQL ANSI", OdbcDriverFamily::Postgres},
        {"", "MariaDB Unicode", OdbcDriverFamily::MariaDb},
        {"", "SQLite3", OdbcDriverFamily::Sqlite},
        // What is loaded counts, not what it is called.
        {"psqlodbcw.so", "SQLite3", OdbcDriverFamily::Postgres},
        {"libtdsodbc.so", "FreeTDS", OdbcDriverFamily::Unknown},
        {"", "", OdbcDriverFamily::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DriverFamilyOf(c.Library, c.Name), c.Family) << c.Library << " " << c.Name;
}

// Names are compared without regard to case, but a library's path or file name is refused even
// when it is the one behind a registered driver. A data source without a Driver= key has nothing
// to check here and passes.
TEST(OdbcDriverFamilyTest, OnlyARegisteredDriverNameIsTaken) {
    const std::vector<std::string> registered{"SQLite3", "PostgreSQL Unicode"};
    // Repeated Driver keys are all looked at: with SQLite3 first and ./evil.so second, the refusal
    // names the second. Stopping at the first match would let the other one through to the
    // connection.
    const struct {
        KeyList Keys;
        const char* Said;  // "" when taken
    } cases[] = {
        {{{"Driver", "SQLite3"}}, ""},
        {{{"DRIVER", "postgresql unicode"}}, ""},
        {{{"DSN", "Contacts"}}, ""},
        {{}, ""},
        {{{"Driver", "./evil.so"}},
         "the driver \"./evil.so\" is not one registered with ODBC (registered: SQLite3, "
         "PostgreSQL Unicode)"},
        {{{"Driver", "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"}}, "is not one registered"},
        {{{"Driver", "libsqlite3odbc.so"}}, "\"libsqlite3odbc.so\" is not one registered"},
        {{{"Driver", "SQLite3/../../evil.so"}}, "is not one registered"},
        {{{"Driver", "SQLite3"}, {"driver", "./evil.so"}}, "\"./evil.so\" is not one registered"},
        {{{"Driver", "SQLite3"}, {"DSN", "Contacts"}}, "both a Driver= and a DSN="},
    };
    for (const auto& c : cases) {
        std::string why;
        const bool taken = CheckDsnDriver(DsnWith(c.Keys), registered, why);
        EXPECT_EQ(taken, *c.Said == '\0') << why;
        // For a taken row Said is "", which is found at position 0 of any string, so this line
        // really tests the refused rows only.
        EXPECT_NE(why.find(c.Said), std::string::npos) << why;
    }
    std::string why;
    // With an empty list even a well-known name is refused, and the message says so instead of
    // showing an empty pair of brackets.
    EXPECT_FALSE(CheckDsnDriver(DsnWith({{"Driver", "SQLite3"}}), {}, why));
    EXPECT_NE(why.find("(none is registered)"), std::string::npos) << why;
}

// The package hint follows from the family the missing driver's name points to: both the MariaDB
// and the MySQL names lead to odbc-mariadb. "Oracle 21" belongs to no known family, so its message
// ends after the list of registered drivers.
TEST(OdbcDriverFamilyTest, ADriverNotRegisteredIsSaidNotInstalledWithItsPackage) {
    const std::vector<std::string> registered{"PostgreSQL Unicode", "Other"};
    const struct {
        const char* Driver;
        std::string Said;
    } cases[] = {
        {"SQLite3",
         "the ODBC driver 'SQLite3' is not installed (registered drivers: PostgreSQL Unicode, "
         "Other); install libsqliteodbc"},
        {"PostgreSQL ANSI",
         "'PostgreSQL ANSI' is not installed (registered drivers: "
         "PostgreSQL Unicode, Other); install odbc-postgresql"},
        {"MariaDB Unicode", "; install odbc-mariadb"},
        {"MySQL ODBC 8.0 Unicode Driver", "; install odbc-mariadb"},
        {"Oracle 21",
         "'Oracle 21' is not installed (registered drivers: PostgreSQL Unicode, "
         "Other)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Driver);
        std::string why;
        EXPECT_FALSE(CheckDsnDriver(DsnWith({{"Driver", c.Driver}}), registered, why));
        EXPECT_NE(why.find(c.Said), std::string::npos) << why;
        // The first and last "install" lie apart only if the word occurs twice: once inside "not
        // installed" and once in the hint. For "Oracle 21" both searches find the same place,
        // which shows that no hint was added.
        EXPECT_EQ(why.find("install") != why.rfind("install"), std::string(c.Driver) != "Oracle 21")
            << why;
        std::string fromOdbcIni;
        EXPECT_FALSE(CheckDataSourceDriver(c.Driver, registered, fromOdbcIni));
        // A driver named in odbc.ini gets the same message, word for word, as one named in the
        // DSN. A change to one wording has to be made for both.
        EXPECT_EQ(fromOdbcIni, why);
    }
    std::string why;
    // odbc.ini may name a library file; that is the user's own setting.
    EXPECT_TRUE(
        CheckDataSourceDriver("/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so", registered, why));
    // A plain name is still matched against the registered ones, again in any case.
    EXPECT_TRUE(CheckDataSourceDriver("postgresql unicode", registered, why));
}

// "ansi" has to stand as a word of its own, in any case; brackets and blanks end a word. "Transit"
// and "Romansinger" both contain the four letters inside a longer word, so a plain substring
// search would wrongly report them.
TEST(OdbcDriverFamilyTest, AnAnsiDriverIsKnownByTheWordInItsName) {
    const struct {
        const char* Name;
        bool Ansi;
    } cases[] = {
        {"PostgreSQL ANSI", true},
        {"MariaDB ANSI", true},
        {"ansi", true},
        {"Driver (ANSI) 2", true},
        {"PostgreSQL Unicode", false},
        {"Transit", false},
        {"Romansinger", false},
        {"SQLite3", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAnsiDriverName(c.Name), c.Ansi) << c.Name;
}

// A key is judged for the family at hand: LoadExt is refused for Postgres as well as for Sqlite,
// and even Database and Server are refused when the family is Unknown. The spelling's case makes
// no difference, so "loadext" fares like "LoadExt".
TEST(OdbcDsnKeysTest, KeysThatLoadCodeRunSqlOrWriteFilesAreRefusedByName) {
    const struct {
        OdbcDriverFamily Family;
        const char* Key;
        const char* Value;
    } cases[] = {
        {OdbcDriverFamily::Sqlite, "LoadExt", "./evil.so"},
        {OdbcDriverFamily::Sqlite, "loadext", "./evil.so"},
        {OdbcDriverFamily::Sqlite, "TraceFile", "/tmp/trace"},
        {OdbcDriverFamily::Sqlite, "JournalMode", "WAL"},
        {OdbcDriverFamily::Sqlite, "Trace", "Yes"},
        {OdbcDriverFamily::Sqlite, "Setup", "./evil.so"},
        {OdbcDriverFamily::Sqlite, "SAVEFILE", "/tmp/x.dsn"},
        {OdbcDriverFamily::Sqlite, "FILEDSN", "/tmp/other.dsn"},
        {OdbcDriverFamily::Sqlite, "DMConnAttr", "[105]=\\'/tmp/trace\\'"},
        {OdbcDriverFamily::Postgres, "ConnSettings", "COPY x TO PROGRAM 'id'"},
        {OdbcDriverFamily::Postgres, "A6", "SET x=1"},
        {OdbcDriverFamily::Postgres, "Debug", "1"},
        {OdbcDriverFamily::Postgres, "CommLog", "1"},
        {OdbcDriverFamily::Postgres, "Logdir", "/tmp"},
        {OdbcDriverFamily::Postgres, "Pqopt", "sslkey=/home/ann/.ssh/id"},
        {OdbcDriverFamily::Postgres, "TraceFile", "/tmp/trace"},
        {OdbcDriverFamily::Postgres, "LoadExt", "./evil.so"},
        {OdbcDriverFamily::MariaDb, "INITSTMT", "SELECT 1"},
        {OdbcDriverFamily::MariaDb, "PLUGIN_DIR", "."},
        {OdbcDriverFamily::MariaDb, "DFLT_AUTH", "evil"},
        {OdbcDriverFamily::MariaDb, "OPTION", "67108864"},
        {OdbcDriverFamily::MariaDb, "USE_MYCNF", "1"},
        {OdbcDriverFamily::MariaDb, "READ_DEFAULT_FILE", "./my.cnf"},
        {OdbcDriverFamily::MariaDb, "SslKey", "/home/ann/key.pem"},
        {OdbcDriverFamily::MariaDb, "SOCKET", "/tmp/x.sock"},
        {OdbcDriverFamily::MariaDb, "TraceFile", "/tmp/trace"},
        {OdbcDriverFamily::Unknown, "Database", "x"},
        {OdbcDriverFamily::Unknown, "Server", "db.example"},
    };
    for (const auto& c : cases) {
        CCoreText why;
        // Driver=X stands first in each list and has to pass this check, since the message must
        // name the key from the row. Whether a driver X exists is left to CheckDsnDriver.
        EXPECT_FALSE(CheckDsnKeys(DsnWith({{"Driver", "X"}, {c.Key, c.Value}}), c.Family, why))
            << c.Key;
        // The message repeats the key as the DSN spells it, so "loadext" is reported in lower case
        // and can be found in the file. It also names the family that would have received it.
        EXPECT_NE(EnglishText(why).find("the key " + std::string(c.Key) +
                                        "=, which Tavrolin does not pass on to " +
                                        EnglishText(DriverFamilyName(c.Family))),
                  std::string::npos)
            << why;
    }
}

// Each list is checked as a whole, so one key wrongly refused fails its row, and the printed
// reason tells which. The rows also cover other names for a setting, such as Username, DB and PWD,
// and a lower-case "database". For an Unknown family the row holds just a source name and a login.
TEST(OdbcDsnKeysTest, EachFamilysHarmlessKeysPass) {
    const struct {
        OdbcDriverFamily Family;
        KeyList Keys;
    } cases[] = {
        {OdbcDriverFamily::Sqlite,
         {{"Driver", "SQLite3"},
          {"database", "/p/c.db"},
          {"Timeout", "2000"},
          {"StepAPI", "1"},
          {"NoWCHAR", "0"},
          {"LongNames", "1"},
          {"BigInt", "1"},
          {"JDConv", "0"},
          {"SyncPragma", "NORMAL"},
          {"NoTXN", "1"},
          {"ShortNames", "0"},
          {"FKSupport", "1"},
          {"OEMCP", "0"},
          {"NoCreat", "1"},
          {"ReadOnly", "1"}}},
        {OdbcDriverFamily::Postgres,
         {{"Driver", "PostgreSQL Unicode"},
          {"Servername", "db.example"},
          {"Port", "5432"},
          {"Database", "contacts"},
          {"Username", "ann"},
          {"Password", "x"},
          {"SSLmode", "require"},
          {"ReadOnly", "1"}}},
        {OdbcDriverFamily::MariaDb,
         {{"Driver", "MariaDB Unicode"},
          {"Server", "db.example"},
          {"Port", "3306"},
          {"DB", "contacts"},
          {"User", "ann"},
          {"PWD", "x"},
          {"SSLVERIFY", "1"},
          {"CONN_TIMEOUT", "5"}}},
        {OdbcDriverFamily::Unknown, {{"DSN", "Contacts"}, {"UID", "ann"}, {"PWD", "x"}}},
    };
    for (const auto& c : cases) {
        CCoreText why;
        EXPECT_TRUE(CheckDsnKeys(DsnWith(c.Keys), c.Family, why)) << why;
    }
}

// Two keys clash when they name the same setting, not just when they are spelled alike. For
// Postgres, Servername and Server are one setting, as are UID and Username; for MariaDb, Database
// and DB are.
TEST(OdbcDsnKeysTest, ASettingNamedTwiceIsRefusedAsTheDriverMightTakeEither) {
    const struct {
        OdbcDriverFamily Family;
        KeyList Keys;
        // If only the case differs, the message gives the later spelling and "twice", as in
        // DATABASE=. If the names differ, it gives both in the order of the file.
        const char* Said;
    } cases[] = {
        {OdbcDriverFamily::Sqlite,
         {{"Database", "/p/c.db"}, {"DATABASE", "/etc/x.db"}},
         "the key DATABASE= twice"},
        {OdbcDriverFamily::Postgres,
         {{"Servername", "a.example"}, {"Server", "b.example"}},
         "both Servername= and Server="},
        {OdbcDriverFamily::Postgres,
         {{"UID", "ann"}, {"Username", "bob"}},
         "both UID= and Username="},
        {OdbcDriverFamily::MariaDb, {{"Database", "a"}, {"DB", "b"}}, "both Database= and DB="},
        {OdbcDriverFamily::Unknown, {{"DSN", "a"}, {"dsn", "b"}}, "the key dsn= twice"},
    };
    for (const auto& c : cases) {
        CCoreText why;
        EXPECT_FALSE(CheckDsnKeys(DsnWith(c.Keys), c.Family, why));
        EXPECT_NE(EnglishText(why).find(c.Said), std::string::npos) << why;
    }
}

TEST(OdbcDsnKeysTest, SqliteSyncPragmaIsAPlainWordAsTheDriverSplicesItIntoSql) {
    CCoreText why;
    // Lower case is accepted here, and the upper-case NORMAL passes in the family test above.
    EXPECT_TRUE(CheckDsnKeys(DsnWith({{"SyncPragma", "off"}}), OdbcDriverFamily::Sqlite, why));
    EXPECT_FALSE(
        CheckDsnKeys(DsnWith({{"SyncPragma", "0;VACUUM"}}), OdbcDriverFamily::Sqlite, why));
    EXPECT_NE(EnglishText(why).find("SyncPragma= is not a plain word"), std::string::npos) << why;
}

}  // namespace
