// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OdbcConnection.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/Utf16Text.h"

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC's SQLWCHAR is 16 bits");

namespace {

constexpr std::size_t kChunkChars = 4096;

SQLWCHAR* Wide(std::u16string& text) {
    return reinterpret_cast<SQLWCHAR*>(text.data());
}

std::string Narrow(const SQLWCHAR* text, std::size_t length) {
    return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

// Every diagnostic record of handle as "message (SQLSTATE)", joined by "; ".
std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
    std::string text;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[2048] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN r = SQLGetDiagRecW(type, handle, record, state, &native, message,
                                           static_cast<SQLSMALLINT>(std::size(message)), &length);
        if (!SQL_SUCCEEDED(r))
            break;
        const std::size_t shown = std::min<std::size_t>(length, std::size(message) - 1);
        if (!text.empty())
            text += "; ";
        text += Narrow(message, shown) + " (" + Narrow(state, 5) + ")";
    }
    return text.empty() ? "no diagnostic given" : text;
}

}  // namespace

// After a cancelled statement, how long a driver gets to give up before it is left behind.
constexpr std::chrono::seconds kCancelGrace{3};

struct COdbcConnection::CHandles {
    SQLHENV Env = SQL_NULL_HENV;
    SQLHDBC Dbc = SQL_NULL_HDBC;
    bool Connected = false;

    ~CHandles() {
        if (Connected) {
            SQLEndTran(SQL_HANDLE_DBC, Dbc, SQL_ROLLBACK);
            SQLDisconnect(Dbc);
        }
        if (Dbc != SQL_NULL_HDBC)
            SQLFreeHandle(SQL_HANDLE_DBC, Dbc);
        if (Env != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, Env);
    }
};

// A statement handle freed with its scope.
class CStatement {
public:
    explicit CStatement(SQLHDBC dbc) {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &Handle)))
            Handle = SQL_NULL_HSTMT;
    }
    ~CStatement() {
        if (Handle != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, Handle);
    }
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;
    SQLHSTMT Get() const { return Handle; }

private:
    SQLHSTMT Handle = SQL_NULL_HSTMT;
};

// One call into the driver, run on a thread of its own. The caller waits for Finished; the
// statement in progress is published so that the caller may cancel it from its own thread.
struct COdbcCall {
    std::function<bool(COdbcCall&, std::string& error)> Work;

    std::mutex EndLock;
    std::condition_variable Ended;
    bool Finished = false;
    bool Ok = false;
    std::string Error;

    std::mutex StatementLock;
    SQLHSTMT Statement = SQL_NULL_HSTMT;

    void Publish(SQLHSTMT statement) {
        const std::lock_guard hold(StatementLock);
        Statement = statement;
    }
    void Cancel() {
        const std::lock_guard hold(StatementLock);
        if (Statement != SQL_NULL_HSTMT)
            SQLCancel(Statement);
    }
};

namespace {

std::string InWords(std::chrono::seconds limit) {
    return std::to_string(limit.count()) + " s";
}

// A statement made known to the call for its scope, so the waiting thread may cancel it, with
// the driver's own query time limit set where the driver keeps one.
class CPublished {
public:
    CPublished(COdbcCall& call, SQLHSTMT statement, std::chrono::seconds limit) : Call(call) {
        SQLSetStmtAttrW(statement, SQL_ATTR_QUERY_TIMEOUT,
                        reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(limit.count())), 0);
        Call.Publish(statement);
    }
    ~CPublished() { Call.Publish(SQL_NULL_HSTMT); }
    CPublished(const CPublished&) = delete;
    CPublished& operator=(const CPublished&) = delete;

private:
    COdbcCall& Call;
};

bool FetchRows(SQLHSTMT stmt, const std::string& sql, std::size_t maxRows, COdbcRows& rows,
               std::string& error);
bool FetchResult(SQLHSTMT stmt, std::size_t maxRows, COdbcRows& rows, std::string& error);

}  // namespace

