// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>

// Socket calls of the send run block, but never in one long system call: they wait in short
// slices and call the installed hook between slices. The GUI processes its queued events in
// the hook; the command line checks its Ctrl-C flag. A hook that returns true, or a call of
// CancelBlockingCall() from inside the hook, makes the blocked call fail with 10004.
using BlockingHookFunction = std::function<bool()>;

// Installs hook (an empty function removes it) and returns the one it replaces, so a nested
// installer can put that one back.
BlockingHookFunction SetBlockingHook(BlockingHookFunction hook);
// Cancels the call that is blocked now; harmless when none is.
void CancelBlockingCall();
bool IsBlocking();

// What tells PollBlockingHookIfDue the time: steady_clock unless a test installs its own.
// Returns the one it replaces; an empty function puts steady_clock back.
using BlockingHookClock = std::function<std::chrono::steady_clock::time_point()>;
BlockingHookClock SetBlockingHookClock(BlockingHookClock clock);

// Runs the hook once when it has not run for a tenth of a second, although nothing waits:
// against a fast server a run may never block, and the window must still repaint and take
// Pause. True when the call in progress is to be cancelled.
bool PollBlockingHookIfDue();

// While one lives, the waits go on through a cancel: the hook still runs, and the cancel is kept
// for the call after the scope. For the reply to the end of a message's text, which says
// whether the server took the mail: cutting that wait short would leave the record's fate
// unknown and send it twice.
class CUncancellableScope {
public:
    CUncancellableScope();
    ~CUncancellableScope();
    CUncancellableScope(const CUncancellableScope&) = delete;
    CUncancellableScope& operator=(const CUncancellableScope&) = delete;
};

// Used by the socket layer: wraps one blocking wait.
class CBlockingScope {
public:
    CBlockingScope();
    ~CBlockingScope();
    CBlockingScope(const CBlockingScope&) = delete;
    CBlockingScope& operator=(const CBlockingScope&) = delete;
    // Runs the hook once; true when the blocked call is to be cancelled.
    bool PollCancelled();
};
