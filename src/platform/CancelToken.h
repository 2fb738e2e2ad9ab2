// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

// What cuts the waits of one send run or test mail short: the window's Pause, the command
// line's Ctrl-C. A cancel ends the waits in progress when it comes; a wait that begins after
// it runs as usual, so a run that stops can still settle what went out and say goodbye.
// Lock-free, so that a signal handler may cancel.
class CCancelToken {
public:
    void Cancel() { Cancels.fetch_add(1); }
    // How many cancels came so far; a wait compares it with the count at its start.
    unsigned Count() const { return Cancels.load(); }

private:
    std::atomic<unsigned> Cancels{0};
};

static_assert(std::atomic<unsigned>::is_always_lock_free, "a signal handler cancels");

// One wait's view of a token (null: nothing cancels it): cancelled once the token is
// cancelled after the wait began.
class CCancelWait {
public:
    explicit CCancelWait(const CCancelToken* token)
        : Token(token), CountAtStart(token ? token->Count() : 0) {}
    bool Cancelled() const { return Token && Token->Count() != CountAtStart; }

private:
    const CCancelToken* Token;
    unsigned CountAtStart;
};
