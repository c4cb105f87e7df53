// The diagnosis tool's driver probe against a driver endpoint played by the test, over real
// endpoints.
#include <gtest/gtest.h>

#include <json/writer.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "driver/DriverProbe.h"
#include "driver/DriverMessage.h"
#include "driver/DriverProtocol.h"
#include "platform/ManualMainLoop.h"
#include "platform/posix/PosixEndpoints.h"
#include "support/TempDir.h"

namespace {

// Plays the driver over real endpoints: OpenDriver creates an endpoint marked with
// kDriverWndProperty, and OnCommand records every command the probe sends and answers it. Tests
// fill listed, beforeList and described before starting the probe, because the replies are built
// from them only when the commands arrive.
class DriverProbeTest : public ::testing::Test {
protected:
    TempDir dir;
    ScopedEnv ipc{"TABLET_IPC_DIR", dir / "ipc"};
    platform::posix::PosixEndpoints endpoints{[](const std::string&) {}};
    platform::ManualMainLoop loop;
    std::unique_ptr<platform::IEndpoint> driver;
    std::vector<Json::Value> commands;             // what the driver received
    std::vector<std::string> listed;               // the UUIDs the driver lists
    std::vector<std::string> beforeList;           // payloads sent ahead of the list, as they are
    std::map<std::string, Json::Value> described;  // the ones it answers command 3 for
    int doneCalls = 0;
    std::optional<DriverFindings> findings;

    // Without this endpoint the probe finds no driver; the no-driver test never calls it.
    void OpenDriver() {
        driver = endpoints.Create({{kDriverWndProperty, kDriverWndMark}}, loop,
                                  [this](const platform::EndpointMessage& m) { OnCommand(m); });
        ASSERT_NE(driver, nullptr);
    }

    // Sends a {cmd, param} object as styled JSON with a trailing NUL, tagged as copy data with
    // DRV_COPYDATA_MAGIC, the same framing the raw beforeList payloads get.
    void Notify(std::int64_t to, int cmd, const Json::Value& param) {
        Json::Value message(Json::objectValue);
        message["cmd"] = cmd;
        message["param"] = param;
        platform::EndpointMessage m;
        m.message = platform::kCopyDataMessage;
        m.dwData = DRV_COPYDATA_MAGIC;
        m.data = Json::StyledWriter().write(message) + std::string(1, '\0');
        endpoints.Send(to, m);
    }

    // Replies go to the endpoint named by the command's param.hwnd, which is the probe's own
    // endpoint. A register command is answered with the beforeList payloads in order and then the
    // device list. A description query is answered only for a UUID in described, so a missing
    // entry leaves the probe waiting.
    void OnCommand(const platform::EndpointMessage& m) {
        const std::optional<Json::Value> json = ParseDriverPayload(m.data);
        // An ASSERT here returns from OnCommand only, so the probe gets no reply to that command
        // and the test is marked failed.
        ASSERT_TRUE(json.has_value());
        commands.push_back(*json);
        const Json::Value& param = (*json)["param"];
        const std::int64_t to = param["hwnd"].asInt64();
        if ((*json)["cmd"] == CMD_DRV_Register) {
            for (const std::string& payload : beforeList) {
                platform::EndpointMessage raw;
                raw.message = platform::kCopyDataMessage;
                raw.dwData = DRV_COPYDATA_MAGIC;
                raw.data = payload + std::string(1, '\0');
                endpoints.Send(to, raw);
            }
            Json::Value devs(Json::arrayValue);
            for (const std::string& uuid : listed) {
                Json::Value dev(Json::objectValue);
                dev["UUID"] = uuid;
                // Each device type is TYPE_ plus its UUID, so the findings can be checked for
                // carrying the type through.
                dev["sDevType"] = "TYPE_" + uuid;
                devs.append(dev);
            }
            Json::Value list(Json::objectValue);
            list["devs"] = devs;
            Notify(to, MSG_DRV_DevList, list);
        } else if ((*json)["cmd"] == CMD_DRV_QueryDevInfo) {
            const auto it = described.find(param["UUID"].asString());
            if (it != described.end()) {
                Notify(to, MSG_DRV_DevInfo, it->second);
            }
        }
    }

    // Every finished probe increments doneCalls and keeps its latest findings; the 3000 ms given
    // here is the patience that later tests use up with loop.Advance.
    void Start(DriverProbe& probe) {
        ASSERT_TRUE(probe.Start(
            [this](const DriverFindings& f) {
                ++doneCalls;
                findings = f;
            },
            std::chrono::milliseconds(3000)));
    }

