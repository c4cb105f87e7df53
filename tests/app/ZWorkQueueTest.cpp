/*
 * Runs ZWorkQueue against Collector, a handler that records each item's code and thread and can
 * keep one item in hand until released. Items are posted only between Start and Stop and handled
 * in posting order on a worker thread. Stop waits for the item in hand and drops those still
 * waiting, and a stopped queue can be started again. Collector's fields are shared with the test
 * thread under its mutex, and its condition variable signals both progress and release.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "app/ZWorkQueue.h"

namespace {

// Waits on a condition with a deadline; the deadline only bounds a failing test.
template <typename Pred>
bool WaitFor(std::mutex& m, std::condition_variable& cv, Pred pred) {
    // Returns the predicate's value when the wait ends, so a timeout after 10 seconds reads as
    // false.
    std::unique_lock lock(m);
    return cv.wait_for(lock, std::chrono::seconds(10), pred);
}

struct Collector : CPackHandle {
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> codes;
    std::vector<std::thread::id> threads;
    // While set, the handler holds the item in hand until released.
    bool hold = false;
    bool holding = false;

    // notify_all before the wait tells the test the item is in hand; the wait releases m, so
    // Release can clear hold meanwhile.
    void OnWorkItem(const ZWorkItem& item) override {
        std::unique_lock lock(m);
        codes.push_back(item.code);
        threads.push_back(std::this_thread::get_id());
        holding = true;
        cv.notify_all();
        cv.wait(lock, [this] { return !hold; });
        holding = false;
    }
    // hold is cleared under the lock and notified after, so the waiting handler sees the change.
    void Release() {
        {
            std::lock_guard lock(m);
            hold = false;
        }
        cv.notify_all();
    }
};

TEST(ZWorkQueueTest, PostOnAQueueThatIsNotRunningFails) {
    Collector collector;
    ZWorkQueue queue(&collector);
    EXPECT_FALSE(queue.Post(ZWorkItem(1)));
    ASSERT_TRUE(queue.Start());
    EXPECT_TRUE(queue.Post(ZWorkItem(1)));
    queue.Stop();
    EXPECT_FALSE(queue.IsRunning());
    EXPECT_FALSE(queue.Post(ZWorkItem(2)));
}

TEST(ZWorkQueueTest, ItemsAreHandledInOrderOnTheWorkerThread) {
    Collector collector;
    ZWorkQueue queue(&collector);
    ASSERT_TRUE(queue.Start());
    for (int code = 1; code <= 200; ++code) {
        ASSERT_TRUE(queue.Post(ZWorkItem(code)));
    }
    ASSERT_TRUE(WaitFor(collector.m, collector.cv, [&] { return collector.codes.size() == 200; }));
    queue.Stop();
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(collector.codes[static_cast<std::size_t>(i)], i + 1);
        EXPECT_NE(collector.threads[static_cast<std::size_t>(i)], std::this_thread::get_id());
    }
}

TEST(ZWorkQueueTest, IsQueuedOrRunningSeesTheItemInHandAndTheWaitingOnes) {
    Collector collector;
    collector.hold = true;
    ZWorkQueue queue(&collector);
    ASSERT_TRUE(queue.Start());

    ZWorkItem inHand(1);
    // Matching compares code, the JSON value and numbers but not text, as the checks below show.
    ZWorkItem waiting(2, Json::Value("x"));
    waiting.text = "text does not count";
    queue.Post(inHand);
    // Post the second item only once the first is held, so it stays waiting in the queue.
    ASSERT_TRUE(WaitFor(collector.m, collector.cv, [&] { return collector.holding; }));
    queue.Post(waiting);

    EXPECT_TRUE(queue.IsQueuedOrRunning(ZWorkItem(1)));
    EXPECT_TRUE(queue.IsQueuedOrRunning(ZWorkItem(2, Json::Value("x"))));
    EXPECT_FALSE(queue.IsQueuedOrRunning(ZWorkItem(2, Json::Value("y"))));
    ZWorkItem otherNumbers(1);
    otherNumbers.numbers[5] = 7;
    EXPECT_FALSE(queue.IsQueuedOrRunning(otherNumbers));

    collector.Release();
    ASSERT_TRUE(WaitFor(collector.m, collector.cv,
                        [&] { return collector.codes.size() == 2 && !collector.holding; }));
    queue.Stop();
    EXPECT_FALSE(queue.IsQueuedOrRunning(ZWorkItem(1)));
}

TEST(ZWorkQueueTest, StopEndsAfterTheItemInHandAndDropsTheRest) {
    Collector collector;
    collector.hold = true;
    ZWorkQueue queue(&collector);
    ASSERT_TRUE(queue.Start());
    queue.Post(ZWorkItem(1));
    ASSERT_TRUE(WaitFor(collector.m, collector.cv, [&] { return collector.holding; }));
    for (int code = 2; code <= 10; ++code) {
        queue.Post(ZWorkItem(code));
    }
    // Stop waits for the held item, and the releaser frees it only after StopRequested turns true.
    // So items 2 to 10 are still waiting when Stop begins and must be dropped.
    std::thread releaser([&] {
        // Finish the item in hand only once Stop has raised its flag.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!queue.StopRequested() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        collector.Release();
    });
    queue.Stop();
    releaser.join();
    EXPECT_EQ(collector.codes, std::vector<int>{1});
    EXPECT_FALSE(queue.IsQueuedOrRunning(ZWorkItem(5)));
}

TEST(ZWorkQueueTest, RestartAfterStopRunsNewItems) {
    Collector collector;
    ZWorkQueue queue(&collector);
    ASSERT_TRUE(queue.Start());
    queue.Stop();
    ASSERT_TRUE(queue.Start());
    queue.Post(ZWorkItem(9));
    ASSERT_TRUE(WaitFor(collector.m, collector.cv, [&] { return collector.codes.size() == 1; }));
    EXPECT_EQ(collector.codes[0], 9);
}

}  // namespace
