// The settings document and the driver link wired as the program wires them, against the real
// driver simulator with its built-in catalogue of the shipped models and the real data.rs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "driver/DriverLink.h"
#include "driver/DriverProtocol.h"
#include "platform/ManualMainLoop.h"
#include "platform/posix/PosixEndpoints.h"
#include "platform/posix/PosixProcesses.h"
#include "settings/DeviceCaps.h"
#include "settings/DeviceLayout.h"
#include "settings/JsonRead.h"
#include "settings/ResourcePack.h"
#include "settings/ZDeviceEvents.h"
#include "settings/ZSettingsDriverBridge.h"
#include "support/DriverSimLink.h"
#include "support/SandboxFolder.h"

namespace {

constexpr int kDisplayChanged = 5;  // a harmless command that marks a point

std::string ProgramDir() {
    const char* dir = std::getenv("TABLET_PROGRAM_DIR");
    return dir != nullptr ? dir : "";
}

Json::Value Parse(const std::string& text) {
    Json::Value value;
    ParseJsonText(text, &value);
    return value;
}

std::string FactoryText() {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(ExtractFromPack(ResourcePackPath(ProgramDir()), "EKeySetting.dt", &bytes));
    return std::string(bytes.begin(), bytes.end());
}

struct NoTablet : ITabletContext {
    void OpenTabletContext() override {}
    void CloseTabletContext() override {}
};

class SettingsDriverBridgeTest : public ::testing::Test {
protected:
    SandboxFolder dir;
    ScopedEnv noDevices{"TABLETSIM_DEVICES", std::nullopt};  // the built-in catalogue
    ZCapabilityTable::ScopedInstance caps;
    ZLayoutTable::ScopedInstance layouts;
    platform::posix::PosixEndpoints endpoints{[](const std::string&) {}};
    platform::posix::PosixProcesses processes;
    CmdMsgHub::ScopedInstance hub;
    platform::ManualMainLoop loop;
    DriverSimLink sim{endpoints, loop, dir.RecordPath()};
    NoTablet tablet;
    std::unique_ptr<ZSettingsDriverBridge> bridge;

    std::string DataFolder() const { return dir / "config/Veltra/data"; }
    std::string UserFile() const { return DataFolder() + "/EKeySetting.dt"; }

    void SetUp() override {
        ASSERT_FALSE(ProgramDir().empty()) << "TABLET_PROGRAM_DIR names the program folder";
        hub.Hub().SetHubWindow(&loop);
        ASSERT_TRUE(LoadCapabilityTable(ProgramDir()));
        ASSERT_TRUE(LoadLayoutTable(ProgramDir()));
    }

    void Start() {
        SettingsDriverConfig cfg;
        cfg.programFolder = ProgramDir();
        cfg.dataFolder = DataFolder();
        cfg.brandName = "Veltra";
        cfg.customerCode.append("VT001");
        bridge = std::make_unique<ZSettingsDriverBridge>(
            cfg, SettingsDriverServices{loop, endpoints, processes, tablet});
        ASSERT_NO_FATAL_FAILURE(sim.OpenClient());
    }

    void TearDown() override {
        sim.Shutdown();
        bridge.reset();
    }

    // Everything posted so far is handled, and the simulator has recorded all it was sent
    // before: the marker command travels behind them on the same ordered channel.
    void Settle() {
        loop.RunPending();
        const int markers = sim.record.Count(kDisplayChanged);
        DriverSendCmd(kDisplayChanged);
        ASSERT_TRUE(loop.RunUntil([&] { return sim.record.Count(kDisplayChanged) > markers; }));
    }