COdbcConnection::COdbcConnection() : Handles(std::make_shared<CHandles>()) {}

bool COdbcConnection::RunWithin(Seconds limit, const std::shared_ptr<COdbcCall>& call,
                                const char* step) {
    std::thread worker([call] {
        std::string error;
        const bool ok = call->Work(*call, error);
        const std::lock_guard hold(call->EndLock);
        call->Ok = ok;
        call->Error = std::move(error);
        call->Finished = true;
        call->Ended.notify_all();
    });
    std::unique_lock hold(call->EndLock);
    if (!call->Ended.wait_for(hold, limit, [&] { return call->Finished; })) {
        hold.unlock();
        // A driver may block in its cancel as well (one that sends it to the unanswering
        // server): it cancels on a thread of its own.
        std::thread([call] { call->Cancel(); }).detach();
        hold.lock();
        if (!call->Ended.wait_for(hold, kCancelGrace, [&] { return call->Finished; })) {
            hold.unlock();
            worker.detach();
            // The call keeps the handles until the driver returns; this connection is done.
            Handles.reset();
            LastError =
                "the data source did not answer within " + InWords(limit) + " (" + step + ")";
            return false;
        }
        if (!call->Ok) {
            hold.unlock();
            worker.join();
            LastError = "the data source did not answer within " + InWords(limit) + " (" + step +
                        "): " + call->Error;
            return false;
        }
    }
    hold.unlock();
    worker.join();
    if (!call->Ok)
        LastError = call->Error;
    return call->Ok;
}

COdbcConnection::~COdbcConnection() = default;

bool COdbcConnection::Usable() {
    if (Handles)
        return true;
    LastError = "the connection to the data source was given up, as it did not answer";
    return false;
}

bool COdbcConnection::Connect(const std::string& connectionString) {
    if (!Usable())
        return false;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &Handles->Env)) ||
        !SQL_SUCCEEDED(SQLSetEnvAttr(Handles->Env, SQL_ATTR_ODBC_VERSION,
                                     reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)) ||
        !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, Handles->Env, &Handles->Dbc))) {
        LastError = "the ODBC driver manager could not be set up";
        return false;
    }
    // Asked for; drivers that cannot open read-only ignore it.
    SQLSetConnectAttrW(Handles->Dbc, SQL_ATTR_ACCESS_MODE,
                       reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    // The driver's own limits, where it keeps them; the wait below holds either way.
    const auto seconds = static_cast<SQLULEN>(ConnectLimit.count());
    SQLSetConnectAttrW(Handles->Dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(seconds),
                       0);
    SQLSetConnectAttrW(Handles->Dbc, SQL_ATTR_CONNECTION_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(QueryLimit.count())), 0);
    auto call = std::make_shared<COdbcCall>();
    call->Work = [handles = Handles, wide = Utf8ToUtf16(connectionString)](
                     COdbcCall&, std::string& error) mutable {
        const SQLRETURN r = SQLDriverConnectW(handles->Dbc, nullptr, Wide(wide), SQL_NTS, nullptr,
                                              0, nullptr, SQL_DRIVER_NOPROMPT);
        // The connection string may hold a password: it does not outlive the call.
        std::fill(wide.begin(), wide.end(), u'\0');
        if (!SQL_SUCCEEDED(r)) {
            error = Diagnostics(SQL_HANDLE_DBC, handles->Dbc);
            return false;
        }
        handles->Connected = true;
        SQLSetConnectAttrW(handles->Dbc, SQL_ATTR_AUTOCOMMIT,
                           reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
        return true;
    };
    const bool connected = RunWithin(ConnectLimit, call, "connecting and logging in");
    call->Work = nullptr;  // its copy of the connection string goes now
    return connected;
}

