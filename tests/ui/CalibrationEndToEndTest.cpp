// A whole calibration against the real driver simulator: the window tells the driver where to
// send raw pen points (command 6), nine taps arrive through the simulator's "tap" request, the
// fit lands in the settings document, and closing ends the mode (command 7).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "display/ScreenCalibration.h"
#include "driver/DriverLink.h"
#include "driver/DriverProtocol.h"
#include "platform/ManualMainLoop.h"
#include "platform/posix/PosixEndpoints.h"
#include "platform/posix/PosixProcesses.h"
#include "settings/DeviceCaps.h"
#include "settings/DeviceLayout.h"
#include "settings/JsonFile.h"
#include "settings/JsonRead.h"
#include "settings/ZSettingsDriverBridge.h"
#include "support/DriverSimLink.h"
#include "support/SandboxFolder.h"
#include "support/SimCatalogue.h"
#include "ui/dialogs/ZScreenCalibrateDlg.h"

namespace {

// The pen display is the device under calibration; the tablet is plugged in only for the unplug
// test.
const std::string kPenDisplay = "VT-P16-0004";
const std::string kTablet = "VT-T430-0001";

// A shipped device's description from the simulator's catalogue.
Json::Value CatalogueDevice(const std::string& uuid) {
    Json::Value catalogue;
    ReadJsonFile(std::string(TABLET_SOURCE_DIR) + "/data/sim/catalogue.json", &catalogue);
    for (const Json::Value& device : catalogue) {
        if (device["UUID"].asString() == uuid) {
            return device;
        }
    }
    // A missing entry fails the test but still returns a null value, which the caller checks with
    // isNull.
    ADD_FAILURE() << "no device " << uuid << " in the catalogue";
    return {};
}

// Members are built in declaration order. The sandbox comes first so the environment variable can
// name a file inside it. The endpoints and the loop follow, then the simulator link, which takes
// them by reference. Destruction runs in reverse.
class CalibrationEndToEndTest : public ::testing::Test {
protected:
    SandboxFolder dir;
    // TABLETSIM_DEVICES names a catalogue written into the sandbox for the pen display alone, so
    // that device is the only one present at start.
    ScopedEnv devices{"TABLETSIM_DEVICES", OneDeviceCatalogue(dir.Path(), kPenDisplay)};
    ZCapabilityTable::ScopedInstance caps;
    ZLayoutTable::ScopedInstance layouts;
    // The endpoints' callback ignores the names it receives.
    platform::posix::PosixEndpoints endpoints{[](const std::string&) {}};
    platform::posix::PosixProcesses processes;
    CmdMsgHub::ScopedInstance hub;
    platform::ManualMainLoop loop;
    DriverSimLink sim{endpoints, loop, dir.RecordPath()};
    NoTablet tablet;
    std::unique_ptr<ZSettingsDriverBridge> bridge;
    std::unique_ptr<ZScreenCalibrateDlg> dialog;

    // The hub gets the loop as its window before the bridge is built. The bridge exists before the
    // simulator starts. The dialog is made only after the pen display is current and pending work
    // has run.
    void SetUp() override {
        // TABLET_PROGRAM_DIR must name the program folder, because both device tables load from
        // it.
        ASSERT_FALSE(ProgramDir().empty()) << "TABLET_PROGRAM_DIR names the program folder";
        hub.Hub().SetHubWindow(&loop);
        ASSERT_TRUE(LoadCapabilityTable(ProgramDir()));
        ASSERT_TRUE(LoadLayoutTable(ProgramDir()));
        SettingsDriverConfig cfg;
        cfg.programFolder = ProgramDir();
        cfg.dataFolder = dir / "config/Veltra/data";
        cfg.brandName = "Veltra";
        bridge = std::make_unique<ZSettingsDriverBridge>(
            cfg, SettingsDriverServices{loop, endpoints, processes, tablet});
        ASSERT_NO_FATAL_FAILURE(sim.OpenClient());
        ASSERT_NO_FATAL_FAILURE(sim.StartSimulator());
        ASSERT_TRUE(loop.RunUntil([&] { return CurDevInfo().UUID == kPenDisplay; }));
        loop.RunPending();
        dialog = std::make_unique<ZScreenCalibrateDlg>(endpoints, loop);
    }

