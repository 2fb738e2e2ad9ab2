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
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Utf16Text.h"
#include "platform/ValueLimit.h"

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC's SQLWCHAR is 16 bits");

namespace {

// The buffer for the pieces of a value: room for four times the longest column's size, within
// these bounds. MariaDB Connector/ODBC 3.1 writes some values (those holding a U+00D8) whole only
// into a buffer of at least twice their size; into a smaller one it writes them short of their
// end and says nothing.
constexpr std::size_t kMinChunkChars = 4096;
constexpr std::size_t kMaxChunkChars = std::size_t{1} << 18;

SQLWCHAR* Wide(std::u16string& text) {
    return reinterpret_cast<SQLWCHAR*>(text.data());
}

std::string Narrow(const SQLWCHAR* text, std::size_t length) {
    return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

std::string FromBytes(const char* text, std::size_t length) {
    const std::string_view bytes(text, length);
    // Diagnostics of a driver in some other encoding still come through, faults replaced.
    return IsWellFormedUtf8(bytes) ? std::string(bytes) : Utf16ToUtf8(Utf8ToUtf16(bytes));
}

// Every diagnostic record of handle as "message (SQLSTATE)", joined by "; ". narrow: asked
// through the narrow call, for an ANSI driver.
std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle, bool narrow = false) {
    std::string text;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        std::string message, state;
        if (narrow) {
            SQLCHAR stateBytes[6] = {};
            SQLCHAR bytes[2048] = {};
            if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, record, stateBytes, &native, bytes,
                                             static_cast<SQLSMALLINT>(std::size(bytes)), &length)))
                break;
            const std::size_t shown = std::min<std::size_t>(length, std::size(bytes) - 1);
            message = FromBytes(reinterpret_cast<const char*>(bytes), shown);
            state = FromBytes(reinterpret_cast<const char*>(stateBytes), 5);
        } else {
            SQLWCHAR stateWide[6] = {};
            SQLWCHAR wide[2048] = {};
            if (!SQL_SUCCEEDED(SQLGetDiagRecW(type, handle, record, stateWide, &native, wide,
                                              static_cast<SQLSMALLINT>(std::size(wide)), &length)))
                break;
            message = Narrow(wide, std::min<std::size_t>(length, std::size(wide) - 1));
            state = Narrow(stateWide, 5);
        }
        if (!text.empty())
            text += "; ";
        text += message + " (" + state + ")";
    }
    return text.empty() ? "no diagnostic given" : text;
}

// Whether one of the statement's diagnostic records has this SQLSTATE.
bool HasState(SQLHSTMT stmt, const char* wanted) {
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(
                SQLGetDiagRecW(SQL_HANDLE_STMT, stmt, record, state, &native, nullptr, 0, &length)))
            return false;
        if (Narrow(state, 5) == wanted)
            return true;
    }
}

SQLRETURN ExecDirect(SQLHSTMT stmt, const std::string& sql, bool narrow) {
    if (narrow) {
        std::string bytes = sql;
        return SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(bytes.data()), SQL_NTS);
    }
    std::u16string wide = Utf8ToUtf16(sql);
    return SQLExecDirectW(stmt, Wide(wide), SQL_NTS);
}

}  // namespace

// After a cancelled statement, how long a driver gets to give up before it is left behind.
constexpr std::chrono::seconds kCancelGrace{3};
// How often a wait looks at its cancel.
constexpr std::chrono::milliseconds kCancelSlice{50};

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

bool FetchRows(SQLHSTMT stmt, const std::string& sql, std::size_t maxRows, bool narrow,
               COdbcRows& rows, std::string& error);
bool FetchResult(SQLHSTMT stmt, std::size_t maxRows, bool narrow, COdbcRows& rows,
                 std::string& error);

}  // namespace

COdbcConnection::COdbcConnection() : Handles(std::make_shared<CHandles>()) {}

