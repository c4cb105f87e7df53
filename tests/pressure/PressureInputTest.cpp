/*
 * Tests that ZPressureInput turns fractional pressure reports from a platform source into
 * "PenPreesureChanged" messages with device-unit values. FakeSource stands in for the platform and
 * calls the registered sink. PressureLog collects the payloads, and Posted() runs the manual main
 * loop before reading them, because messages are queued through the command hub. Reports reach the
 * hub only while a tablet context is open.
 */
#include <gtest/gtest.h>

#include "app/CmdMsgHub.h"
#include "app/ICmdMsgHandler.h"
#include "platform/ManualMainLoop.h"
#include "pressure/ZPressureInput.h"

namespace {

struct FakeSource : platform::IPressureSource {
    Sink sink;
    void SetSink(Sink s) override { sink = std::move(s); }
    void Report(double p) {
        if (sink) sink(p);
    }
};

struct PressureLog : ICmdMsgHandler {
    std::vector<Json::Value> posts;
    void OnCmdMsg(const std::string& name, const Json::Value& payload) override {
        if (name == "PenPreesureChanged") posts.push_back(payload);
    }
};

class PressureInputTest : public ::testing::Test {
protected:
    // Points the hub at the manual loop, so posts wait until RunPending.
    PressureInputTest() { hub.Hub().SetHubWindow(&loop); }
    std::vector<std::uint32_t> Posted() {
        loop.RunPending();
        std::vector<std::uint32_t> values;
        for (const Json::Value& p : log.posts) values.push_back(p["Preesure"].asUInt());
        log.posts.clear();
        return values;
    }

    CmdMsgHub::ScopedInstance hub;
    platform::ManualMainLoop loop;
    PressureLog log;
    FakeSource source;
    std::uint32_t maxP = 8191;
    // The maximum is read through the lambda on each report, so changing maxP affects the next
    // one.
    ZPressureInput input{source, [this] { return maxP; }};
};

TEST_F(PressureInputTest, ChangedPressuresArePostedScaledToTheDevice) {
    input.OpenTabletContext();
    // 100, 100, 200 in device units post two messages.
    source.Report(100.0 / 8191.0);
    source.Report(100.0 / 8191.0);
    source.Report(200.0 / 8191.0);
    source.Report(1.0);
    source.Report(0.5);
    // The repeated 100 posts once; 0.5 * 8191 = 4095.5 rounds to 4096 and 1.0 gives the full 8191.
    EXPECT_EQ(Posted(), (std::vector<std::uint32_t>{100, 200, 8191, 4096}));
    maxP = 2047;
    source.Report(0.5);
    // 0.5 * 2047 = 1023.5 rounds to 1024.
    EXPECT_EQ(Posted(), (std::vector<std::uint32_t>{1024}));
}

TEST_F(PressureInputTest, NothingWithoutAnOpenContextOrFromNonsense) {
    source.Report(0.5);
    EXPECT_TRUE(Posted().empty());
    input.OpenTabletContext();
    source.Report(0.0);  // the last pressure starts at 0
    // A NaN report posts nothing.
    source.Report(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(Posted().empty());
    source.Report(7.0);   // out of range: full pressure
    source.Report(-3.0);  // out of range: none
    EXPECT_EQ(Posted(), (std::vector<std::uint32_t>{8191, 0}));
    input.CloseTabletContext();
    source.Report(0.25);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(PressureInputTest, TheInputLetsGoOfItsSource) {
    {
        ZPressureInput second(source, [] { return 1023U; });
        EXPECT_TRUE(static_cast<bool>(source.sink));
    }
    // Destroying the input clears the sink it installed on the source.
    EXPECT_FALSE(static_cast<bool>(source.sink));
}

}  // namespace
