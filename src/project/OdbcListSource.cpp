// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/OdbcListSource.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <regex>
#include <utility>
#include <vector>

#include "platform/FileContent.h"
#include "platform/FileReadReason.h"
#include "platform/OdbcConnection.h"
#include "platform/OdbcDrivers.h"
#include "platform/SecretStore.h"
#include "project/OdbcDriverFamily.h"
#include "project/OdbcDsnFile.h"
#include "project/OdbcDsnKeys.h"
#include "project/OdbcRefusedNames.h"
#include "project/OdbcSelectCheck.h"

namespace fs = std::filesystem;

namespace {

// A DSN file is a few lines; anything much larger is no DSN.
constexpr std::size_t kMaxDsnBytes = 1024 * 1024;

class COdbcListSource : public IListSource {
public:
    explicit COdbcListSource(std::vector<std::vector<std::string>> rows) : Rows(std::move(rows)) {}

    int RecordCount() const override { return static_cast<int>(Rows.size()); }
    CResult ReadValues(int index, std::vector<std::string>& values) const override {
        values = Rows[static_cast<std::size_t>(index)];
        return CResult::Success();
    }

private:
    std::vector<std::vector<std::string>> Rows;
};

// The database file a DATABASE= path names must be there: drivers of file databases would
// make an empty one instead.
bool DatabaseFileExists(const COdbcDsn& dsn, CCoreText& why) {
    const std::string database = dsn.Value("Database");
    std::error_code ec;
    if (!database.empty() && fs::path(database).is_absolute() && !fs::exists(database, ec)) {
        why = CCoreText(TextId::OdbcDatabaseFileMissing, database);
        return false;
    }
    return true;
}

// For a login the DSN holds no password for: the one the front end was given, else the one
// the secret service keeps for this source and user.
void AddPassword(COdbcDsn& dsn, const std::string& given) {
    if (!dsn.Has("UID") || dsn.Has("PWD") || dsn.Has("Password"))
        return;
    std::string password = given;
    if (password.empty() && !LookupListPassword(PasswordSource(dsn), dsn.Value("UID"), password))
        return;
    dsn.Keys.emplace_back("PWD", std::move(password));
}

// Overwritten before it is freed, as it may hold the password.
void Wipe(std::string& text) {
    volatile char* bytes = text.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        bytes[i] = 0;
}

// The connection string, wiped when it goes, with the DSN's own copies of the password.
struct CConnectionText {
    std::string Text;
    COdbcDsn& Dsn;
    ~CConnectionText() {
        Wipe(Text);
        for (auto& entry : Dsn.Keys)
            Wipe(entry.second);
    }
};

// Whether the DSN may be passed on as it is: its driver, its keys and its query.
bool IsHarmless(const COdbcDsn& dsn, OdbcDriverFamily& family, CCoreText& why) {
    std::string said;  // what the driver and query checks say, as they word it
    const auto refused = [&] {
        why = CCoreText::Plain(said);
        return false;
    };
    const std::vector<std::string> registered = RegisteredOdbcDrivers();
    if (!CheckDsnDriver(dsn, registered, said))
        return refused();
    if (dsn.Has("DSN") && !CheckDataSourceDriver(DsnDriverName(dsn), registered, said))
        return refused();
    family = DsnDriverFamily(dsn);
    if (!CheckDsnKeys(dsn, family, why))
        return false;
    if (!dsn.Query.empty() &&
        !(IsSingleSelect(dsn.Query, said) && CallsNoRefusedFunction(dsn.Query, said)))
        return refused();
    return true;
}

// Confirmed by approve when it reaches beyond the project's folder.
bool IsApproved(const COdbcDsn& dsn, const std::string& projectFolder, const CDsnApproval& approve,
                CCoreText& why) {
    const std::string reach = DsnReachDescription(dsn, projectFolder);
    if (reach.empty())
        return true;
    const std::string rows = dsn.Query.empty() ? "Table=" + dsn.Table : "Query=" + dsn.Query;
    if (approve && approve(reach, rows))
        return true;
    why = CCoreText(TextId::OdbcReachNotConfirmed, reach);
    return false;
}

// The statements that make the session read-only on the server itself (the connection's
// read-only mode is a hint most drivers ignore), after the client encoding that an ANSI
// driver's bytes are read in (PostgreSQL's; MariaDB's is asked for by AskForUtf8). MariaDB's START
// TRANSACTION READ ONLY refuses writes to tables outside transactions too (MyISAM), which a
// rollback would not undo.
std::vector<std::string> SessionStatements(OdbcDriverFamily family) {
    switch (family) {
        case OdbcDriverFamily::Sqlite:
            return {"PRAGMA query_only = 1"};
        case OdbcDriverFamily::Postgres:
            // One statement text, the first of the transaction: psqlODBC runs each later one
            // in a savepoint of its own, and a SET TRANSACTION there ends with it.
            return {"SET client_encoding TO 'UTF8'; SET TRANSACTION READ ONLY"};
        case OdbcDriverFamily::MariaDb:
            return {"START TRANSACTION READ ONLY"};
        case OdbcDriverFamily::Unknown:
            break;
    }
    return {};
}

// An ANSI MariaDB driver gives text in the connection's character set, which it refuses to
// have changed by a statement: the connection asks for UTF-8 in place of any the DSN names.
void AskForUtf8(COdbcDsn& dsn, OdbcDriverFamily family, bool narrow) {
    if (family != OdbcDriverFamily::MariaDb || !narrow)
        return;
    std::erase_if(dsn.Keys, [](const auto& entry) {
        std::string key = entry.first;
        for (char& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return key == "charset";
    });
    dsn.Keys.emplace_back("CHARSET", "utf8mb4");
}

// Table= as SQL: each part of schema.table quoted as an identifier by itself. False with why.
bool QuotedTable(COdbcConnection& database, const std::string& table, std::string& quoted,
                 CCoreText& why) {
    quoted.clear();
    for (std::size_t start = 0;;) {
        const std::size_t dot = table.find('.', start);
        const std::string part = table.substr(start, dot == std::string::npos ? dot : dot - start);
        std::string name;
        if (part.empty()) {
            why = CCoreText(TextId::OdbcTableNameEmptyPart, table);
            return false;
        }
        if (!database.QuoteIdentifier(part, name)) {
            why = CCoreText::Plain(database.Error());
            return false;
        }
        quoted += (quoted.empty() ? "" : ".") + name;
        if (dot == std::string::npos)
            return true;
        start = dot + 1;
    }
}

// Whether query has an ORDER BY (any letter case, any white space between the words).
bool NamesAnOrder(const std::string& query) {
    static const std::regex kOrderBy(R"(\border\s+by\b)", std::regex::icase);
    return std::regex_search(query, kOrderBy);
}

// The SELECT that reads table in an order that stays from run to run: by its primary key
// where the driver reports one, else by every column.
bool TableInStableOrder(COdbcConnection& database, const std::string& tableName, bool namesOnly,
                        std::string& sql, CCoreText& why) {
    std::string table;
    if (!QuotedTable(database, tableName, table, why))
        return false;
    sql = "SELECT * FROM " + table;
    if (namesOnly)
        return true;
    const std::size_t dot = tableName.rfind('.');
    const std::string schema = dot == std::string::npos ? "" : tableName.substr(0, dot);
    const std::string name = dot == std::string::npos ? tableName : tableName.substr(dot + 1);
    std::vector<std::string> order;
    if (!database.PrimaryKey(schema, name, order) || order.empty()) {
        COdbcRows names;
        if (!database.Query(sql, 0, names)) {
            why = CCoreText(TextId::OdbcQueryFailed, database.Error());
            return false;
        }
        order = std::move(names.Columns);
    }
    std::string by;
    for (const std::string& column : order) {
        std::string quoted;
        if (!database.QuoteIdentifier(column, quoted)) {
            why = CCoreText::Plain(database.Error());
            return false;
        }
        by += (by.empty() ? " ORDER BY " : ", ") + quoted;
    }
    sql += by;
    return true;
}

}  // namespace

CListLoad LoadOdbcList(const std::string& dsnPath, const std::string& password, bool namesOnly,
                       const std::string& projectFolder, const CDsnApproval& approve,
                       const CCancelWait& cancel) {
    std::string text;
    const FileReadError readError = ReadWholeFile(dsnPath, text, kMaxDsnBytes);
    if (readError != FileReadError::None)
        return CListLoad::Failure(ListReadError(dsnPath, FileReadReason(readError)));

    COdbcDsn dsn;
    if (CCoreText unparsed; !ParseOdbcDsn(text, dsn, unparsed))
        return CListLoad::Failure(ListReadError(dsnPath, unparsed));
    OdbcDriverFamily family = OdbcDriverFamily::Unknown;
    if (CCoreText harmful; !IsHarmless(dsn, family, harmful))
        return CListLoad::Failure(ListReadError(dsnPath, harmful));
    std::string why;
    if (NamesDatabaseFile(family)) {
        ResolveDatabasePath(dsn, fs::path(dsnPath).parent_path().string());
        if (CCoreText missing; !DatabaseFileExists(dsn, missing))
            return CListLoad::Failure(ListReadError(dsnPath, missing));
    }
    if (CCoreText refused; !IsApproved(dsn, projectFolder, approve, refused))
        return CListLoad::Failure(ListReadError(dsnPath, refused));
    AddPassword(dsn, password);
    const bool narrow = TakesTextAsBytes(family, DsnDriverName(dsn));
    AskForUtf8(dsn, family, narrow);
    CConnectionText connection{{}, dsn};
    if (!BuildConnectionString(dsn, connection.Text, why))
        return CListLoad::Failure(ListReadError(dsnPath, why));

    COdbcConnection database;
    database.SetTimeouts(std::chrono::seconds(dsn.ConnectTimeoutSeconds),
                         std::chrono::seconds(dsn.QueryTimeoutSeconds));
    database.SetTextCalls(narrow ? OdbcTextCalls::Narrow : OdbcTextCalls::Wide);
    database.SetCancel(cancel);
    // A cancel is the person's, not a fault of the source: said as such, whichever step it cut.
    const auto failure = [&](const CCoreText& reason) {
        if (!database.WasCancelled())
            return CListLoad::Failure(ListReadError(dsnPath, reason));
        CListLoad load;
        load.Result = CResult::Failure(ErrorKind::LocalFile, 0,
                                       CCoreText(TextId::ListLoadCancelled, dsnPath));
        return load;
    };
    if (!database.Connect(connection.Text))
        return failure(CCoreText(TextId::OdbcConnectionFailed, database.Error()));
    for (const std::string& statement : SessionStatements(family))
        if (!database.Execute(statement))
            return failure(CCoreText(TextId::OdbcNotReadOnly, database.Error()));
    std::string sql = dsn.Query;
    if (CCoreText unordered;
        sql.empty() && !TableInStableOrder(database, dsn.Table, namesOnly, sql, unordered))
        return failure(unordered);
    COdbcRows rows;
    if (!database.Query(sql, namesOnly ? 0 : static_cast<std::size_t>(kMaxRecords), rows))
        return failure(CCoreText(TextId::OdbcQueryFailed, database.Error()));

    CListLoad load;
    // The statuses are kept by record position; a query that fixes no order may give the
    // same rows in another order next time.
    if (!dsn.Query.empty() && !NamesAnOrder(dsn.Query))
        load.Notice = CCoreText(TextId::ListQueryUnordered, dsnPath);
    load.FieldNames = std::move(rows.Columns);
    load.Truncated = rows.MoreRows;
    if (!namesOnly)
        load.Source = std::make_unique<COdbcListSource>(std::move(rows.Rows));
    return load;
}
