// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>
#include <thread>

// Acts from a thread of its own while a session or a run waits, as a person pressing Pause
// does: action runs about every millisecond for as long as condition holds, until the scope
// ends. Only for what may be done from another thread (a cancel, a pause).
class CActWhile {
public:
    CActWhile(std::function<bool()> condition, std::function<void()> action);
    ~CActWhile();
    CActWhile(const CActWhile&) = delete;
    CActWhile& operator=(const CActWhile&) = delete;
    // How many times action ran.
    int Actions() const { return Count.load(); }

private:
    std::atomic<bool> Stopping{false};
    std::atomic<int> Count{0};
    std::thread Thread;
};
