// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

// What cuts the waits of one send run or test mail short: the window's Pause, the command
// line's Ctrl-C. A cancel ends the waits in progress when it comes, and every wait that begins
// before its run has taken note of it (Acknowledge): a cancel that comes between two waits
// still cuts the next one. Once noted, waits run as usual, so a run that stops can still settle
// what went out and say goodbye. Lock-free, so that a signal handler may cancel.
class CCancelToken {
public:
    void Cancel() { Cancels.fetch_add(1); }
    // How many cancels came so far; a wait compares it with the count at its start.
    unsigned Count() const { return Cancels.load(); }
    // The cancels so far are acted on: later waits run as usual.
    void Acknowledge() { Acknowledged.store(Cancels.load()); }
    // A cancel came that was not acted on yet.
    bool Pending() const { return Cancels.load() != Acknowledged.load(); }

private:
    std::atomic<unsigned> Cancels{0};
    std::atomic<unsigned> Acknowledged{0};
};

static_assert(std::atomic<unsigned>::is_always_lock_free, "a signal handler cancels");

// One wait's view of a token (null: nothing cancels it): cancelled once the token is
// cancelled after the wait began, or while a cancel is pending.
class CCancelWait {
public:
    explicit CCancelWait(const CCancelToken* token)
        : Token(token), CountAtStart(token ? token->Count() : 0) {}
    bool Cancelled() const {
        return Token && (Token->Count() != CountAtStart || Token->Pending());
    }

private:
    const CCancelToken* Token;
    unsigned CountAtStart;
};