bool COdbcConnection::QuoteIdentifier(const std::string& name, std::string& quoted) {
    if (!Usable())
        return false;
    SQLWCHAR quote[8] = {};
    SQLSMALLINT length = 0;
    std::string mark = "\"";
    if (SQL_SUCCEEDED(
            SQLGetInfoW(Handles->Dbc, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &length)))
        mark = Narrow(quote, static_cast<std::size_t>(length) / sizeof(SQLWCHAR));
    if (mark.empty() || mark == " ") {
        const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   c == '_';
        });
        if (!plain) {
            LastError = "the data source cannot quote the table name \"" + name + "\"";
            return false;
        }
        quoted = name;
        return true;
    }
    quoted = mark;
    for (std::size_t i = 0; i < name.size();) {
        if (name.compare(i, mark.size(), mark) == 0) {
            quoted += mark + mark;
            i += mark.size();
        } else {
            quoted += name[i++];
        }
    }
    quoted += mark;
    return true;
}

bool COdbcConnection::Execute(const std::string& sql) {
    if (!Usable())
        return false;
    auto call = std::make_shared<COdbcCall>();
    call->Work = [handles = Handles, sql, limit = QueryLimit](COdbcCall& self, std::string& error) {
        CStatement statement(handles->Dbc);
        if (statement.Get() == SQL_NULL_HSTMT) {
            error = Diagnostics(SQL_HANDLE_DBC, handles->Dbc);
            return false;
        }
        CPublished published(self, statement.Get(), limit);
        std::u16string wide = Utf8ToUtf16(sql);
        const SQLRETURN r = SQLExecDirectW(statement.Get(), Wide(wide), SQL_NTS);
        if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA) {
            error = Diagnostics(SQL_HANDLE_STMT, statement.Get());
            return false;
        }
        return true;
    };
    return RunWithin(QueryLimit, call, "running a statement");
}

bool COdbcConnection::Query(const std::string& sql, std::size_t maxRows, COdbcRows& rows) {
    rows = {};
    if (!Usable())
        return false;
    auto call = std::make_shared<COdbcCall>();
    auto result = std::make_shared<COdbcRows>();
    call->Work = [handles = Handles, sql, maxRows, result, limit = QueryLimit](COdbcCall& self,
                                                                               std::string& error) {
        CStatement statement(handles->Dbc);
        if (statement.Get() == SQL_NULL_HSTMT) {
            error = Diagnostics(SQL_HANDLE_DBC, handles->Dbc);
            return false;
        }
        CPublished published(self, statement.Get(), limit);
        return FetchRows(statement.Get(), sql, maxRows, *result, error);
    };
    if (!RunWithin(QueryLimit, call, "running the query and reading its rows"))
        return false;
    rows = std::move(*result);
    return true;
}

bool COdbcConnection::PrimaryKey(const std::string& table, std::vector<std::string>& columns) {
    columns.clear();
    if (!Usable())
        return false;
    auto call = std::make_shared<COdbcCall>();
    auto result = std::make_shared<COdbcRows>();
    call->Work = [handles = Handles, table, result, limit = QueryLimit](COdbcCall& self,
                                                                        std::string& error) {
        CStatement statement(handles->Dbc);
        if (statement.Get() == SQL_NULL_HSTMT) {
            error = Diagnostics(SQL_HANDLE_DBC, handles->Dbc);
            return false;
        }
        CPublished published(self, statement.Get(), limit);
        std::u16string wide = Utf8ToUtf16(table);
        if (!SQL_SUCCEEDED(
                SQLPrimaryKeysW(statement.Get(), nullptr, 0, nullptr, 0, Wide(wide), SQL_NTS))) {
            error = Diagnostics(SQL_HANDLE_STMT, statement.Get());
            return false;
        }
        return FetchResult(statement.Get(), 256, *result, error);
    };
    if (!RunWithin(QueryLimit, call, "asking for the table's primary key"))
        return false;
    // COLUMN_NAME and KEY_SEQ, the fourth and fifth columns of the result, in key order.
    std::vector<std::pair<long, std::string>> keyed;
    for (const std::vector<std::string>& row : result->Rows)
        if (row.size() >= 5 && !row[3].empty())
            keyed.emplace_back(std::strtol(row[4].c_str(), nullptr, 10), row[3]);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [sequence, name] : keyed)
        columns.push_back(std::move(name));
    return true;
}

