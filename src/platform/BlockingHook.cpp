// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/BlockingHook.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

namespace {

BlockingHookFunction& InstalledHook() {
    static BlockingHookFunction hook;
    return hook;
}

// The hook runs on the thread that installed it (the user interface's); a wait on another
// thread (a connection being made beside it) only heeds a cancel.
std::thread::id& HookThread() {
    static std::thread::id thread;
    return thread;
}

// Both are touched from a signal handler (Ctrl-C), so they must be lock-free atomics. The
// depth counts waits, since a hook may itself run one.
std::atomic<int> BlockedDepth{0};
std::atomic<bool> CancelPending{false};
std::atomic<int> UncancellableDepth{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// When the hook last ran; only the user-interface thread runs it.
std::chrono::steady_clock::time_point LastPoll;
constexpr std::chrono::milliseconds kPollInterval{100};

BlockingHookClock& InstalledClock() {
    static BlockingHookClock clock;
    return clock;
}

std::chrono::steady_clock::time_point Now() {
    return InstalledClock() ? InstalledClock()() : std::chrono::steady_clock::now();
}

}  // namespace

BlockingHookClock SetBlockingHookClock(BlockingHookClock clock) {
    BlockingHookClock previous = std::move(InstalledClock());
    InstalledClock() = std::move(clock);
    return previous;
}

BlockingHookFunction SetBlockingHook(BlockingHookFunction hook) {
    BlockingHookFunction previous = std::move(InstalledHook());
    InstalledHook() = std::move(hook);
    HookThread() = std::this_thread::get_id();
    return previous;
}

void CancelBlockingCall() {
    if (BlockedDepth.load() > 0)
        CancelPending.store(true);
}

bool IsBlocking() {
    return BlockedDepth.load() > 0;
}

CUncancellableScope::CUncancellableScope() {
    UncancellableDepth.fetch_add(1);
}

CUncancellableScope::~CUncancellableScope() {
    UncancellableDepth.fetch_sub(1);
}

CBlockingScope::CBlockingScope() {
    if (BlockedDepth.load() == 0)
        CancelPending.store(false);
    BlockedDepth.fetch_add(1);
}

CBlockingScope::~CBlockingScope() {
    if (BlockedDepth.fetch_sub(1) == 1)
        CancelPending.store(false);
}

bool PollBlockingHookIfDue() {
    if (!InstalledHook() || std::this_thread::get_id() != HookThread() ||
        Now() - LastPoll < kPollInterval)
        return false;
    CBlockingScope scope;
    return scope.PollCancelled();
}

bool CBlockingScope::PollCancelled() {
    const bool cancellable = UncancellableDepth.load() == 0;
    if (CancelPending.load() && cancellable)
        return true;
    if (std::this_thread::get_id() != HookThread())
        return false;
    LastPoll = Now();
    BlockingHookFunction hook = InstalledHook();  // a copy: the hook may replace itself
    if (hook && hook())
        CancelPending.store(true);
    return CancelPending.load() && cancellable;
}