    void ConnectUntilCurrent(const std::string& uuid) {
        ASSERT_NO_FATAL_FAILURE(sim.StartSimulator());
        ASSERT_TRUE(loop.RunUntil([&] { return CurDevInfo().UUID == uuid; }))
            << "current: " << CurDevInfo().UUID;
    }
};

TEST_F(SettingsDriverBridgeTest, FirstStartWritesTheFactoryCopyIntoAnEmptyDataFolder) {
    ASSERT_FALSE(FolderExists(DataFolder()));
    Start();
    EXPECT_TRUE(bridge->DocumentLoaded());
    std::string written;
    ASSERT_TRUE(ReadWholeFile(UserFile(), &written));
    EXPECT_EQ(written, FactoryText());
    // The pages reach the same document through the process-wide accessor.
    EXPECT_EQ(&ZSettingsDocument::Instance(), &bridge->Document());
    PenRecord pen;
    EXPECT_TRUE(ZSettingsDocument::Instance().ReadPenRecord("VELTRA_T860W", -1, &pen));

    // Once the program is torn down, a late caller finds an inert document that writes
    // nothing, not the user's file.
    sim.client.reset();
    bridge.reset();
    EXPECT_FALSE(ZSettingsDocument::Instance().ReadPenRecord("VELTRA_T860W", -1, &pen));
    EXPECT_FALSE(ZSettingsDocument::Instance().SaveSettingsDocument());
    std::string after;
    ASSERT_TRUE(ReadWholeFile(UserFile(), &after));
    EXPECT_EQ(after, written);
}

TEST_F(SettingsDriverBridgeTest, APluggedDeviceGetsItsFactorySectionAndAWriteReloadsTheDriverOnce) {
    // A user file that knows another model only: the plugged wheel tablet has no section yet.
    const Json::Value factory = Parse(FactoryText());
    Json::Value user(Json::objectValue);
    user["VELTRA_T430"] = factory["VELTRA_T430"];
    user["VELTRA_T430"]["MouseSpeed"] = 3;  // the user's own change, kept
    CreateFolders(DataFolder());
    ASSERT_TRUE(WriteWholeFile(UserFile(), Json::FastWriter().write(user)));

    Start();
    ConnectUntilCurrent("VT-T860W-0002");
    EXPECT_EQ(CurDevInfo().sDevType, "VELTRA_T860W");
    EXPECT_EQ(CurDevInfo().MKeyType[0], 4);
    EXPECT_EQ(CurDevInfo().sPenType, "VELTRA_PEN_P20");

    const Json::Value& doc = bridge->Document().Document();
    EXPECT_EQ(doc["VELTRA_T860W"], factory["VELTRA_T860W"]);
    EXPECT_EQ(doc["VELTRA_T430"]["MouseSpeed"].asInt(), 3);
    std::string onDisk;
    ASSERT_TRUE(ReadWholeFile(UserFile(), &onDisk));
    EXPECT_EQ(Parse(onDisk), doc);

    // A pen record written through the current-device path: saved, and the driver is told to
    // reload exactly once, for the current device.
    Settle();
    const std::size_t before = sim.record.Received().size();
    PenRecord pen;
    ASSERT_TRUE(bridge->Document().ReadCurrentPenRecord(&pen));
    pen.mouseSpeed = pen.mouseSpeed == 7 ? 8 : 7;
    ASSERT_TRUE(bridge->Document().WriteCurrentPenRecord(pen));
    Settle();
    const std::vector<Json::Value> after = sim.record.Received();
    std::vector<Json::Value> reloads;
    for (std::size_t i = before; i < after.size(); ++i) {
        if (after[i]["cmd"] == CMD_DRV_ReloadConfig) reloads.push_back(after[i]);
    }
    ASSERT_EQ(reloads.size(), 1u);
    EXPECT_EQ(reloads[0]["param"]["UUID"].asString(), "VT-T860W-0002");
    ASSERT_TRUE(ReadWholeFile(UserFile(), &onDisk));
    EXPECT_EQ(Parse(onDisk)["VELTRA_T860W"]["MouseSpeed"].asInt(), pen.mouseSpeed);

    // A new application profile announced by the list dialog: one reload as well.
    const std::size_t beforeApp = sim.record.Received().size();
    PostCmdMsg("AddOneNewApp", Json::Value("/usr/bin/krita"));
    Settle();
    EXPECT_EQ(sim.record.Count(CMD_DRV_ReloadConfig, beforeApp), 1);
}

// A pen display and a pen tablet plugged in together, the user's file holding both sections
// without a pressure curve. The devices are described one after the other and the last one
// becomes current; each section must get the default curve of its own pen, whichever device
// ends up current, and the driver must be told once, after the repairs.
class TwoDevicesTest : public SettingsDriverBridgeTest, public ::testing::WithParamInterface<bool> {
protected:
    struct Device {
        std::string uuid;
        std::string type;
        Json::Value defaultCurve;  // Ctr0X, Ctr0Y, Ctr1X, Ctr1Y of its maxP
    };

    void SetUp() override {
        SettingsDriverBridgeTest::SetUp();
        std::string text;
        ASSERT_TRUE(
            ReadWholeFile(std::string(TABLET_SOURCE_DIR) + "/data/sim/catalogue.json", &text));
        Json::Value display;
        Json::Value tablet;
        for (const Json::Value& device : Parse(text)) {
            if (device["sDevType"] == "VELTRA_P16") display = device;
            if (device["sDevType"] == "VELTRA_T860W") tablet = device;
        }
        ASSERT_EQ(display["maxP"].asInt(), 16383);
        ASSERT_EQ(tablet["maxP"].asInt(), 8191);
        // The driver is asked in UUID order, so the UUIDs decide which is described last.
        const bool displayLast = GetParam();
        display["UUID"] = displayLast ? "B-P16" : "A-P16";
        tablet["UUID"] = displayLast ? "A-T860W" : "B-T860W";
        Json::Value catalogue(Json::arrayValue);
        catalogue.append(display);
        catalogue.append(tablet);
        ASSERT_TRUE(WriteWholeFile(dir / "devices.json", Json::FastWriter().write(catalogue)));
        devices = {{display["UUID"].asString(), "VELTRA_P16", Curve(1638, 1638, 14580, 14744)},
                   {tablet["UUID"].asString(), "VELTRA_T860W", Curve(819, 819, 7289, 7371)}};
        last = displayLast ? devices[0].uuid : devices[1].uuid;
    }

