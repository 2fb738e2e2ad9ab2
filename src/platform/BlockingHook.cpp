#include "platform/BlockingHook.h"

#include <atomic>
#include <utility>

namespace {

BlockingHookFunction& InstalledHook() {
    static BlockingHookFunction hook;
    return hook;
}

// Both flags are touched from a signal handler (Ctrl-C), so they must be lock-free atomics.
std::atomic<bool> CallBlocked{false};
std::atomic<bool> CancelPending{false};
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

void SetBlockingHook(BlockingHookFunction hook) {
    InstalledHook() = std::move(hook);
}

void CancelBlockingCall() {
    if (CallBlocked.load())
        CancelPending.store(true);
}

bool IsBlocking() {
    return CallBlocked.load();
}

CBlockingScope::CBlockingScope() {
    CancelPending.store(false);
    CallBlocked.store(true);
}

CBlockingScope::~CBlockingScope() {
    CallBlocked.store(false);
    CancelPending.store(false);
}

bool CBlockingScope::PollCancelled() {
    if (CancelPending.load())
        return true;
    BlockingHookFunction& hook = InstalledHook();
    if (hook && hook())
        CancelPending.store(true);
    return CancelPending.load();
}