namespace {

// The threads that call into a driver. At the program's end those still running (calls left
// behind) get a moment to return before the drivers' own ends run under them.
class CDriverThreads {
public:
    static CDriverThreads& All() {
        // Never destroyed, so a thread that returns later still finds it.
        static CDriverThreads* const threads = [] {
            auto* made = new CDriverThreads;
            std::atexit([] { All().AwaitEnd(); });
            return made;
        }();
        return *threads;
    }

    // Runs work on a thread of its own, counted while it runs (what work holds included).
    template <class Work>
    std::thread Start(Work work) {
        {
            const std::lock_guard hold(Lock);
            ++Running;
        }
        return std::thread([this, work = std::move(work)]() mutable {
            {
                Work run = std::move(work);
                run();
            }
            const std::lock_guard hold(Lock);
            --Running;
            Ended.notify_all();
        });
    }

private:
    void AwaitEnd() {
        std::unique_lock hold(Lock);
        Ended.wait_for(hold, kExitGrace, [this] { return Running == 0; });
    }

    static constexpr std::chrono::seconds kExitGrace{2};
    std::mutex Lock;
    std::condition_variable Ended;
    int Running = 0;
};

// A driver may block in its cancel as well (one that sends it to the unanswering server): it
// cancels on a thread of its own.
void CancelAside(const std::shared_ptr<COdbcCall>& call) {
    CDriverThreads::All().Start([call] { call->Cancel(); }).detach();
}

}  // namespace

void COdbcConnection::Abandon(std::thread& worker) {
    worker.detach();
    // The call keeps the handles until the driver returns; this connection is done.
    Handles.reset();
}

