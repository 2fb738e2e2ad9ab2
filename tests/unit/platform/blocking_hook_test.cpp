// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/BlockingHook.h"

namespace {

// A hook installed while another is in place (a second Send during a run) must hand the
// first one back, or the run would wait on without anyone pumping its events.
TEST(BlockingHookTest, ANestedHookPutsTheOuterOneBack) {
    int outerCalls = 0;
    int innerCalls = 0;
    BlockingHookFunction none = SetBlockingHook([&] {
        ++outerCalls;
        return false;
    });
    BlockingHookFunction outer = SetBlockingHook([&] {
        ++innerCalls;
        return false;
    });
    ASSERT_TRUE(outer);
    SetBlockingHook(std::move(outer));
    {
        CBlockingScope wait;
        EXPECT_FALSE(wait.PollCancelled());
    }
    EXPECT_EQ(outerCalls, 1);
    EXPECT_EQ(innerCalls, 0);
    SetBlockingHook(std::move(none));
}

}  // namespace

namespace {

// A run against a fast server never waits; the hook must still get its turn now and then.
TEST(BlockingHookTest, RunsWhenDueEvenThoughNothingWaits) {
    int calls = 0;
    BlockingHookFunction previous = SetBlockingHook([&] {
        ++calls;
        return false;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_FALSE(PollBlockingHookIfDue());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(PollBlockingHookIfDue());  // just ran: not due yet
    EXPECT_EQ(calls, 1);

    // A Pause that arrives while the hook runs cancels the call in progress.
    SetBlockingHook([&] {
        CancelBlockingCall();
        return false;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_TRUE(PollBlockingHookIfDue());
    SetBlockingHook(std::move(previous));
}

}  // namespace
