/*
 * Drives DeferredStore<int> on a ManualMainLoop whose clock moves only through Advance, and
 * records each value the store callback receives. Load sets the compared value without storing.
 * Changes between Hold and Release are stored once at Release, and other changes once after kQuiet
 * milliseconds without a further Change. Nothing is stored when the value ends equal to the last
 * loaded or stored one, and Flush and destruction store a waiting change at once.
 */
#include "app/DeferredStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ManualMainLoop.h"

namespace {

constexpr std::uint32_t kQuiet = 400;

// The store is declared last so loop and stored exist when it is built; the unique_ptr lets a test
// destroy it early.
struct Fixture {
    platform::ManualMainLoop loop;
    std::vector<int> stored;
    std::unique_ptr<DeferredStore<int>> store = std::make_unique<DeferredStore<int>>(
        loop, kQuiet, [this](const int& v) { stored.push_back(v); });
};

TEST(DeferredStoreTest, ADragIsStoredOnceWhenItEndsWhateverItPassedOver) {
    Fixture f;
    f.store->Load(10);
    f.store->Hold();
    for (int v : {11, 12, 13, 14, 15, 14, 13}) {
        f.store->Change(v);
        f.loop.Advance(kQuiet * 2);  // a slow drag: no quiet time ends it while the button is held
    }
    EXPECT_TRUE(f.stored.empty());
    f.store->Release();
    EXPECT_EQ(f.stored, std::vector<int>{13});
    // Advancing well past kQuiet after Release shows that no timer was left running.
    f.loop.Advance(kQuiet * 3);
    EXPECT_EQ(f.stored, std::vector<int>{13}) << "nothing stored twice";
    EXPECT_EQ(f.loop.RunningTimerCount(), 0u);
}

TEST(DeferredStoreTest, NothingIsStoredWhenTheValueEndsWhereItStarted) {
    struct Case {
        const char* what;
        std::vector<int> values;
        bool held;
    };
    const Case cases[] = {
        {"pointer passes over without a change", {}, true},
        {"drag out and back", {11, 12, 11, 10}, true},
        {"keys that cannot move it", {10, 10, 10}, false},
        {"keys there and back", {11, 10}, false},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.store->Load(10);
        if (c.held) {
            f.store->Hold();
        }
        for (int v : c.values) {
            f.store->Change(v);
        }
        if (c.held) {
            f.store->Release();
        }
        f.loop.Advance(kQuiet * 2);
        EXPECT_TRUE(f.stored.empty()) << c.what;
    }
}

TEST(DeferredStoreTest, StepsOutsideAGestureAreStoredOnceAfterAQuietTime) {
    Fixture f;
    f.store->Load(5);
    // Auto-repeat: a step every 30 ms keeps the store back.
    for (int v = 6; v <= 12; ++v) {
        f.store->Change(v);
        f.loop.Advance(30);
    }
    EXPECT_TRUE(f.stored.empty());
    // The last Change came 30 ms before, so 369 more makes 399 since it; one more reaches 400 and
    // stores 12.
    f.loop.Advance(kQuiet - 31);
    EXPECT_TRUE(f.stored.empty()) << "quiet time counts from the last step";
    f.loop.Advance(1);
    EXPECT_EQ(f.stored, std::vector<int>{12});
    // A later burst is a new store, compared with what was stored last.
    f.store->Change(13);
    f.store->Change(12);
    f.loop.Advance(kQuiet);
    EXPECT_EQ(f.stored, std::vector<int>{12});
    f.store->Change(14);
    f.loop.Advance(kQuiet);
    EXPECT_EQ(f.stored, (std::vector<int>{12, 14}));
}

TEST(DeferredStoreTest, FlushAndDestructionStoreAWaitingChangeAndLoadDropsIt) {
    Fixture f;
    f.store->Load(1);
    f.store->Change(2);
    f.store->Flush();
    EXPECT_EQ(f.stored, std::vector<int>{2});
    EXPECT_EQ(f.loop.RunningTimerCount(), 0u);

    // A reload from the document wins over a change not yet stored.
    f.store->Change(3);
    f.store->Load(7);
    f.loop.Advance(kQuiet * 2);
    EXPECT_EQ(f.stored, std::vector<int>{2});

    // The page goes away within the quiet time: the change is not lost.
    f.store->Change(8);
    f.store.reset();
    EXPECT_EQ(f.stored, (std::vector<int>{2, 8}));
    EXPECT_EQ(f.loop.RunningTimerCount(), 0u);
}

// With no Load there is nothing to compare with, so a changed value is stored at Release.
TEST(DeferredStoreTest, WithoutALoadTheFirstChangeIsStored) {
    Fixture f;
    f.store->Hold();
    f.store->Change(4);
    f.store->Release();
    EXPECT_EQ(f.stored, std::vector<int>{4});
}

}  // namespace
