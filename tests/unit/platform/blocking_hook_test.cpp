#include <gtest/gtest.h>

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