    // The dialog is released while the simulator still runs, then the simulator is shut down, and
    // the bridge goes last.
    void TearDown() override {
        dialog.reset();
        sim.Shutdown();
        bridge.reset();
    }

    // Reads the settings document from EKeySetting.dt, under the data folder that SetUp gives the
    // bridge.
    Json::Value StoredDocument() const {
        Json::Value doc;
        std::string text;
        ReadWholeFile(dir / "config/Veltra/data/EKeySetting.dt", &text);
        ParseJsonText(text, &doc);
        return doc;
    }

    // Returns the pen display's CalibrateParam values from the VELTRA_P16 section; an absent array
    // yields an empty vector.
    std::vector<std::int32_t> StoredCalibration() const {
        const Json::Value doc = StoredDocument();
        std::vector<std::int32_t> out;
        for (const Json::Value& v : doc["VELTRA_P16"]["CalibrateParam"]) {
            out.push_back(v.asInt());
        }
        return out;
    }

    // The simulator got command 6 naming the dialog's endpoint.
    void Open() {
        // Shows the dialog over a 1920 by 1080 screen rectangle, then waits until the simulator
        // has received the begin command.
        dialog->ShowOn({0, 0, 1920, 1080});
        loop.RunPending();
        ASSERT_TRUE(loop.RunUntil([&] { return sim.record.Has(CMD_DRV_CalibrateBegin); }));
        const std::vector<Json::Value> got = sim.record.Received();
        Json::Value begin;
        // If several begin commands arrived, the parameters of the last one are checked.
        for (const Json::Value& line : got) {
            if (line["cmd"].asInt() == CMD_DRV_CalibrateBegin) {
                begin = line["param"];
            }
        }
        EXPECT_EQ(begin["hwnd"].asInt64(), dialog->Endpoint());
        EXPECT_EQ(begin["UUID"].asString(), kPenDisplay);
        EXPECT_EQ(begin["Brand"].asString(), "Veltra");
        EXPECT_TRUE(begin["pid"].isIntegral());
    }

    // Sends one tap, in tablet units, through the simulator's control channel. It then waits until
    // the session's index equals expectIndex, the value it should hold after this tap.
    void Tap(int x, int y, int expectIndex) {
        ASSERT_TRUE(sim.peer.Control(R"({"op":"tap","x":)" + std::to_string(x) + R"(,"y":)" +
                                     std::to_string(y) + "}"));
        ASSERT_TRUE(loop.RunUntil([&] { return dialog->Session().Index() == expectIndex; }))
            << "index " << dialog->Session().Index() << ", waiting for " << expectIndex;
    }
};

TEST_F(CalibrationEndToEndTest, NineTapsThroughTheDriverStoreTheFitAndClosingEndsTheMode) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const ZDevInfo& device = CurDevInfo();
    // The nine target points are derived from the current device's maximum X and Y.
    const calib::Points expected = calib::ExpectedTabletPoints(device.maxX, device.maxY);
    // Every tap 100 units right of and 50 above its target.
    for (int k = 0; k < 8; ++k) {
        ASSERT_NO_FATAL_FAILURE(Tap(expected[k].x + 100, expected[k].y - 50, k + 1));
    }
    // After eight taps the restart button is shown.
    EXPECT_FALSE(
        dialog->findChild<QPushButton*>("ZScreenCalibrateDlg_ButtonUI_Restart")->isHidden());
    // The ninth tap is sent directly because the wait is for the result view, not for an index.
    ASSERT_TRUE(sim.peer.Control(R"({"op":"tap","x":)" + std::to_string(expected[8].x + 100) +
                                 R"(,"y":)" + std::to_string(expected[8].y - 50) + "}"));
    ASSERT_TRUE(loop.RunUntil([&] { return dialog->ShowingResult(); }));
    // Every tap sits at +100 in X and -50 in Y. The stored fit is therefore a scale of 65536 on
    // both axes with no cross terms. The offsets are -6553600 = -100 × 65536 and 3276800 = 50 ×
    // 65536, which move each tap back onto its target.
    EXPECT_EQ(StoredCalibration(),
              (std::vector<std::int32_t>{65536, 0, -6553600, 0, 65536, 3276800}));
    EXPECT_TRUE(dialog->isVisible()) << "the result stays a moment";