namespace {

bool FetchRows(SQLHSTMT stmt, const std::string& sql, std::size_t maxRows, COdbcRows& rows,
               std::string& error) {
    std::u16string wide = Utf8ToUtf16(sql);
    if (!SQL_SUCCEEDED(SQLExecDirectW(stmt, Wide(wide), SQL_NTS))) {
        error = Diagnostics(SQL_HANDLE_STMT, stmt);
        return false;
    }
    return FetchResult(stmt, maxRows, rows, error);
}

bool FetchResult(SQLHSTMT stmt, std::size_t maxRows, COdbcRows& rows, std::string& error) {
    SQLSMALLINT columns = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(stmt, &columns))) {
        error = Diagnostics(SQL_HANDLE_STMT, stmt);
        return false;
    }
    if (columns <= 0) {
        error = "the statement gives no result";
        return false;
    }
    for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columns); ++c) {
        std::u16string name(256, u'\0');
        SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        for (;;) {
            if (!SQL_SUCCEEDED(SQLDescribeColW(stmt, c, Wide(name),
                                               static_cast<SQLSMALLINT>(name.size()), &length,
                                               &type, &size, &digits, &nullable))) {
                error = Diagnostics(SQL_HANDLE_STMT, stmt);
                return false;
            }
            if (static_cast<std::size_t>(length) < name.size())
                break;
            name.resize(static_cast<std::size_t>(length) + 1);
        }
        rows.Columns.push_back(Narrow(reinterpret_cast<const SQLWCHAR*>(name.data()),
                                      static_cast<std::size_t>(length)));
    }

    if (maxRows == 0)
        return true;
    std::vector<SQLWCHAR> chunk(kChunkChars);
    for (;;) {
        const SQLRETURN fetched = SQLFetch(stmt);
        if (fetched == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(fetched)) {
            error = Diagnostics(SQL_HANDLE_STMT, stmt);
            return false;
        }
        if (rows.Rows.size() >= maxRows) {
            rows.MoreRows = true;
            break;
        }
        std::vector<std::string> row;
        row.reserve(rows.Columns.size());
        for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columns); ++c) {
            std::u16string value;
            // Long values come in pieces; each piece but the last fills the buffer less its
            // terminating NUL.
            for (;;) {
                SQLLEN indicator = 0;
                const SQLRETURN r =
                    SQLGetData(stmt, c, SQL_C_WCHAR, chunk.data(),
                               static_cast<SQLLEN>(chunk.size() * sizeof(SQLWCHAR)), &indicator);
                if (r == SQL_NO_DATA || indicator == SQL_NULL_DATA)
                    break;
                if (!SQL_SUCCEEDED(r)) {
                    error = Diagnostics(SQL_HANDLE_STMT, stmt);
                    return false;
                }
                const bool cut =
                    r == SQL_SUCCESS_WITH_INFO &&
                    (indicator == SQL_NO_TOTAL ||
                     static_cast<std::size_t>(indicator) / sizeof(SQLWCHAR) >= chunk.size());
                const std::size_t chars =
                    cut ? chunk.size() - 1
                        : std::min(chunk.size() - 1,
                                   static_cast<std::size_t>(std::max<SQLLEN>(indicator, 0)) /
                                       sizeof(SQLWCHAR));
                value.append(reinterpret_cast<const char16_t*>(chunk.data()), chars);
                if (!cut)
                    break;
            }
            row.push_back(Utf16ToUtf8(value));
        }
        rows.Rows.push_back(std::move(row));
    }
    return true;
}

}  // namespace