    static Json::Value Curve(int x0, int y0, int x1, int y1) {
        Json::Value curve(Json::arrayValue);
        for (const int v : {x0, y0, x1, y1}) curve.append(v);
        return curve;
    }
    static Json::Value CurveOf(const Json::Value& section) {
        return Curve(section["Ctr0X"].asInt(), section["Ctr0Y"].asInt(), section["Ctr1X"].asInt(),
                     section["Ctr1Y"].asInt());
    }

    // A user file whose two sections have no curve: Ctr1X and Ctr1Y 0 in one, no Ctr member
    // at all in the other.
    void WriteUserFileWithoutCurves() {
        Json::Value factory = Parse(FactoryText());
        Json::Value user(Json::objectValue);
        user["VELTRA_P16"] = factory["VELTRA_P16"];
        for (const char* member : {"Ctr0X", "Ctr0Y", "Ctr1X", "Ctr1Y"}) {
            user["VELTRA_P16"][member] = 0;
        }
        user["VELTRA_T860W"] = factory["VELTRA_T860W"];
        for (const char* member : {"Ctr0X", "Ctr0Y", "Ctr1X", "Ctr1Y"}) {
            user["VELTRA_T860W"].removeMember(member);
        }
        CreateFolders(DataFolder());
        ASSERT_TRUE(WriteWholeFile(UserFile(), Json::FastWriter().write(user)));
    }

    std::vector<Device> devices;
    std::string last;
    ScopedEnv twoDevices{"TABLETSIM_DEVICES", dir / "devices.json"};
};

TEST_P(TwoDevicesTest, EverySectionGetsTheDefaultCurveOfItsOwnPenEveryTime) {
    constexpr int kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NO_FATAL_FAILURE(WriteUserFileWithoutCurves());
        const std::size_t from = sim.record.Received().size();
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(ConnectUntilCurrent(last));
        std::vector<std::string> uuids;
        GetDeviceUUIDs(&uuids);
        ASSERT_EQ(uuids.size(), 2u);
        ASSERT_NO_FATAL_FAILURE(Settle());

        std::string text;
        ASSERT_TRUE(ReadWholeFile(UserFile(), &text));
        const Json::Value onDisk = Parse(text);
        for (const Device& device : devices) {
            EXPECT_EQ(CurveOf(bridge->Document().Document()[device.type]), device.defaultCurve)
                << device.type;
            EXPECT_EQ(CurveOf(onDisk[device.type]), device.defaultCurve) << device.type;
        }
        // Told once, after both repairs: after the last command 8.
        const std::vector<Json::Value> received = sim.record.Received();
        std::vector<std::string> order;
        for (std::size_t i = from; i < received.size(); ++i) {
            const int cmd = received[i]["cmd"].asInt();
            if (cmd == CMD_DRV_SelectDevice || cmd == CMD_DRV_ReloadConfig) {
                order.push_back(std::to_string(cmd) + " " +
                                received[i]["param"]["UUID"].asString());
            }
        }
        const std::string first = last == devices[0].uuid ? devices[1].uuid : devices[0].uuid;
        EXPECT_EQ(order, (std::vector<std::string>{"8 " + first, "8 " + last, "4 " + last}));

        // The next round's simulator starts once this one has ended (it holds its lock until
        // then, and a second copy leaves at once).
        const pid_t pid = PeerProgram::PidOf(sim.peer.Handle());
        sim.Shutdown();
        bridge.reset();
        ASSERT_TRUE(loop.RunUntil([&] { return processes.ExitCode(pid).has_value(); }));
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, TwoDevicesTest, ::testing::Values(false, true),
                         [](const auto& info) {
                             return std::string(info.param ? "DisplayLast" : "TabletLast");
                         });

TEST_F(SettingsDriverBridgeTest, TheSimulatorDescribesEveryShippedModelAsTheCatalogueFileDoes) {
    std::string text;
    ASSERT_TRUE(ReadWholeFile(std::string(TABLET_SOURCE_DIR) + "/data/sim/catalogue.json", &text));
    const Json::Value catalogue = Parse(text);
    ASSERT_EQ(catalogue.size(), 6u);

    Start();
    ConnectUntilCurrent("VT-T860W-0002");
    for (const Json::Value& device : catalogue) {
        ASSERT_TRUE(
            sim.peer.Control(R"({"op": "plug", "UUID": ")" + device["UUID"].asString() + "\"}"));
    }
    std::vector<std::string> uuids;
    ASSERT_TRUE(loop.RunUntil([&] {
        GetDeviceUUIDs(&uuids);
        return uuids.size() == catalogue.size();
    })) << uuids.size()
        << " devices described";