    // Counting the end commands first lets the wait below see a new one rather than an old one.
    const int before = sim.record.Count(CMD_DRV_CalibrateEnd);
    // Advancing the loop by kResultMs ends the result view and hides the dialog.
    loop.Advance(ZScreenCalibrateDlg::kResultMs);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(loop.RunUntil([&] { return sim.record.Count(CMD_DRV_CalibrateEnd) > before; }));

    // The mode is over: a tap now reaches nobody.
    ASSERT_TRUE(sim.peer.Control(R"({"op":"tap","x":1,"y":1})"));
    loop.RunPending();
    // The index stays at 9, so the late tap was not taken.
    EXPECT_EQ(dialog->Session().Index(), 9);
}

TEST_F(CalibrationEndToEndTest, TapsOnOneLineStoreNothingAndStartAgain) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::vector<std::int32_t> before = StoredCalibration();
    for (int k = 0; k < 9; ++k) {
        // All nine taps lie on the line Y = 3000, with X running from 1000 to 5000 in steps of
        // 500. Points on one line cannot be fitted, so after the ninth tap the index returns to 0.
        ASSERT_NO_FATAL_FAILURE(Tap(1000 + 500 * k, 3000, k == 8 ? 0 : k + 1));
    }
    EXPECT_FALSE(dialog->ShowingResult());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(StoredCalibration(), before);
    // Wrong messages at the window change nothing.
    ASSERT_TRUE(sim.peer.Control(R"({"op":"raw","dwData":202009012,"text":"seven b"})"));
    loop.RunPending();
    EXPECT_EQ(dialog->Session().Index(), 0);
}

