// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/OdbcDsnKeys.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <string_view>
#include <vector>

namespace {

// One setting of a driver, by its name and the other name it may be given by.
struct CSetting {
    std::string_view Name;
    std::string_view Alias = {};
};

constexpr CSetting kGenericKeys[] = {{"Driver"}, {"DSN"}, {"UID"}, {"PWD"}};

// libsqliteodbc. Not LoadExt= (loads libraries), TraceFile= (writes a file) nor JournalMode=
// (spliced into a PRAGMA, and changes the database file).
constexpr CSetting kSqliteKeys[] = {
    {"Database"},  {"Timeout"}, {"ReadOnly"},  {"StepAPI"},    {"NoTXN"},
    {"NoWCHAR"},   {"NoCreat"}, {"LongNames"}, {"ShortNames"}, {"SyncPragma"},
    {"FKSupport"}, {"OEMCP"},   {"BigInt"},    {"JDConv"},     {"Description"},
};

// psqlODBC. Not ConnSettings= (SQL run on connecting), Pqopt= (libpq options, files among
// them), Debug= and CommLog= (log files), nor the two-letter abbreviations, which stand for
// those as well.
constexpr CSetting kPostgresKeys[] = {
    {"Servername", "Server"},
    {"Port"},
    {"Database"},
    {"Username", "UID"},
    {"Password", "PWD"},
    {"SSLmode"},
    {"Description"},
    {"ReadOnly"},
    {"Fetch"},
    {"UniqueIndex"},
    {"UnknownSizes"},
    {"UseDeclareFetch"},
    {"TextAsLongVarchar"},
    {"UnknownsAsLongVarchar"},
    {"BoolsAsChar"},
    {"MaxVarcharSize"},
    {"MaxLongVarcharSize"},
    {"BI"},
    {"ByteaAsLongVarBinary"},
    {"LowerCaseIdentifier"},
    {"KeepaliveTime"},
    {"KeepaliveInterval"},
    {"NumericAs"},
    {"OptionalErrors"},
    {"IgnoreTimeout"},
};

// MariaDB Connector/ODBC and MySQL Connector/ODBC. Not INITSTMT= (SQL run on connecting),
// PLUGIN_DIR= and DFLT_AUTH= (client plugins, which are libraries), OPTION= (flags that allow
// several statements and local files), the option-file keys, SOCKET=, SAVEFILE= nor the SSL key
// and certificate files.
constexpr CSetting kMariaDbKeys[] = {
    {"Server", "Servername"},
    {"Port"},
    {"Database", "DB"},
    {"User", "UID"},
    {"Password", "PWD"},
    {"SSLMODE"},
    {"SSLVERIFY"},
    {"FORCETLS"},
    {"TLSVERSION"},
    {"Charset"},
    {"Description"},
    {"CONN_TIMEOUT"},
    {"READ_TIMEOUT", "READTIMEOUT"},
    {"WRITE_TIMEOUT", "WRITETIMEOUT"},
    {"NO_PROMPT"},
};

bool SameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::span<const CSetting> FamilyKeys(OdbcDriverFamily family) {
    switch (family) {
        case OdbcDriverFamily::Sqlite:
            return kSqliteKeys;
        case OdbcDriverFamily::Postgres:
            return kPostgresKeys;
        case OdbcDriverFamily::MariaDb:
            return kMariaDbKeys;
        case OdbcDriverFamily::Unknown:
            break;
    }
    return {};
}

// The setting key names for this family, by its first name; "" when it names none.
std::string_view SettingOf(const std::string& key, OdbcDriverFamily family) {
    for (const std::span<const CSetting> keys :
         {FamilyKeys(family), std::span<const CSetting>(kGenericKeys)})
        for (const CSetting& setting : keys)
            if (SameKey(setting.Name, key) ||
                (!setting.Alias.empty() && SameKey(setting.Alias, key)))
                return setting.Name;
    return "";
}

// libsqliteodbc splices SyncPragma= into a PRAGMA: a plain word cannot end it.
bool IsPlainWord(const std::string& value) {
    return std::all_of(value.begin(), value.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

}  // namespace

bool CheckDsnKeys(const COdbcDsn& dsn, OdbcDriverFamily family, CCoreText& why) {
    std::vector<std::pair<std::string_view, std::string>> seen;  // setting, key as written
    for (const auto& [key, value] : dsn.Keys) {
        const std::string_view setting = SettingOf(key, family);
        if (setting.empty()) {
            why = CCoreText(TextId::DsnKeyNotPassedOn, key, DriverFamilyName(family));
            return false;
        }
        const auto before = std::find_if(seen.begin(), seen.end(),
                                         [&](const auto& entry) { return entry.first == setting; });
        if (before != seen.end()) {
            why = SameKey(before->second, key)
                      ? CCoreText(TextId::DsnKeyTwice, key)
                      : CCoreText(TextId::DsnKeysSameSetting, before->second, key);
            return false;
        }
        seen.emplace_back(setting, key);
        if (family == OdbcDriverFamily::Sqlite && SameKey(setting, "SyncPragma") &&
            !IsPlainWord(value)) {
            why = CCoreText(TextId::DsnValueNotPlainWord, key);
            return false;
        }
    }
    return true;
}
