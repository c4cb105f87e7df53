/*
 * Tests a main loop driven by hand. Posted tasks run only when RunPending or RunUntil is called,
 * and time moves only through Advance, so timer firings can be checked at exact millisecond
 * values.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/ManualMainLoop.h"

namespace {

TEST(ManualMainLoopTest, RunPendingRunsPostsInOrderIncludingNestedOnes) {
    platform::ManualMainLoop loop;
    std::vector<int> order;
    loop.Post([&] {
        order.push_back(1);
        // A task posted while RunPending runs is still run by that same call, after those queued
        // earlier, so the count is 3 and the order 1, 2, 3.
        loop.Post([&] { order.push_back(3); });
    });
    loop.Post([&] { order.push_back(2); });
    EXPECT_EQ(loop.RunPending(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(ManualMainLoopTest, TimersFireInDueOrderAndRepeat) {
    platform::ManualMainLoop loop;
    std::vector<std::string> fired;
    loop.StartTimer(0, 300, [&](std::uint32_t, std::uint64_t now) {
        fired.push_back("slow@" + std::to_string(now));
    });
    loop.StartTimer(0, 200, [&](std::uint32_t, std::uint64_t now) {
        fired.push_back("fast@" + std::to_string(now));
    });
    // Over 650 ms the 200 ms timer is due at 200, 400 and 600 and the 300 ms one at 300 and 600;
    // at 600, where both are due, slow comes before fast.
    loop.Advance(650);
    EXPECT_EQ(fired, (std::vector<std::string>{"fast@200", "slow@300", "fast@400", "slow@600",
                                               "fast@600"}));
    EXPECT_EQ(loop.NowMs(), 650u);
}

TEST(ManualMainLoopTest, RestartingATimerKeepsItsIdAndResetsItsDueTime) {
    platform::ManualMainLoop loop;
    int fired = 0;
    // Id 0 makes a new timer and returns its id; passing that id back restarts the same timer.
    const auto id = loop.StartTimer(0, 100, [&](std::uint32_t, std::uint64_t) { ++fired; });
    loop.Advance(90);
    EXPECT_EQ(loop.StartTimer(id, 100, [&](std::uint32_t, std::uint64_t) { ++fired; }), id);
    // The due time was reset at 90, so nothing fires by 180; it fires at 190, 100 ms after the
    // restart.
    loop.Advance(90);
    EXPECT_EQ(fired, 0);
    loop.Advance(10);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(loop.RunningTimerCount(), 1u);
}

TEST(ManualMainLoopTest, ATimerMayStopItselfFromItsCallback) {
    platform::ManualMainLoop loop;
    int fired = 0;
    loop.StartTimer(0, 10, [&](std::uint32_t id, std::uint64_t) {
        ++fired;
        // Stopping from inside its own callback takes effect at once, so over 100 ms it fires only
        // once and no timer is left running.
        loop.StopTimer(id);
    });
    loop.Advance(100);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(loop.RunningTimerCount(), 0u);
}

TEST(ManualMainLoopTest, RunUntilWaitsForWorkOfOtherThreads) {
    platform::ManualMainLoop loop;
    bool done = false;
    // The task is posted from another thread; RunUntil must wait for it, run it and return true
    // once done holds.
    std::thread worker([&] { loop.Post([&] { done = true; }); });
    EXPECT_TRUE(loop.RunUntil([&] { return done; }));
    worker.join();
}

}  // namespace
