// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/WaitClock.h"

// A clock for the socket waits that stands still until it is moved on, so a test spends no
// real time on a time limit. It counts how often it was read: whoever moves it can wait until
// the waiting side has looked at the time again, which it does while it waits for more.
class CManualClock final : public IWaitClock {
public:
    std::chrono::steady_clock::time_point Now() const override {
        std::lock_guard guard(Lock);
        ++Reads;
        Read.notify_all();
        return Current;
    }
    void Advance(std::chrono::milliseconds by) {
        std::lock_guard guard(Lock);
        Current += by;
    }
    unsigned Readings() const {
        std::lock_guard guard(Lock);
        return Reads;
    }
    // Waits until the clock has been read more than readings times; false when stop said so
    // first.
    bool AwaitReadingAfter(unsigned readings, const std::function<bool()>& stop) const {
        std::unique_lock guard(Lock);
        while (Reads <= readings) {
            if (stop())
                return false;
            Read.wait_for(guard, std::chrono::milliseconds(10));
        }
        return true;
    }

private:
    mutable std::mutex Lock;
    mutable std::condition_variable Read;
    mutable unsigned Reads = 0;
    std::chrono::steady_clock::time_point Current{std::chrono::hours(1)};
};