TEST_F(CalibrationEndToEndTest, RestartAfterFourTapsBeginsAtTheFirstTargetAndHidesNothing) {
    ASSERT_NO_FATAL_FAILURE(Open());
    auto* restart = dialog->findChild<QPushButton*>("ZScreenCalibrateDlg_ButtonUI_Restart");
    EXPECT_TRUE(restart->isHidden()) << "hidden until the first tap";
    for (int k = 0; k < 4; ++k) {
        // Taps far from the targets serve only to move the index to 4.
        ASSERT_NO_FATAL_FAILURE(Tap(9999, 9999, k + 1));
    }
    // Restart returns the index to 0, and both the restart and close buttons stay shown.
    restart->click();
    EXPECT_EQ(dialog->Session().Index(), 0);
    EXPECT_FALSE(restart->isHidden());
    EXPECT_FALSE(dialog->findChild<QPushButton*>("ZScreenCalibrateDlg_ButtonUI_Close")->isHidden());
    const ZDevInfo& device = CurDevInfo();
    const calib::Points expected = calib::ExpectedTabletPoints(device.maxX, device.maxY);
    for (int k = 0; k < 9; ++k) {
        ASSERT_NO_FATAL_FAILURE(Tap(expected[k].x, expected[k].y, k + 1));
    }
    // Taps exactly on target give the identity fit: scale 65536 on both axes and zero offsets.
    EXPECT_EQ(StoredCalibration(), (std::vector<std::int32_t>{65536, 0, 0, 0, 65536, 0}));
    // A click ends the result view before its time.
    QTest::mouseClick(dialog.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(CalibrationEndToEndTest, FactoryResetEmptiesTheStoredCorrectionAndCloses) {
    // The document is seeded with 1 to 6, so the reset can be seen to empty it.
    ASSERT_TRUE(ZSettingsDocument::Instance().WriteCurrentCalibration({1, 2, 3, 4, 5, 6}));
    ASSERT_NO_FATAL_FAILURE(Open());
    // The factory-default button clears the stored array and hides the dialog, and the driver is
    // then told to end the mode.
    dialog->findChild<QPushButton*>("ZScreenCalibrateDlg_CButtonUI_DefaultCalibrate")->click();
    EXPECT_TRUE(StoredCalibration().empty());
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(loop.RunUntil([&] { return sim.record.Has(CMD_DRV_CalibrateEnd); }));
}

// The pen display leaves halfway with another tablet still connected, which becomes current
// without a disconnection: the run is the pen display's, so it ends there, the end request
// names the pen display, and the taps that still come fit nothing into the tablet's section.
TEST_F(CalibrationEndToEndTest, PenDisplayUnpluggedMidwayEndsItsOwnRunAndTouchesNoOtherDevice) {
    // The second device's description comes from the shipped catalogue, so the tablet's section
    // name is the real sDevType.
    const Json::Value tablet = CatalogueDevice(kTablet);
    ASSERT_FALSE(tablet.isNull());
    Json::Value plug;
    plug["op"] = "plug";
    plug["device"] = tablet;
    ASSERT_TRUE(sim.peer.Control(plug.toStyledString()));
    ASSERT_TRUE(loop.RunUntil([&] { return CurDevInfo().UUID == kTablet; }));
    Json::Value chosen;
    chosen["UUID"] = kPenDisplay;
    // Plugging the tablet made it current; SwitchDev makes the pen display current again before
    // calibration starts.
    PostCmdMsg("SwitchDev", chosen);
    ASSERT_TRUE(loop.RunUntil([&] { return CurDevInfo().UUID == kPenDisplay; }));
    loop.RunPending();
    const std::string tabletType = tablet["sDevType"].asString();
    const Json::Value before = StoredDocument();
    // The tablet's section must exist beforehand, so the later comparison shows that it stayed
    // untouched.
    ASSERT_TRUE(before.isMember(tabletType)) << "the tablet has its section";

    ASSERT_NO_FATAL_FAILURE(Open());
    // A copy, not a reference, keeps the pen display's extents after the current device changes to
    // the tablet.
    const ZDevInfo device = CurDevInfo();
    const calib::Points expected = calib::ExpectedTabletPoints(device.maxX, device.maxY);
    for (int k = 0; k < 4; ++k) {
        ASSERT_NO_FATAL_FAILURE(Tap(expected[k].x + 100, expected[k].y - 50, k + 1));
    }
    // Marks where the messages sent after the unplug begin.
    const std::size_t seen = sim.record.Received().size();

    // Unplugged; the driver still sends the rest of the taps before the window hears of it.
    ASSERT_TRUE(sim.peer.Control(R"({"op":"unplug","UUID":")" + kPenDisplay + R"("})"));
    for (int k = 4; k < 9; ++k) {
        ASSERT_TRUE(sim.peer.Control(R"({"op":"tap","x":)" + std::to_string(expected[k].x + 100) +
                                     R"(,"y":)" + std::to_string(expected[k].y - 50) + "}"));
    }
    ASSERT_TRUE(loop.RunUntil([&] { return CurDevInfo().UUID == kTablet; }));
    loop.RunPending();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->ShowingResult()) << "no fit from the taps that came after";
    EXPECT_FALSE(dialog->Owner().IsOpen());
    EXPECT_LT(dialog->Session().Index(), 9);
    // Count with a start position looks only at the messages received after the mark.
    EXPECT_TRUE(loop.RunUntil([&] { return sim.record.Count(CMD_DRV_CalibrateEnd, seen) > 0; }));

    const std::vector<Json::Value> got = sim.record.Received();
    std::vector<std::string> ends;
    for (std::size_t i = seen; i < got.size(); ++i) {
        if (got[i]["cmd"].asInt() == CMD_DRV_CalibrateEnd) {
            ends.push_back(got[i]["param"]["UUID"].asString());
        }
    }
    // Exactly one end command follows the unplug, and it names the pen display, not the tablet
    // that is now current.
    EXPECT_EQ(ends, std::vector<std::string>{kPenDisplay});

    const Json::Value after = StoredDocument();
    EXPECT_EQ(after[tabletType], before[tabletType]);
    EXPECT_EQ(after["VELTRA_P16"]["CalibrateParam"], before["VELTRA_P16"]["CalibrateParam"]);
}

TEST_F(CalibrationEndToEndTest, ADisconnectClosesTheWindowAndEndsTheMode) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // With no device, the window closes and the mode ends even though no taps were made.
    PostCmdMsg("DevDisConnected");
    loop.RunPending();
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(loop.RunUntil([&] { return sim.record.Has(CMD_DRV_CalibrateEnd); }));
}

}  // namespace