    for (const Json::Value& device : catalogue) {
        SCOPED_TRACE(device["UUID"].asString());
        ZDevInfo info;
        ASSERT_TRUE(DriverFindDevice(device["UUID"].asString(), &info));
        const ZDevInfo expected = ParseDevInfo(device);
        EXPECT_EQ(info.sDevType, expected.sDevType);
        EXPECT_EQ(info.sPenType, expected.sPenType);
        EXPECT_EQ(info.flags, expected.flags);
        EXPECT_EQ(info.hbtnNum, expected.hbtnNum);
        EXPECT_EQ(info.sbtnNum, expected.sbtnNum);
        EXPECT_EQ(info.pbtnNum, expected.pbtnNum);
        EXPECT_EQ(info.mkeyCount, expected.mkeyCount);
        EXPECT_EQ(info.MKeyType, expected.MKeyType);
        EXPECT_EQ(info.Multimedia, expected.Multimedia);
        EXPECT_EQ(info.sProductName, expected.sProductName);
        EXPECT_EQ(info.sProductName_Abroad, expected.sProductName_Abroad);
        // Each model got its section from the factory copy on the way in.
        EXPECT_TRUE(bridge->Document().Document()[info.sDevType].isObject());
    }
}

TEST_F(SettingsDriverBridgeTest, TheDriversMonitorChangeReloadsTheDocumentWithNoPageBuilt) {
    Start();
    ConnectUntilCurrent("VT-T860W-0002");
    Settle();
    // The driver moves the mapping to another monitor in the file, then says so.
    Json::Value onDisk;
    std::string text;
    ASSERT_TRUE(ReadWholeFile(UserFile(), &text));
    onDisk = Parse(text);
    onDisk["VELTRA_T860W"]["ScreenNum"] = 1;
    ASSERT_TRUE(WriteWholeFile(UserFile(), Json::FastWriter().write(onDisk)));
    ASSERT_TRUE(sim.peer.Control(
        R"({"op": "notify", "cmd": 256, "param": {"DevName": "\\\\.\\DISPLAY2"}})"));
    ASSERT_TRUE(loop.RunUntil([&] {
        return bridge->Document().Document()["VELTRA_T860W"]["ScreenNum"].asInt() == 1;
    })) << "the document still holds the old mapping";

    // A later change elsewhere keeps what the driver wrote.
    PenRecord pen;
    ASSERT_TRUE(bridge->Document().ReadCurrentPenRecord(&pen));
    pen.mouseSpeed = pen.mouseSpeed == 7 ? 8 : 7;
    ASSERT_TRUE(bridge->Document().WriteCurrentPenRecord(pen));
    ASSERT_TRUE(ReadWholeFile(UserFile(), &text));
    EXPECT_EQ(Parse(text)["VELTRA_T860W"]["ScreenNum"].asInt(), 1);
    EXPECT_EQ(Parse(text)["VELTRA_T860W"]["MouseSpeed"].asInt(), pen.mouseSpeed);
}

TEST_F(SettingsDriverBridgeTest, ADeviceOfOneLanguageSwitchesTheProgramAsItConnects) {
    Start();
    std::string type = "T";
    std::uint32_t languages = 0;
    std::vector<std::uint32_t> switched;
    ZDeviceEvents events(bridge->Document(),
                         {[&] { return type; }, [&](const std::string&) { return languages; },
                          [&](std::uint32_t flag) { switched.push_back(flag); }});
    const struct {
        const char* message;
        const char* type;
        std::uint32_t languages;
        std::vector<std::uint32_t> switched;
    } cases[] = {
        {"DevConnected", "T", 0x10, {0x10}},
        {"DevConnected", "T", 0x80000000u, {0x80000000u}},
        {"DevConnected", "T", 0x11, {}},  // a choice stays the user's
        {"DevConnected", "T", 0, {}},     // no entry in the table
        {"DevConnected", "", 0x10, {}},   // no device
        {"ConfigIndexChanged", "T", 0x10, {}},
    };
    for (const auto& c : cases) {
        type = c.type;
        languages = c.languages;
        switched.clear();
        events.OnCmdMsg(c.message, Json::Value());
        EXPECT_EQ(switched, c.switched) << c.message << " " << c.type << " " << c.languages;
    }
}

}  // namespace
