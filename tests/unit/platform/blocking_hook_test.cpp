// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>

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
    // Time passes by the test's word, not by sleeping.
    auto now = std::chrono::steady_clock::now();
    BlockingHookClock realClock = SetBlockingHookClock([&now] { return now; });
    int calls = 0;
    BlockingHookFunction previous = SetBlockingHook([&] {
        ++calls;
        return false;
    });
    now += std::chrono::milliseconds(120);
    EXPECT_FALSE(PollBlockingHookIfDue());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(PollBlockingHookIfDue());  // just ran: not due yet
    EXPECT_EQ(calls, 1);

    // A Pause that arrives while the hook runs cancels the call in progress.
    SetBlockingHook([&] {
        CancelBlockingCall();
        return false;
    });
    now += std::chrono::milliseconds(99);
    EXPECT_FALSE(PollBlockingHookIfDue()) << "not due before a tenth of a second";
    now += std::chrono::milliseconds(21);
    EXPECT_TRUE(PollBlockingHookIfDue());
    SetBlockingHook(std::move(previous));
    SetBlockingHookClock(std::move(realClock));
}

}  // namespace
