// How the window starts: into the tray with nothing built, with --show, and pages built on
// first show that catch up with a device which connected before them.
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>

#include "MainFrameFixture.h"
#include "ui/controls/ZKeyOption.h"
#include "ui/dialogs/ZKeySettingPanel2.h"
#include "ui/pages/system/ZSysSettingPage.h"
#include "ui/pages/tablet/ZDigitalPlatePage.h"
#include "ui/shell/ZLazyPage.h"
#include "ui/shell/ZTopBar.h"

namespace {

class MainFrameTrayStartTest : public MainFrameTest {
protected:
    MainFrameTrayStartTest() : MainFrameTest(true, false, false) {}
};

TEST_F(MainFrameTrayStartTest, NothingIsBuiltUntilShownAndThenTheContentShowsWhatHappened) {
    EXPECT_EQ(window->findChild<ZTopBar*>(), nullptr) << "a start into the tray builds no content";
    EXPECT_TRUE(window->TrayIcon()->isVisible());

    // A battery tablet connects and reports while the window was never shown: the core side
    // (tray icon, battery query) happens at once.
    endpoints.Clear();
    Connect(ShippedDevice("VELTRA_T640BT"));
    EXPECT_TRUE(window->IsOnline());
    const std::vector<int> sent = endpoints.SentCmds();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), CMD_DRV_QueryPower), 1);
    Json::Value power;
    power["PowerRate"] = 57;
    PostCmdMsg("PowerInfo", power);
    loop.RunPending();
    EXPECT_EQ(window->findChild<ZTopBar*>(), nullptr);

    window->ShowWindow();
    ASSERT_NE(window->findChild<ZTopBar*>(), nullptr);
    EXPECT_EQ(window->OuterIndex(), 1);
    EXPECT_EQ(window->PageIndex(), ZMainFrame2::kPenPage);
    EXPECT_TRUE(Find<QLabel>("CLableUI_MyDev")->text().endsWith("(Connected)"));
    EXPECT_EQ(Find<QLabel>("CLableUI_Battery")->text(), "57%");
    EXPECT_FALSE(Find<QLabel>("CLableUI_Battery")->isHidden());

    Disconnect();
    EXPECT_EQ(window->OuterIndex(), 0);
    EXPECT_TRUE(Find<QLabel>("CLableUI_MyDev")->text().isEmpty());
}

TEST_F(MainFrameTrayStartTest, TheShowKeyWorksBeforeTheSettingsPageIsEverBuilt) {
    EXPECT_EQ(window->findChild<ZSysSettingPage*>(), nullptr);
    ASSERT_EQ(hotKeys.registered.count("ShowMainWnd"), 1u);
    EXPECT_EQ(hotKeys.registered["ShowMainWnd"].modifiers, 3u) << "Ctrl + Alt";
    EXPECT_EQ(hotKeys.registered["ShowMainWnd"].key, static_cast<std::uint32_t>('H'));
    EXPECT_FALSE(window->isVisible());
    hotKeys.registered["ShowMainWnd"].pressed();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->findChild<ZSysSettingPage*>(), nullptr) << "showing builds the pen page";

    // The settings page, built later, shows the key registered at start.
    window->SystemPage();
    auto* field = Find<QLineEdit>("ZSysSettingPage_CEditUI_HotKey");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "Ctrl + Alt + H");

    // The key goes with the window.
    window.reset();
    EXPECT_EQ(hotKeys.registered.count("ShowMainWnd"), 0u);
}

TEST_F(MainFrameTrayStartTest, ADisconnectBeforeTheFirstShowLeavesTheNoDevicePage) {
    Connect(ShippedDevice("VELTRA_T860W"));
    Disconnect();
    window->ShowWindow();
    EXPECT_EQ(window->OuterIndex(), 0);
    EXPECT_FALSE(window->IsOnline());
}

TEST_F(MainFrameTrayStartTest, TheTrayExitOfAWindowNeverShownBuildsNothing) {
    bool finished = false;
    QObject::connect(window.get(), &ZMainFrame2::Finished, [&] { finished = true; });
    endpoints.Clear();
    window->TrayIcon()->contextMenu()->findChild<QAction*>("CMenuItemUI_Exit")->trigger();
    EXPECT_TRUE(finished);
    EXPECT_EQ(window->findChild<ZTopBar*>(), nullptr);
    const std::vector<int> sent = endpoints.SentCmds();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 21), 1) << "the goodbye, once";
}

// With a tray the window starts hidden; --show keeps it shown (it used to flash and hide).
class MainFrameShowAtStartTest : public MainFrameTest, public ::testing::WithParamInterface<bool> {
protected:
    MainFrameShowAtStartTest() : MainFrameTest(true, GetParam(), true) {}
};

TEST_P(MainFrameShowAtStartTest, TheWindowStaysOnlyWhenAskedFor) {
    loop.RunPending();
    EXPECT_EQ(window->isVisible(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(ShowFlag, MainFrameShowAtStartTest, ::testing::Bool());

TEST_F(MainFrameTest, PagesAreBuiltWhenFirstShownAndCatchUpWithTheDevice) {
    const auto built = [this](const char* slot) {
        return Find<ZLazyPage>(slot)->IsBuilt();
    };
    EXPECT_FALSE(built("ZMainFrame2_DeviceSlot")) << "no device: the no-device page shows";
    EXPECT_EQ(Find<ZLazyPage>("ZMainFrame2_PenSlot"), nullptr);
    EXPECT_EQ(window->findChild<ZKeySettingPanel2*>(), nullptr) << "no page opens it yet";
    Connect(ShippedDevice("VELTRA_T860W"));
    EXPECT_TRUE(built("ZMainFrame2_DeviceSlot"));
    EXPECT_NE(window->findChild<ZKeySettingPanel2*>(), nullptr);
    EXPECT_TRUE(built("ZMainFrame2_PenSlot"));
    EXPECT_FALSE(built("ZMainFrame2_TabletSlot"));
    EXPECT_FALSE(built("ZMainFrame2_SystemSlot"));
    EXPECT_FALSE(built("ZMainFrame2_KeyboardSlot"));

    // The tablet page, built after the tablet connected, shows its keys at once.
    QTest::mouseClick(Find<QAbstractButton>("COptionUI_DigitalPlate"), Qt::LeftButton);
    ASSERT_TRUE(built("ZMainFrame2_TabletSlot"));
    EXPECT_FALSE(window->PlatePage()->findChildren<ZKeyOption*>().empty());
}

}  // namespace
