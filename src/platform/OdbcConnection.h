// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/CancelToken.h"

// What one query through ODBC gave: the result's column names and its rows, every value as
// UTF-8 text (NULL as the empty text).
struct COdbcRows {
    std::vector<std::string> Columns;
    std::vector<std::vector<std::string>> Rows;
    bool MoreRows = false;  // the result had rows beyond the ones asked for
};

struct COdbcCall;

// How text crosses the driver manager: through the wide calls as UTF-16, the way of Unicode
// drivers, or through the narrow calls as bytes, the way of ANSI drivers (the manager would
// turn wide text into the C locale's ASCII for them), read as UTF-8: whoever connects an ANSI
// driver sets its client encoding to UTF-8.
enum class OdbcTextCalls { Wide, Narrow };

// One connection to an ODBC data source (unixODBC), for reading only: it is asked to be
// read-only, and it runs in a transaction that is rolled back when the connection closes, so
// nothing a query does stays behind. Failures say what failed with the driver's own
// diagnostics.
//
// Values are fetched as the text calls say. A column whose wide fetch the driver refuses as a
// conversion it does not make (SQLSTATE 07006, as psqlODBC's ANSI driver does) is fetched as
// bytes from then on. Where a driver's length for a piece falls short of the text it wrote
// (MariaDB Connector/ODBC 3.1 with some values), the terminator it wrote marks the end.
//
// A value longer than a list value may be (ValueLimit.h) is read only to a little past that
// limit and kept so, which bounds a fetch's memory by the limit, not by the data.
//
// No call waits without a limit: connecting and logging in, and each query with the fetching of
// its rows, run on a thread of their own and are waited for at most their time limit (given to
// the driver too, for drivers that keep it). Past it the statement is cancelled, and a driver
// that stays blocked is left behind with the connection, which is then unusable. A cancel of
// the token the waits watch leaves the call behind at once, the same way.
class COdbcConnection {
public:
    using Seconds = std::chrono::seconds;

    COdbcConnection();
    ~COdbcConnection();
    COdbcConnection(const COdbcConnection&) = delete;
    COdbcConnection& operator=(const COdbcConnection&) = delete;

    // The limits for what follows; 30 s and 120 s unless set.
    void SetTimeouts(Seconds connect, Seconds query) {
        ConnectLimit = connect;
        QueryLimit = query;
    }
    // What cuts every wait that follows short: the person's Cancel. Nothing unless set.
    void SetCancel(const CCancelWait& cancel) { CancelWatch = cancel; }
    // Whether a call was left behind because of a cancel.
    bool WasCancelled() const { return Cancelled; }
    // How the calls that follow pass text; wide unless set. Set before Connect.
    void SetTextCalls(OdbcTextCalls calls) { TextCalls = calls; }
    // Connects without any dialogue. False with Error() set.
    bool Connect(const std::string& connectionString);
    // name quoted as an identifier with the data source's quote character, inner quotes
    // doubled. False (with Error() set) when the source quotes no identifiers and name is not
    // a plain one.
    bool QuoteIdentifier(const std::string& name, std::string& quoted);
    // Runs sql for its effect, such as a PRAGMA that sets the connection up. False with Error()
    // set.
    bool Execute(const std::string& sql);
    // Runs sql and fetches at most maxRows rows (none: only the column names). False with
    // Error() set.
    bool Query(const std::string& sql, std::size_t maxRows, COdbcRows& rows);
    // The columns of table's primary key in key order, as the driver reports them
    // (SQLPrimaryKeys; schema "" for the driver's default); none when it has none or the
    // driver reports none. False with Error() set when the driver refuses the call.
    bool PrimaryKey(const std::string& schema, const std::string& table,
                    std::vector<std::string>& columns);
    const std::string& Error() const { return LastError; }

private:
    struct CHandles;
    // Runs work on a thread of its own within limit; false with LastError set when it failed or
    // took too long (step names what it was doing, for the message).
    bool RunWithin(Seconds limit, const std::shared_ptr<COdbcCall>& call, const char* step);
    // Runs work on a statement of its own, made known for a cancel and given the query's time
    // limit, within that limit (see RunWithin). work is given the statement and whether the
    // driver takes narrow text.
    using StatementWork = std::function<bool(void* statement, bool narrow, std::string& error)>;
    bool RunStatement(const char* step, StatementWork work);
    // Leaves the call in progress to its thread, with the handles it uses.
    void Abandon(std::thread& worker);
    // False, with LastError saying the connection was cancelled at step.
    bool Cancel(const char* step);

    // False with LastError set once a call was left behind.
    bool Usable();

    // Shared with a call in progress, so a call left behind keeps what it uses.
    std::shared_ptr<CHandles> Handles;
    std::string LastError;
    CCancelWait CancelWatch{nullptr};
    bool Cancelled = false;
    Seconds ConnectLimit{30};
    Seconds QueryLimit{120};
    OdbcTextCalls TextCalls = OdbcTextCalls::Wide;
};