bool COdbcConnection::RunWithin(Seconds limit, const std::shared_ptr<COdbcCall>& call,
                                const char* step) {
    std::thread worker = CDriverThreads::All().Start([call] {
        std::string error;
        const bool ok = call->Work(*call, error);
        // What the work holds (a connection string, say) goes now, even when nobody waits.
        call->Work = nullptr;
        const std::lock_guard hold(call->EndLock);
        call->Ok = ok;
        call->Error = std::move(error);
        call->Finished = true;
        call->Ended.notify_all();
    });
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::unique_lock hold(call->EndLock);
    // In slices, so that a cancel is seen soon after it comes.
    while (!call->Ended.wait_for(hold, kCancelSlice, [&] { return call->Finished; })) {
        if (CancelWatch.Cancelled()) {
            hold.unlock();
            CancelAside(call);
            Abandon(worker);
            return Cancel(step);
        }
        if (std::chrono::steady_clock::now() < deadline)
            continue;
        hold.unlock();
        CancelAside(call);
        hold.lock();
        if (!call->Ended.wait_for(hold, kCancelGrace, [&] { return call->Finished; })) {
            hold.unlock();
            Abandon(worker);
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
        break;
    }
    hold.unlock();
    worker.join();
    if (!call->Ok)
        LastError = call->Error;
    return call->Ok;
}

COdbcConnection::~COdbcConnection() = default;

bool COdbcConnection::Cancel(const char* step) {
    Cancelled = true;
    LastError = std::string("the connection to the data source was cancelled (") + step + ")";
    return false;
}

bool COdbcConnection::Usable() {
    // A cancel that came between calls stops the next one before it starts.
    if (CancelWatch.Cancelled())
        return Cancel("before the next call");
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
    const bool narrow = TextCalls == OdbcTextCalls::Narrow;
    call->Work = [handles = Handles, narrow, bytes = narrow ? connectionString : std::string(),
                  wide = narrow ? std::u16string() : Utf8ToUtf16(connectionString)](
                     COdbcCall&, std::string& error) mutable {
        const SQLRETURN r =
            narrow
                ? SQLDriverConnect(handles->Dbc, nullptr, reinterpret_cast<SQLCHAR*>(bytes.data()),
                                   SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)
                : SQLDriverConnectW(handles->Dbc, nullptr, Wide(wide), SQL_NTS, nullptr, 0, nullptr,
                                    SQL_DRIVER_NOPROMPT);
        // The connection string may hold a password: it does not outlive the call.
        std::fill(wide.begin(), wide.end(), u'\0');
        std::fill(bytes.begin(), bytes.end(), '\0');
        if (!SQL_SUCCEEDED(r)) {
            error = Diagnostics(SQL_HANDLE_DBC, handles->Dbc, narrow);
            return false;
        }
        handles->Connected = true;
        SQLSetConnectAttrW(handles->Dbc, SQL_ATTR_AUTOCOMMIT,
                           reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
        return true;
    };
    return RunWithin(ConnectLimit, call, "connecting and logging in");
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

bool COdbcConnection::RunStatement(const char* step, StatementWork work) {
    if (!Usable())
        return false;
    auto call = std::make_shared<COdbcCall>();
    call->Work = [handles = Handles, limit = QueryLimit, work = std::move(work),
                  narrow = TextCalls == OdbcTextCalls::Narrow](COdbcCall& self,
                                                               std::string& error) {
        CStatement statement(handles->Dbc);
        if (statement.Get() == SQL_NULL_HSTMT) {
            error = Diagnostics(SQL_HANDLE_DBC, handles->Dbc);
            return false;
        }
        CPublished published(self, statement.Get(), limit);
        return work(statement.Get(), narrow, error);
    };
    return RunWithin(QueryLimit, call, step);
}

bool COdbcConnection::Execute(const std::string& sql) {
    return RunStatement("running a statement",
                        [sql](void* statement, bool narrow, std::string& error) {
                            const SQLRETURN r = ExecDirect(statement, sql, narrow);
                            if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA) {
                                error = Diagnostics(SQL_HANDLE_STMT, statement, narrow);
                                return false;
                            }
                            return true;
                        });
}

bool COdbcConnection::Query(const std::string& sql, std::size_t maxRows, COdbcRows& rows) {
    rows = {};
    auto result = std::make_shared<COdbcRows>();
    if (!RunStatement("running the query and reading its rows",
                      [sql, maxRows, result](void* statement, bool narrow, std::string& error) {
                          return FetchRows(statement, sql, maxRows, narrow, *result, error);
                      }))
        return false;
    rows = std::move(*result);
    return true;
}

bool COdbcConnection::PrimaryKey(const std::string& schema, const std::string& table,
                                 std::vector<std::string>& columns) {
    columns.clear();
    auto result = std::make_shared<COdbcRows>();
    const auto ask = [schema, table, result](void* statement, bool narrow, std::string& error) {
        // No schema given: the driver's default search, as the table's own name is found.
        std::u16string wideSchema = Utf8ToUtf16(schema), wideTable = Utf8ToUtf16(table);
        std::string bytesSchema = schema, bytesTable = table;
        const SQLSMALLINT schemaLength = schema.empty() ? 0 : SQL_NTS;
        const SQLRETURN r =
            narrow ? SQLPrimaryKeys(
                         statement, nullptr, 0,
                         schema.empty() ? nullptr : reinterpret_cast<SQLCHAR*>(bytesSchema.data()),
                         schemaLength, reinterpret_cast<SQLCHAR*>(bytesTable.data()), SQL_NTS)
                   : SQLPrimaryKeysW(statement, nullptr, 0,
                                     schema.empty() ? nullptr : Wide(wideSchema), schemaLength,
                                     Wide(wideTable), SQL_NTS);
        if (!SQL_SUCCEEDED(r)) {
            error = Diagnostics(SQL_HANDLE_STMT, statement, narrow);
            return false;
        }
        return FetchResult(statement, 256, narrow, *result, error);
    };
    if (!RunStatement("asking for the table's primary key", ask))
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

// The length of the piece SQLGetData wrote into buffer, given as indicator, when it was not cut.
// buffer was all NULs before the call, so a NUL the driver did not write is not mistaken for
// its terminator: a length that falls short of it is the driver's fault, and the terminator
// is trusted over it.
template <typename Unit>
std::size_t PieceLength(const std::vector<Unit>& buffer, SQLLEN indicator) {
    const std::size_t last = buffer.size() - 1;
    std::size_t length =
        std::min(last, static_cast<std::size_t>(std::max<SQLLEN>(indicator, 0)) / sizeof(Unit));
    while (length < last && buffer[length] != Unit{})
        ++length;
    return length;
}

// Reads the value of column into value, as cType in pieces through buffer, which is all NULs
// before and after. NULL gives the empty text. A value of more than kKeptValueBytes units is
// read no further: the rest of it is left with the driver. SQL_SUCCESS, or the failing return
// with its diagnostics on stmt.
template <typename Unit>
SQLRETURN ReadValue(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType,
                    std::vector<Unit>& buffer, std::basic_string<Unit>& value) {
    for (;;) {
        if (value.size() > kKeptValueBytes) {
            value.resize(kKeptValueBytes + 1);
            return SQL_SUCCESS;
        }
        SQLLEN indicator = 0;
        const SQLRETURN r =
            SQLGetData(stmt, column, cType, buffer.data(),
                       static_cast<SQLLEN>(buffer.size() * sizeof(Unit)), &indicator);
        if (r == SQL_NO_DATA || (SQL_SUCCEEDED(r) && indicator == SQL_NULL_DATA))
            return SQL_SUCCESS;
        if (!SQL_SUCCEEDED(r))
            return r;
        // Each piece but the last fills the buffer less its terminating NUL.
        const bool cut = r == SQL_SUCCESS_WITH_INFO &&
                         (indicator == SQL_NO_TOTAL ||
                          static_cast<std::size_t>(indicator) / sizeof(Unit) >= buffer.size() ||
                          HasState(stmt, "01004"));
        const std::size_t length = cut ? buffer.size() - 1 : PieceLength(buffer, indicator);
        value.append(buffer.data(), length);
        std::fill_n(buffer.begin(), std::min(buffer.size(), length + 1), Unit{});
        if (!cut)
            return SQL_SUCCESS;
    }
}

// Buffers for the pieces of values, wide and narrow, all NULs between reads; each made when it
// is first needed.
class CPieceBuffers {
public:
    explicit CPieceBuffers(std::size_t chars) : Chars(chars) {}
    std::vector<char16_t>& Wide() {
        if (WideBuffer.empty())
            WideBuffer.resize(Chars);
        return WideBuffer;
    }
    std::vector<char>& Bytes() {
        if (ByteBuffer.empty())
            ByteBuffer.resize(Chars * sizeof(char16_t));
        return ByteBuffer;
    }

private:
    std::size_t Chars;
    std::vector<char16_t> WideBuffer;
    std::vector<char> ByteBuffer;
};

// The value of column as UTF-8. narrow: it is fetched as bytes, set when the driver refuses a
// wide fetch. False with error.
bool ReadText(SQLHSTMT stmt, SQLUSMALLINT column, bool& narrow, CPieceBuffers& buffers,
              std::string& text, std::string& error) {
    if (!narrow) {
        std::u16string wide;
        const SQLRETURN r = ReadValue(stmt, column, SQL_C_WCHAR, buffers.Wide(), wide);
        if (SQL_SUCCEEDED(r)) {
            text = Utf16ToUtf8(wide);
            // A value read no further is over the limit; what is kept of it stays bounded.
            if (text.size() > kKeptValueBytes + 1)
                text.resize(kKeptValueBytes + 1);
            return true;
        }
        if (!wide.empty() || !HasState(stmt, "07006")) {
            error = Diagnostics(SQL_HANDLE_STMT, stmt);
            return false;
        }
        narrow = true;
    }
    text.clear();
    if (!SQL_SUCCEEDED(ReadValue(stmt, column, SQL_C_CHAR, buffers.Bytes(), text))) {
        error = Diagnostics(SQL_HANDLE_STMT, stmt, true);
        return false;
    }
    // A value read no further may end inside a character: its last one is not checked.
    std::size_t whole = text.size();
    if (whole > kKeptValueBytes) {
        --whole;
        while (whole > 0 && (static_cast<unsigned char>(text[whole]) & 0xC0) == 0x80)
            --whole;
    }
    if (!IsWellFormedUtf8(std::string_view(text).substr(0, whole))) {
        error = "the driver gave the text of column " + std::to_string(column) +
                " in an encoding other than UTF-8";
        return false;
    }
    return true;
}

// The name and size of column, through the narrow or the wide call. False with error.
bool DescribeColumn(SQLHSTMT stmt, SQLUSMALLINT column, bool narrow, std::string& name,
                    SQLULEN& size, std::string& error) {
    SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
    for (std::size_t room = 256;; room = static_cast<std::size_t>(length) + 1) {
        std::u16string wide(narrow ? 0 : room, u'\0');
        std::string bytes(narrow ? room : 0, '\0');
        const SQLRETURN r =
            narrow ? SQLDescribeCol(stmt, column, reinterpret_cast<SQLCHAR*>(bytes.data()),
                                    static_cast<SQLSMALLINT>(room), &length, &type, &size, &digits,
                                    &nullable)
                   : SQLDescribeColW(stmt, column, Wide(wide), static_cast<SQLSMALLINT>(room),
                                     &length, &type, &size, &digits, &nullable);
        if (!SQL_SUCCEEDED(r)) {
            error = Diagnostics(SQL_HANDLE_STMT, stmt, narrow);
            return false;
        }
        if (static_cast<std::size_t>(length) < room) {
            const auto shown = static_cast<std::size_t>(length);
            name = narrow ? FromBytes(bytes.data(), shown)
                          : Narrow(reinterpret_cast<const SQLWCHAR*>(wide.data()), shown);
            return true;
        }
    }
}

bool FetchRows(SQLHSTMT stmt, const std::string& sql, std::size_t maxRows, bool narrow,
               COdbcRows& rows, std::string& error) {
    if (!SQL_SUCCEEDED(ExecDirect(stmt, sql, narrow))) {
        error = Diagnostics(SQL_HANDLE_STMT, stmt, narrow);
        return false;
    }
    return FetchResult(stmt, maxRows, narrow, rows, error);
}

bool FetchResult(SQLHSTMT stmt, std::size_t maxRows, bool narrow, COdbcRows& rows,
                 std::string& error) {
    SQLSMALLINT columns = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(stmt, &columns))) {
        error = Diagnostics(SQL_HANDLE_STMT, stmt, narrow);
        return false;
    }
    if (columns <= 0) {
        error = "the statement gives no result";
        return false;
    }
    std::size_t chunkChars = kMinChunkChars;
    for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columns); ++c) {
        std::string name;
        SQLULEN size = 0;
        if (!DescribeColumn(stmt, c, narrow, name, size, error))
            return false;
        rows.Columns.push_back(std::move(name));
        if (size < kMaxChunkChars / 4)
            chunkChars = std::max<std::size_t>(chunkChars, 4 * (size + 1));
        else
            chunkChars = kMaxChunkChars;
    }

    if (maxRows == 0)
        return true;
    // Per column: whether it is fetched as bytes.
    std::vector<char> narrowColumns(rows.Columns.size(), narrow ? 1 : 0);
    CPieceBuffers buffers(chunkChars);
    for (;;) {
        const SQLRETURN fetched = SQLFetch(stmt);
        if (fetched == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(fetched)) {
            error = Diagnostics(SQL_HANDLE_STMT, stmt, narrow);
            return false;
        }
        if (rows.Rows.size() >= maxRows) {
            rows.MoreRows = true;
            break;
        }
        std::vector<std::string> row(rows.Columns.size());
        for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columns); ++c) {
            bool columnNarrow = narrowColumns[c - 1] != 0;
            if (!ReadText(stmt, c, columnNarrow, buffers, row[c - 1], error)) {
                error = "column \"" + rows.Columns[c - 1] + "\" of row " +
                        std::to_string(rows.Rows.size() + 1) + " cannot be read: " + error;
                return false;
            }
            narrowColumns[c - 1] = columnNarrow ? 1 : 0;
        }
        rows.Rows.push_back(std::move(row));
    }
    return true;
}

}  // namespace
