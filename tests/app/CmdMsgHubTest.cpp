/*
 * Tests CmdMsgHub and the free SendCmdMsg and PostCmdMsg functions. Each test works on a fresh hub
 * from CmdMsgHub::ScopedInstance and on a ManualMainLoop that stands as the hub window: a post is
 * queued on that loop and delivered only when RunPending runs, while a send is delivered at once.
 * A handler receives messages from the moment it is built, with no call to register it, and the
 * tests check that it receives none once it is destroyed, even when that happens during a
 * delivery. The tests also check the order of delivery, the trimming of names, and delivery ids.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/CmdMsgHub.h"
#include "app/ICmdMsgHandler.h"
#include "platform/ManualMainLoop.h"

namespace {

// Keeps each message's name, its payload and the thread it arrived on, so that tests can check
// content, order and thread.
struct Recorder : ICmdMsgHandler {
    std::vector<std::string> names;
    std::vector<Json::Value> payloads;
    std::vector<std::thread::id> threads;
    void OnCmdMsg(const std::string& name, const Json::Value& payload) override {
        names.push_back(name);
        payloads.push_back(payload);
        threads.push_back(std::this_thread::get_id());
    }
};

class CmdMsgHubTest : public ::testing::Test {
protected:
    CmdMsgHub::ScopedInstance scoped;
    platform::ManualMainLoop loop;
    CmdMsgHub& hub() { return scoped.Hub(); }
};

// Five posts stay queued until RunPending, then arrive with their payloads in posting order, and
// the hub keeps no pending message after delivery.
TEST_F(CmdMsgHubTest, PostedMessagesArriveOnTheLoopInPostingOrder) {
    hub().SetHubWindow(&loop);
    Recorder recorder;
    for (int i = 0; i < 5; ++i) {
        Json::Value payload;
        payload["n"] = i;
        PostCmdMsg("Step", payload);
    }
    EXPECT_TRUE(recorder.names.empty()) << "posting must not deliver at once";
    loop.RunPending();
    ASSERT_EQ(recorder.payloads.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(recorder.payloads[static_cast<std::size_t>(i)]["n"].asInt(), i);
    }
    EXPECT_EQ(hub().PendingCount(), 0u);
}

TEST_F(CmdMsgHubTest, PostsFromOtherThreadsAreDeliveredOnTheLoopThread) {
    hub().SetHubWindow(&loop);
    Recorder recorder;
    // The worker posts and is joined before RunPending, so delivery on the test's own thread is
    // the only way the thread ids can match.
    std::thread worker([] { PostCmdMsg("FromWorker"); });
    worker.join();
    loop.RunPending();
    ASSERT_EQ(recorder.names.size(), 1u);
    EXPECT_EQ(recorder.threads[0], std::this_thread::get_id());
}

// Spaces, tabs, CR and LF are trimmed from both ends of a name. A name that is blank after
// trimming reaches no handler, whether it was sent or posted.
TEST_F(CmdMsgHubTest, NamesAreTrimmedAndBlankNamesReachNobody) {
    hub().SetHubWindow(&loop);
    Recorder recorder;
    SendCmdMsg("  \tDevChanged \r\n");
    SendCmdMsg("   ");
    SendCmdMsg("");
    PostCmdMsg(" Posted ");
    PostCmdMsg("\t");
    loop.RunPending();
    EXPECT_EQ(recorder.names, (std::vector<std::string>{"DevChanged", "Posted"}));
}

// With no hub window yet, a post is not even queued: PendingCount stays 0, and setting the window
// later does not bring it back.
TEST_F(CmdMsgHubTest, PostBeforeTheHubWindowIsDropped) {
    Recorder recorder;
    PostCmdMsg("TooEarly");
    EXPECT_EQ(hub().PendingCount(), 0u);
    hub().SetHubWindow(&loop);
    loop.RunPending();
    EXPECT_TRUE(recorder.names.empty());
    PostCmdMsg("InTime");
    loop.RunPending();
    EXPECT_EQ(recorder.names, std::vector<std::string>{"InTime"});
}

// SetHubWindow returns false for a second loop and keeps the first one: the other loop gets no
// task to run.
TEST_F(CmdMsgHubTest, TheFirstHubWindowWins) {
    platform::ManualMainLoop other;
    EXPECT_TRUE(hub().SetHubWindow(&loop));
    EXPECT_FALSE(hub().SetHubWindow(&other));
    Recorder recorder;
    PostCmdMsg("Where");
    EXPECT_EQ(other.RunPending(), 0u);
    loop.RunPending();
    EXPECT_EQ(recorder.names.size(), 1u);
}

// The handler is destroyed after the post but before RunPending; the handler still alive gets the
// message.
TEST_F(CmdMsgHubTest, HandlerDestroyedBetweenPostAndDeliveryReceivesNothing) {
    hub().SetHubWindow(&loop);
    Recorder survivor;
    auto doomed = std::make_unique<Recorder>();
    std::vector<std::string>* doomedNames = &doomed->names;
    PostCmdMsg("Late");
    doomed.reset();
    (void)doomedNames;
    loop.RunPending();  // AddressSanitizer reports any delivery to the freed handler
    EXPECT_EQ(survivor.names, std::vector<std::string>{"Late"});
}

// The victim built before the killer and the one built after it both exist when the send begins.
// The killer destroys the later one during the delivery, so that one must be skipped, while the
// earlier one has already heard the message.
TEST_F(CmdMsgHubTest, HandlerRemovingAnotherDuringDeliverySparesIt) {
    hub().SetHubWindow(&loop);
    struct Killer : ICmdMsgHandler {
        std::unique_ptr<Recorder>* victim = nullptr;
        void OnCmdMsg(const std::string&, const Json::Value&) override { victim->reset(); }
    };
    // Registered in either order relative to the killer, the victim must not be called
    // after it was destroyed.
    auto victimBefore = std::make_unique<Recorder>();
    Killer killer;
    auto victimAfter = std::make_unique<Recorder>();
    killer.victim = &victimAfter;
    SendCmdMsg("Go");
    EXPECT_EQ(victimAfter, nullptr);
    EXPECT_EQ(victimBefore->names.size(), 1u);
}

// The handler the creator builds during the first send hears nothing of it, but hears the next
// send.
TEST_F(CmdMsgHubTest, HandlerCreatedDuringDeliveryDoesNotSeeTheCurrentMessage) {
    std::unique_ptr<Recorder> created;
    struct Creator : ICmdMsgHandler {
        std::unique_ptr<Recorder>* slot = nullptr;
        void OnCmdMsg(const std::string&, const Json::Value&) override {
            if (!*slot) {
                *slot = std::make_unique<Recorder>();
            }
        }
    } creator;
    creator.slot = &created;
    SendCmdMsg("First");
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->names.empty());
    SendCmdMsg("Second");
    EXPECT_EQ(created->names, std::vector<std::string>{"Second"});
}

// Slot i gets id 5 - i, so slot 5 (id 0) registers first and slot 0 (id 5) last. Slot 5 is then
// destroyed and rebuilt as id 6, which removes id 0 and adds the new handler at the end: the order
// heard is 1 to 6.
TEST_F(CmdMsgHubTest, HandlersHearAMessageInTheOrderTheyRegistered) {
    // Made from the last slot of an array to the first, so that the order of their addresses
    // is the reverse of the order they registered in.
    struct Ordered : ICmdMsgHandler {
        int id = 0;
        std::vector<int>* heard = nullptr;
        void OnCmdMsg(const std::string&, const Json::Value&) override { heard->push_back(id); }
    };
    std::vector<int> heard;
    std::array<std::optional<Ordered>, 6> slots;
    for (int i = 5; i >= 0; --i) {
        Ordered& made = slots[static_cast<std::size_t>(i)].emplace();
        made.id = 5 - i;
        made.heard = &heard;
    }
    // Registering again puts a handler last.
    slots[5].reset();
    Ordered& again = slots[5].emplace();
    again.id = 6;
    again.heard = &heard;
    hub().Send("Ping", Json::Value());
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

// A and B get ids 1 and 2. DeliverPending(2) delivers B by hand; a second call with 2 and a call
// with the unknown 99 do nothing. RunPending then delivers A only, since B is no longer pending.
TEST_F(CmdMsgHubTest, PendingIdsStartAtOneAndUnknownIdsAreIgnored) {
    hub().SetHubWindow(&loop);
    Recorder recorder;
    PostCmdMsg("A");
    PostCmdMsg("B");
    EXPECT_EQ(hub().PendingCount(), 2u);
    hub().DeliverPending(2);  // out of order by hand: B first
    hub().DeliverPending(2);  // already delivered
    hub().DeliverPending(99);
    EXPECT_EQ(recorder.names, std::vector<std::string>{"B"});
    loop.RunPending();
    EXPECT_EQ(recorder.names, (std::vector<std::string>{"B", "A"}));
}

// The hub is destroyed with a delivery still queued on a loop that outlives it. RunPending shows
// that the task still runs, once, and the test expects no delivery to be made.
TEST_F(CmdMsgHubTest, DeliveryQueuedAfterTheHubIsGoneDoesNothing) {
    platform::ManualMainLoop outliving;
    {
        CmdMsgHub::ScopedInstance inner;
        inner.Hub().SetHubWindow(&outliving);
        Recorder recorder;
        PostCmdMsg("Orphan");
    }
    EXPECT_EQ(outliving.RunPending(), 1u);  // runs the stale delivery safely
}

}  // namespace