    static Json::Value Description(const std::string& uuid, int maxP) {
        Json::Value d(Json::objectValue);
        d["UUID"] = uuid;
        d["maxP"] = maxP;
        return d;
    }
};

// No driver endpoint exists, yet Start succeeds; the result is posted to the loop and arrives with
// the next RunPending.
TEST_F(DriverProbeTest, NoDriverIsReportedOnTheLoop) {
    DriverProbe probe(endpoints, loop, "Veltra");
    Start(probe);
    EXPECT_EQ(doneCalls, 0);  // never from inside Start
    loop.RunPending();
    ASSERT_EQ(doneCalls, 1);
    EXPECT_FALSE(findings->found);
    EXPECT_FALSE(findings->answers);
    EXPECT_TRUE(findings->devices.empty());
}

// The driver lists B-2 before A-1, and the findings keep that order rather than sorting; each
// description is matched back to its device by UUID.
TEST_F(DriverProbeTest, EveryListedDeviceIsDescribedInTheDriversOrder) {
    OpenDriver();
    listed = {"B-2", "A-1"};
    described = {{"A-1", Description("A-1", 8191)}, {"B-2", Description("B-2", 16383)}};
    DriverProbe probe(endpoints, loop, "Veltra");
    Start(probe);
    ASSERT_TRUE(loop.RunUntil([&] { return doneCalls == 1; }));
    EXPECT_TRUE(findings->found);
    EXPECT_TRUE(findings->answers);
    ASSERT_EQ(findings->devices.size(), 2u);
    EXPECT_EQ(findings->devices[0].uuid, "B-2");
    EXPECT_EQ(findings->devices[0].devType, "TYPE_B-2");
    EXPECT_EQ(findings->devices[0].description["maxP"], 16383);
    EXPECT_EQ(findings->devices[1].description["maxP"], 8191);

    // Registered like the settings program: its own endpoint as hwnd, the brand, then one
    // description request per device. The endpoint is gone once the probe is done.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0]["cmd"], CMD_DRV_Register);
    EXPECT_EQ(commands[0]["param"]["Brand"], "Veltra");
    EXPECT_EQ(commands[1]["cmd"], CMD_DRV_QueryDevInfo);
    EXPECT_EQ(commands[1]["param"]["UUID"], "B-2");
    EXPECT_EQ(commands[2]["param"]["UUID"], "A-1");
    const std::int64_t probeEndpoint = commands[0]["param"]["hwnd"].asInt64();
    EXPECT_GT(probeEndpoint, 0);
    platform::EndpointMessage ping;
    EXPECT_FALSE(endpoints.Send(probeEndpoint, ping).has_value());
}

// Each early payload carries a cmd that no integer command number holds, with params shaped like a
// description of A-1 or a list holding X-9. Only the real list and description may count, so the
// findings still hold A-1 alone with its 8191.
TEST_F(DriverProbeTest, AnswersWithCommandNumbersOutOfRangeAreIgnored) {
    OpenDriver();
    listed = {"A-1"};
    described = {{"A-1", Description("A-1", 8191)}};
    beforeList = {
        R"({"cmd":5555555555555258,"param":{"UUID":"A-1"}})",
        R"({"cmd":-5555555555555257,"param":{"devs":[{"UUID":"X-9"}]}})",
        R"({"cmd":18446744073709551615,"param":{}})",
        R"({"cmd":1e300,"param":{}})",
    };
    DriverProbe probe(endpoints, loop, "Veltra");
    Start(probe);
    ASSERT_TRUE(loop.RunUntil([&] { return doneCalls == 1; }));
    ASSERT_EQ(findings->devices.size(), 1u);
    EXPECT_EQ(findings->devices[0].uuid, "A-1");
    EXPECT_EQ(findings->devices[0].description["maxP"], 8191);
}

TEST_F(DriverProbeTest, ADeviceLeftUndescribedEndsTheProbeAfterItsPatience) {
    OpenDriver();
    listed = {"A-1", "B-2"};
    described = {{"A-1", Description("A-1", 8191)}};
    DriverProbe probe(endpoints, loop, "Veltra");
    Start(probe);
    // Waits until both descriptions have been requested and A-1's has arrived; B-2's query stays
    // unanswered, so the probe is still running.
    ASSERT_TRUE(loop.RunUntil([&] {
        return commands.size() == 3 && probe.Progress().devices.size() == 2 &&
               probe.Progress().devices[0].description.isObject();
    }));
    EXPECT_EQ(doneCalls, 0);
    EXPECT_TRUE(probe.Running());
    EXPECT_FALSE(probe.Start([](const DriverFindings&) {}));  // one probe at a time

    // Advancing the loop by the 3000 ms patience ends the probe with what it has: A-1 described
    // and B-2 left null.
    loop.Advance(3000);
    ASSERT_EQ(doneCalls, 1);
    ASSERT_EQ(findings->devices.size(), 2u);
    EXPECT_TRUE(findings->devices[0].description.isObject());
    EXPECT_TRUE(findings->devices[1].description.isNull());
    // More time brings no second callback, so the timeout fires only once.
    loop.Advance(10000);
    EXPECT_EQ(doneCalls, 1);

    // A later probe starts afresh.
    described["B-2"] = Description("B-2", 4095);
    // With B-2 now described, the same probe object runs again, and its findings hold the new
    // description rather than the earlier run's null.
    Start(probe);
    ASSERT_TRUE(loop.RunUntil([&] { return doneCalls == 2; }));
    EXPECT_EQ(findings->devices[1].description["maxP"], 4095);
}

}  // namespace
