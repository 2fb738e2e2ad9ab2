// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

// Where the time limits of the socket waits are read from. Null (the default) is
// steady_clock; a test gives its own to move time on instead of sleeping through a limit.
class IWaitClock {
public:
    virtual std::chrono::steady_clock::time_point Now() const = 0;

protected:
    ~IWaitClock() = default;
};

inline std::chrono::steady_clock::time_point WaitClockNow(const IWaitClock* clock) {
    return clock ? clock->Now() : std::chrono::steady_clock::now();
}
