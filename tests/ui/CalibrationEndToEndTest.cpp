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

const std::string kPenDisplay = "VT-P16-0004";

class CalibrationEndToEndTest : public ::testing::Test {
protected:
    SandboxFolder dir;
    ScopedEnv devices{"TABLETSIM_DEVICES", OneDeviceCatalogue(dir.Path(), kPenDisplay)};
    ZCapabilityTable::ScopedInstance caps;
    ZLayoutTable::ScopedInstance layouts;
    platform::posix::PosixEndpoints endpoints{[](const std::string&) {}};
    platform::posix::PosixProcesses processes;
    CmdMsgHub::ScopedInstance hub;
    platform::ManualMainLoop loop;
    DriverSimLink sim{endpoints, loop, dir.RecordPath()};
    NoTablet tablet;
    std::unique_ptr<ZSettingsDriverBridge> bridge;
    std::unique_ptr<ZScreenCalibrateDlg> dialog;

    void SetUp() override {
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

    void TearDown() override {
        dialog.reset();
        sim.Shutdown();
        bridge.reset();
    }

    std::vector<std::int32_t> StoredCalibration() const {
        Json::Value doc;
        std::string text;
        ReadWholeFile(dir / "config/Veltra/data/EKeySetting.dt", &text);
        ParseJsonText(text, &doc);
        std::vector<std::int32_t> out;
        for (const Json::Value& v : doc["VELTRA_P16"]["CalibrateParam"]) {
            out.push_back(v.asInt());
        }
        return out;
    }

    // The simulator got command 6 naming the dialog's endpoint.
    void Open() {
        dialog->ShowOn({0, 0, 1920, 1080});
        loop.RunPending();
        ASSERT_TRUE(loop.RunUntil([&] { return sim.record.Has(CMD_DRV_CalibrateBegin); }));
        const std::vector<Json::Value> got = sim.record.Received();
        Json::Value begin;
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
    const calib::Points expected = calib::ExpectedTabletPoints(device.maxX, device.maxY);
    // Every tap 100 units right of and 50 above its target.
    for (int k = 0; k < 8; ++k) {
        ASSERT_NO_FATAL_FAILURE(Tap(expected[k].x + 100, expected[k].y - 50, k + 1));
    }
    EXPECT_FALSE(
        dialog->findChild<QPushButton*>("ZScreenCalibrateDlg_ButtonUI_Restart")->isHidden());
    ASSERT_TRUE(sim.peer.Control(R"({"op":"tap","x":)" + std::to_string(expected[8].x + 100) +
                                 R"(,"y":)" + std::to_string(expected[8].y - 50) + "}"));
    ASSERT_TRUE(loop.RunUntil([&] { return dialog->ShowingResult(); }));
    EXPECT_EQ(StoredCalibration(),
              (std::vector<std::int32_t>{65536, 0, -6553600, 0, 65536, 3276800}));
    EXPECT_TRUE(dialog->isVisible()) << "the result stays a moment";

    const int before = sim.record.Count(CMD_DRV_CalibrateEnd);
    loop.Advance(ZScreenCalibrateDlg::kResultMs);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(loop.RunUntil([&] { return sim.record.Count(CMD_DRV_CalibrateEnd) > before; }));

    // The mode is over: a tap now reaches nobody.
    ASSERT_TRUE(sim.peer.Control(R"({"op":"tap","x":1,"y":1})"));
    loop.RunPending();
    EXPECT_EQ(dialog->Session().Index(), 9);
}

TEST_F(CalibrationEndToEndTest, TapsOnOneLineStoreNothingAndStartAgain) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::vector<std::int32_t> before = StoredCalibration();
    for (int k = 0; k < 9; ++k) {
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
        ASSERT_NO_FATAL_FAILURE(Tap(9999, 9999, k + 1));
    }
    restart->click();
    EXPECT_EQ(dialog->Session().Index(), 0);
    EXPECT_FALSE(restart->isHidden());
    EXPECT_FALSE(dialog->findChild<QPushButton*>("ZScreenCalibrateDlg_ButtonUI_Close")->isHidden());
    const ZDevInfo& device = CurDevInfo();
    const calib::Points expected = calib::ExpectedTabletPoints(device.maxX, device.maxY);
    for (int k = 0; k < 9; ++k) {
        ASSERT_NO_FATAL_FAILURE(Tap(expected[k].x, expected[k].y, k + 1));
    }
    EXPECT_EQ(StoredCalibration(), (std::vector<std::int32_t>{65536, 0, 0, 0, 65536, 0}));
    // A click ends the result view before its time.
    QTest::mouseClick(dialog.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(CalibrationEndToEndTest, FactoryResetEmptiesTheStoredCorrectionAndCloses) {
    ASSERT_TRUE(ZSettingsDocument::Instance().WriteCurrentCalibration({1, 2, 3, 4, 5, 6}));
    ASSERT_NO_FATAL_FAILURE(Open());
    dialog->findChild<QPushButton*>("ZScreenCalibrateDlg_CButtonUI_DefaultCalibrate")->click();
    EXPECT_TRUE(StoredCalibration().empty());
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(loop.RunUntil([&] { return sim.record.Has(CMD_DRV_CalibrateEnd); }));
}

TEST_F(CalibrationEndToEndTest, ADisconnectClosesTheWindowAndEndsTheMode) {
    ASSERT_NO_FATAL_FAILURE(Open());
    PostCmdMsg("DevDisConnected");
    loop.RunPending();
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(loop.RunUntil([&] { return sim.record.Has(CMD_DRV_CalibrateEnd); }));
}

}  // namespace
