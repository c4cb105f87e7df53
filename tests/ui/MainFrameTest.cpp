// The main window: pages, tray, profiles, devices and the messages of other programs. Its update
// offers are in MainFrameUpdateTest.cpp, its application list in MainFrameAppListTest.cpp.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QComboBox>
#include <QMessageBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "app/CmdMsgHub.h"
#include "app/ICmdMsgHandler.h"
#include "app/SysUtils.h"
#include "driver/DriverFakes.h"
#include "driver/DriverLink.h"
#include "driver/DriverProtocol.h"
#include "i18n/LanguageNames.h"
#include "i18n/LanguageTable.h"
#include "platform/ManualMainLoop.h"
#include "settings/AppConfig.h"
#include "settings/DeviceCaps.h"
#include "settings/DeviceDisplayName.h"
#include "settings/JsonFile.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"
#include "ui/LayoutAudit.h"
#include "ui/pages/disconnected/ZDisconnectedPage.h"
#include "ui/dialogs/ZKeySettingPanel2.h"
#include "ui/pages/tablet/ZDigitalPlatePage.h"
#include "ui/shell/ZMainFrame2.h"
#include "ui/dialogs/ZScreenCalibrateDlg.h"
#include "ui/pages/tablet/ZScreenMappingUI.h"

#include "MainFrameFixture.h"

namespace {

// The outer index 0 is the no-device page and 1 is the pages. Connecting moves to 1 on the pen
// page, and disconnecting returns to 0.
TEST_F(MainFrameTest, ConnectAndDisconnectSwitchBetweenTheNoDevicePageAndThePages) {
    EXPECT_EQ(window->OuterIndex(), 0);
    EXPECT_FALSE(window->IsOnline());
    Connect(ShippedDevice("VELTRA_T860W"));
    EXPECT_EQ(window->OuterIndex(), 1);
    EXPECT_TRUE(window->IsOnline());
    EXPECT_EQ(window->PageIndex(), ZMainFrame2::kPenPage);
    const QString label = Find<QLabel>("CLableUI_MyDev")->text();
    // The label may begin with the model's product name for abroad, or it may contain T860W.
    // Either is accepted.
    EXPECT_TRUE(label.startsWith(QString::fromStdString(ShippedDevice("VELTRA_T860W").sProductName_Abroad)) ||
                label.contains("T860W"))
        << label.toStdString();
    EXPECT_TRUE(label.endsWith("(Connected)")) << label.toStdString();
    Disconnect();
    EXPECT_EQ(window->OuterIndex(), 0);
    EXPECT_FALSE(window->IsOnline());
}

// VELTRA_P16 is used because the work-area tab shows the calibrate button for this model.
TEST_F(MainFrameTest, TheTabletPagesWorkAreaTabCalibratesAPenDisplayOverItsMonitor) {
    Connect(ShippedDevice("VELTRA_P16"));
    QTest::mouseClick(Find<QAbstractButton>("COptionUI_DigitalPlate"), Qt::LeftButton);
    EXPECT_EQ(window->PageIndex(), ZMainFrame2::kTabletPage);
    QTest::mouseClick(Find<QAbstractButton>("COptionUI_WorkArea"), Qt::LeftButton);
    ASSERT_NE(window->PlatePage(), nullptr);
    EXPECT_EQ(window->PlatePage()->CurrentTab(), ZDigitalPlatePage::kWorkAreaTab);
    // The mapping control shows one thumbnail per screen the platform reports.
    EXPECT_EQ(window->PlatePage()->WorkAreaPage()->MappingControl()->Controller().Thumbnails().size(),
              static_cast<std::size_t>(QGuiApplication::screens().size()));

    // Clearing here means SentCmds holds only what the calibration sends.
    endpoints.Clear();
    auto* calibrate = Find<QPushButton>("CButtonUI_ZWorkAreaPage_DigitalScreenCalibrate");
    ASSERT_FALSE(calibrate->isHidden());
    QTest::mouseClick(calibrate, Qt::LeftButton);
    loop.RunPending();
    ASSERT_NE(window->Calibration(), nullptr);
    EXPECT_TRUE(window->Calibration()->isVisible());
    // The calibration covers the primary screen exactly.
    EXPECT_EQ(window->Calibration()->geometry(), QGuiApplication::primaryScreen()->geometry());
    // Opening the calibration sends only CMD_DRV_CalibrateBegin.
    EXPECT_EQ(endpoints.SentCmds(), std::vector<int>{CMD_DRV_CalibrateBegin});
    QTest::mouseClick(window->Calibration()->findChild<QPushButton*>("ZScreenCalibrateDlg_ButtonUI_Close"),
                      Qt::LeftButton);
    EXPECT_FALSE(window->Calibration()->isVisible());
    // Closing it adds CMD_DRV_CalibrateEnd after the begin, and sends nothing else.
    EXPECT_EQ(endpoints.SentCmds(), (std::vector<int>{CMD_DRV_CalibrateBegin, CMD_DRV_CalibrateEnd}));
}

// The pen display's calibration, opened from the work area tab.
void OpenCalibration(ZMainFrame2* window, platform::ManualMainLoop& loop) {
    // A fatal ASSERT in this void helper only returns from it. The callers wrap it in
    // ASSERT_NO_FATAL_FAILURE, so a failure also stops the test.
    QTest::mouseClick(window->findChild<QAbstractButton*>("COptionUI_DigitalPlate"), Qt::LeftButton);
    QTest::mouseClick(window->findChild<QAbstractButton*>("COptionUI_WorkArea"), Qt::LeftButton);
    QTest::mouseClick(
        window->findChild<QPushButton*>("CButtonUI_ZWorkAreaPage_DigitalScreenCalibrate"),
        Qt::LeftButton);
    loop.RunPending();
    ASSERT_NE(window->Calibration(), nullptr);
    ASSERT_TRUE(window->Calibration()->isVisible());
}

TEST_F(MainFrameTest, TheDriversShowRequestLeavesTheWindowBehindARunningCalibration) {
    Connect(ShippedDevice("VELTRA_P16"));
    ASSERT_NO_FATAL_FAILURE(OpenCalibration(window.get(), loop));
    window->hide();
    // While the calibration runs, the show request leaves the hidden window hidden.
    PostCmdMsg("ShowCfgWnd");
    loop.RunPending();
    EXPECT_FALSE(window->isVisible()) << "the targets stay in front";
    EXPECT_TRUE(window->Calibration()->isVisible());

    // Once the calibration has finished, the same request shows the window again.
    window->Calibration()->Finish();
    PostCmdMsg("ShowCfgWnd");
    loop.RunPending();
    EXPECT_TRUE(window->isVisible());
}

// Another device chosen while the pen display's calibration and a key editor are open: both
// belong to the pen display and end; the end request names the pen display.
TEST_F(MainFrameTest, ChoosingAnotherDeviceEndsWhatWasOpenForThePenDisplay) {
    const ZDevInfo tablet = ShippedDevice("VELTRA_T860W");
    const ZDevInfo display = ShippedDevice("VELTRA_P16");
    Connect(tablet);
    // The pen display connects last and is current, so both the calibration and the key editor
    // belong to it.
    Connect(display);
    ASSERT_NO_FATAL_FAILURE(OpenCalibration(window.get(), loop));
    auto* editor = Find<ZKeySettingPanel2>("ZKeySettingPanel2");
    ASSERT_NE(editor, nullptr);
    editor->show();
    editor->OpenKeyEditor("HKey1", 0, 0, KeyFunction{}, "ZPenShortcutPage");
    EXPECT_EQ(editor->Owner().UUID(), display.UUID);
    endpoints.Clear();

    Json::Value chosen;
    chosen["UUID"] = tablet.UUID;
    // Choosing the tablet by its UUID over the hub must end both things that belong to the pen
    // display.
    PostCmdMsg("SwitchDev", chosen);
    loop.RunPending();
    ASSERT_EQ(CurDevInfo().UUID, tablet.UUID);
    EXPECT_FALSE(window->Calibration()->isVisible());
    std::vector<std::string> ends;
    // The UUID of every end-calibration command sent is collected. Exactly one may be sent, and it
    // names the pen display, not the newly chosen tablet.
    for (const SentMessage& sent : endpoints.Sent()) {
        if (sent.Cmd() == CMD_DRV_CalibrateEnd) {
            ends.push_back(sent.Uuid());
        }
    }
    EXPECT_EQ(ends, std::vector<std::string>{display.UUID});
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(editor->Owner().IsOpen());
    EXPECT_TRUE(editor->OwnerName().empty()) << "nothing left to store";

    // An editor opened for the tablet stays when the tablet is told of again.
    editor->show();
    editor->OpenKeyEditor("HKey1", 0, 0, KeyFunction{}, "ZPenShortcutPage");
    // A new DevConnected for the device that is already current must not close the editor it owns.
    PostCmdMsg("DevConnected");
    loop.RunPending();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->OwnerName(), "ZPenShortcutPage");
}

TEST_F(MainFrameTest, OnlyATypeThatBeginsWithTheKeyboardPrefixShowsTheKeyboardPage) {
    const struct {
        const char* type;
        bool keyboard;
    } cases[] = {{"VELTRA_K900", true}, {"ORVEX_K12", true}, {"X_VELTRA_K900", false},
                 {"VELTRA_T430", false}};
    for (const auto& c : cases) {
        // The second argument replaces sDevType, so only the type string differs between cases.
        // The base is the K900 description for keyboard cases and the T430 one otherwise.
        Connect(ShippedDevice(c.keyboard ? "VELTRA_K900" : "VELTRA_T430", c.type));
        // For a keyboard, the keyboard option shows while the pen and tablet options hide. For any
        // other type, the reverse holds.
        EXPECT_EQ(!Find<QAbstractButton>("COptionUI_Keyboard")->isHidden(), c.keyboard) << c.type;
        EXPECT_EQ(Find<QAbstractButton>("COptionUI_DigitalPen")->isHidden(), c.keyboard) << c.type;
        EXPECT_EQ(Find<QAbstractButton>("COptionUI_DigitalPlate")->isHidden(), c.keyboard) << c.type;
        EXPECT_EQ(window->PageIndex(), c.keyboard ? ZMainFrame2::kKeyboardPage : ZMainFrame2::kPenPage)
            << c.type;
        // Disconnecting after each case makes the next case's connect start from no device.
        Disconnect();
    }
}

TEST_F(MainFrameInTrayTest, CloseButtonOnlyHidesAndTheTrayExitTearsDown) {
    // The tray appears only when the fixture says a tray is available, as this suite's base does.
    ASSERT_TRUE(window->TrayIcon()->isVisible()) << "TABLET_TRAY=1 shows the tray icon";
    window->show();
    QTest::mouseClick(Find<QAbstractButton>("CButtonUI_Close"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    window->show();
    window->close();  // the window manager's close hides as well
    EXPECT_FALSE(window->isVisible());
    // Hiding sends nothing to the driver.
    EXPECT_TRUE(endpoints.SentCmds().empty());

    bool finished = false;
    QObject::connect(window.get(), &ZMainFrame2::Finished, [&] { finished = true; });
    window->TrayIcon()->contextMenu()->findChild<QAction*>("CMenuItemUI_Exit")->trigger();
    EXPECT_TRUE(finished);
    // Exit from the tray sends exactly one command, 21, which the start tests call the goodbye.
    EXPECT_EQ(endpoints.SentCmds(), std::vector<int>{21});
}

// Panels that show only the tray menu (several Wayland ones) never pass a click on the icon:
// the menu's first entry opens the window, in the chosen language, and ends nothing.
TEST_F(MainFrameInTrayTest, TheTrayMenuOpensTheWindowAboveExit) {
    window->hide();
    const QList<QAction*> items = window->TrayIcon()->contextMenu()->actions();
    // At least two entries are needed, for the first-entry and last-entry checks.
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items[0]->objectName(), "CMenuItemUI_Open");
    EXPECT_EQ(items[0]->text(), "Open Tablet Settings");
    EXPECT_EQ(items.back()->objectName(), "CMenuItemUI_Exit");

    bool finished = false;
    QObject::connect(window.get(), &ZMainFrame2::Finished, [&] { finished = true; });
    items[0]->trigger();
    // WaitUntil is used because the window may be shown on a later pass of the event loop, not
    // during trigger.
    EXPECT_TRUE(WaitUntil([&] { return window->isVisible(); }));
    EXPECT_FALSE(finished);
    EXPECT_TRUE(endpoints.SentCmds().empty()) << "the driver hears nothing";

    const auto switchTo = [](const std::string& name) {
        // The language's flag is looked up by name, and the table is switched with that flag.
        for (const LanguageRow& row : LanguageList()) {
            if (row.name == name) {
                LanguageTable::Instance().SwitchLanguage(row.flag);
            }
        }
    };
    switchTo("German");
    EXPECT_EQ(items[0]->text(), QString::fromUtf8("Tablett-Einstellungen öffnen"))
        << "it follows a language switch";
    // English is restored at the end, because later checks in this suite expect English texts.
    switchTo("English");
}

// Without a tray nothing but the window could end the program: closing it does, with the
// same goodbye as the tray menu's exit.
class MainFrameWithoutTrayTest : public MainFrameTest,
                                 public ::testing::WithParamInterface<const char*> {};

// The window is built without a tray, so closing either way must end the program.
TEST_P(MainFrameWithoutTrayTest, ClosingTheWindowEndsTheProgram) {
    ASSERT_FALSE(window->TrayIcon()->isVisible());
    HubRecorder hubSeen;
    bool finished = false;
    QObject::connect(window.get(), &ZMainFrame2::Finished, [&] { finished = true; });
    if (std::string(GetParam()) == "caption button") {
        QTest::mouseClick(Find<QAbstractButton>("CButtonUI_Close"), Qt::LeftButton);
    } else {
        window->close();
    }
    EXPECT_TRUE(finished);
    EXPECT_FALSE(window->isVisible());
    // Exactly one MsgType_Exit passes through the hub, so open dialogs close.
    EXPECT_EQ(hubSeen.Count("MsgType_Exit"), 1) << "open dialogs close";
    EXPECT_EQ(endpoints.SentCmds(), std::vector<int>{21}) << "the driver hears goodbye once";
    window.reset();
    // Destroying the window afterwards must not send the goodbye a second time.
    EXPECT_EQ(endpoints.SentCmds(), std::vector<int>{21});
}

INSTANTIATE_TEST_SUITE_P(CaptionAndWindowManager, MainFrameWithoutTrayTest,
                         ::testing::Values("caption button", "window manager"));

TEST_F(MainFrameTest, AShowRequestBringsTheWindowBackAsItWas) {
    // The request is posted, as the message another instance of the program would send.
    platform::EndpointMessage request;
    request.message = ZMainFrame2::kShowRequest;
    request.posted = true;
    const struct {
        const char* before;
        bool maximised;
        bool minimised;
        bool hidden;
    } cases[] = {
        {"minimised", false, true, false},
        {"minimised from maximised", true, true, false},
        {"hidden in the tray", false, false, true},
        {"hidden while maximised", true, false, true},
        {"maximised and in front", true, false, false},
    };
    for (const auto& c : cases) {
        // Each case starts from a normal window before building its state.
        window->showNormal();
        if (c.maximised) window->showMaximized();
        if (c.minimised) window->showMinimized();
        if (c.hidden) window->hide();
        endpoints.Receive(request);
        EXPECT_TRUE(window->isVisible()) << c.before;
        EXPECT_FALSE(window->isMinimized()) << c.before;
        // The request must show a window that is not minimised, and it must keep the maximised
        // state from before.
        EXPECT_EQ(window->isMaximized(), c.maximised) << c.before;
    }
}

TEST_F(MainFrameTest, TheApplicationComboShowsEachProgramsIcon) {
    // `share` is the data folder passed to the config at construction, where desktop entries and
    // pixmaps are looked up.
    const std::string share = dir / "share";
    std::filesystem::create_directories(share + "/applications");
    std::filesystem::create_directories(share + "/pixmaps");
    ASSERT_TRUE(WriteWholeFile(share + "/applications/krita.desktop",
                               "[Desktop Entry]\nType=Application\nExec=krita %F\nIcon=krita\n"));
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(share + "/pixmaps/krita.png")));
    // The combo lists "all programs" first, then krita, then the program that has no desktop
    // entry: three items.
    profiles.apps["VELTRA_T860W"] = {"/usr/bin/krita", "/opt/tools/no-entry"};
    Connect(ShippedDevice("VELTRA_T860W"));

    auto* combo = Find<QComboBox>("CComboUI_AppList");
    ASSERT_EQ(combo->count(), 3);
    // The centre pixel of a 16 by 16 pixmap is sampled, to tell the red test icon apart from any
    // other.
    const auto colour = [](const QIcon& icon) {
        return icon.pixmap(16, 16).toImage().pixelColor(8, 8);
    };
    EXPECT_TRUE(combo->itemIcon(0).isNull()) << "all programs has no icon";
    EXPECT_EQ(colour(combo->itemIcon(1)), QColor(Qt::red)) << "the desktop entry's icon";
    ASSERT_FALSE(combo->itemIcon(2).isNull()) << "the unknown-application icon";
    EXPECT_FALSE(combo->itemIcon(2).pixmap(16, 16).isNull());
    EXPECT_NE(colour(combo->itemIcon(2)), QColor(Qt::red));
}

TEST_F(MainFrameTest, TheCompanionServersPicturesReachTheNoDevicePageAndOpenTheirLinks) {
    std::filesystem::create_directories(dir / "ads");
    QImage blue(64, 32, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(QString::fromStdString(dir / "ads/one.png")));
    Json::Value list;
    list["cmd"] = 6245;
    // Entry 0 points at a picture that was written. Entry 1 points at a file that does not exist,
    // and its link is not a web address.
    list["data"][0]["ImgSavePath"] = dir / "ads/one.png";
    list["data"][0]["url"] = "https://shop.example/one";
    list["data"][1]["ImgSavePath"] = dir / "ads/missing.png";
    list["data"][1]["url"] = "file:///etc/passwd";
    platform::EndpointMessage message;
    message.message = platform::kCopyDataMessage;
    message.dwData = ZMainFrame2::kCompanionMagic;
    message.data = list.toStyledString();
    // The message goes through services.companionMessage, which fills adPictures, and the loop run
    // after it delivers the update.
    endpoints.Receive(message);
    loop.RunPending();

    auto* page = window->findChild<ZDisconnectedPage*>();
    ASSERT_NE(page, nullptr);
    // The dots are numbered from 0, so Dot1 existing and Dot2 missing means two dots for two
    // pictures.
    EXPECT_NE(page->findChild<QAbstractButton*>("COptionUI_Dot1"), nullptr)
        << "one dot per picture";
    EXPECT_EQ(page->findChild<QAbstractButton*>("COptionUI_Dot2"), nullptr);
    EXPECT_EQ(page->CurrentLink(), "https://shop.example/one");
    auto* picture = page->findChild<QLabel*>("AdPicControlUI");
    QTest::mouseClick(picture, Qt::LeftButton);
    // Clicking the picture passes its link to openAddress, which the fixture records in `opened`.
    EXPECT_EQ(opened, std::vector<std::string>{"https://shop.example/one"});

    // The second file is gone: the fallback picture shows and its link is no web address.
    page->findChild<QAbstractButton*>("COptionUI_Dot1")->click();
    // Dot1 selects picture index 1, the file that is missing.
    EXPECT_EQ(page->CurrentIndex(), 1);
    EXPECT_EQ(page->CurrentPicture(), AdCarousel::kFallbackPicture);
    QTest::mouseClick(picture, Qt::LeftButton);
    EXPECT_EQ(opened.size(), 1u) << "only web addresses are opened";
}

TEST_F(MainFrameTest, BatteryLevelIsAskedTenSecondsAfterStartAndThenEveryThreeMinutes) {
    Connect(ShippedDevice("VELTRA_T640BT"));
    ASSERT_TRUE(CurDevInfo().Has(kDevBattery));
    // The count starts from zero after the ask made at connect.
    endpoints.Clear();  // connecting asks once at once
    // The connect tick goes out every 2 s as well; only the battery requests count here.
    const auto asked = [&] {
        const auto cmds = endpoints.SentCmds();
        return std::count(cmds.begin(), cmds.end(), 17);
    };
    // This brings the clock to 9999 ms, one millisecond before the first ask.
    loop.Advance(9999 - loop.NowMs());
    EXPECT_EQ(asked(), 0);
    loop.Advance(1);
    EXPECT_EQ(asked(), 1);
    // The second ask is due 180000 ms after the first, at 190000. So 189999 has none, the next
    // millisecond brings it, and 370000 brings the third.
    loop.Advance(179999);
    EXPECT_EQ(asked(), 1);
    loop.Advance(1);
    EXPECT_EQ(asked(), 2);
    loop.Advance(180000);
    EXPECT_EQ(asked(), 3);
}

TEST_F(MainFrameTest, DeviceWithoutBatteryIsNeverAskedForIt) {
    Connect(ShippedDevice("VELTRA_T430"));
    endpoints.Clear();
    // Over 400000 ms the battery request, 17, is never sent for a model without a battery.
    loop.Advance(400000);
    for (int cmd : endpoints.SentCmds()) {
        EXPECT_NE(cmd, 17);
    }
}

TEST_F(MainFrameTest, WithEnglishSelectedNoVisibleTextIsChinese) {
    // The range U+3400 to U+9FFF is matched.
    const QRegularExpression chinese("[\\x{3400}-\\x{9FFF}]");
    const auto sweep = [&](const char* state) {
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            // Only widgets visible within the window are swept, so texts on hidden pages do not
            // count.
            if (!widget->isVisibleTo(window.get())) {
                continue;
            }
            // Tooltips and titles are checked as well as label, button and combo texts. The tray
            // menu's actions are checked below.
            QStringList texts{widget->toolTip(), widget->windowTitle()};
            if (auto* label = qobject_cast<QLabel*>(widget)) texts << label->text();
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts << button->text();
            if (auto* combo = qobject_cast<QComboBox*>(widget)) {
                for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
            }
            for (const QString& text : texts) {
                EXPECT_FALSE(text.contains(chinese))
                    << state << ": " << widget->objectName().toStdString() << " shows "
                    << text.toStdString();
            }
        }
        for (QAction* action : window->TrayIcon()->contextMenu()->actions()) {
            EXPECT_FALSE(action->text().contains(chinese)) << action->text().toStdString();
        }
    };
    sweep("no device");
    Connect(ShippedDevice("VELTRA_P16"));
    sweep("pen display");
    // Disconnecting between devices makes the keyboard connect rebuild the pages for a keyboard.
    Disconnect();
    Connect(ShippedDevice("VELTRA_K900"));
    sweep("keyboard");
}

TEST_F(MainFrameTest, ProfilesComeAndGoThroughTheHub) {
    Connect(ShippedDevice("VELTRA_T860W"));
    Json::Value added;
    added["app"] = "/usr/bin/krita";
    // The store is filled before the hub message announces it, because the window lists the
    // profiles from the store.
    profiles.AddProfile("VELTRA_T860W", "/usr/bin/krita");
    PostCmdMsg("AddOneNewApp", added);
    loop.RunPending();
    auto* combo = Find<QComboBox>("CComboUI_AppList");
    ASSERT_EQ(combo->count(), 2);
    // The combo's index 1 is profile 0, since index 0 is "all programs".
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(CurrentProfileIndex(), 0);

    endpoints.Clear();
    PostCmdMsg("CMD_DeleApp", Json::Value("/usr/bin/krita"));
    loop.RunPending();
    EXPECT_EQ(combo->count(), 1);
    EXPECT_EQ(CurrentProfileIndex(), -1);
    // Deleting sends exactly command 4, and the combo and the current profile lose the entry.
    EXPECT_EQ(endpoints.SentCmds(), std::vector<int>{4});
}

// An import, a restore or a reset (from the system page or the command line) replaces the
// profiles; the application list follows the message that announces it.
TEST_F(MainFrameTest, TheApplicationListFollowsAReplacedDocument) {
    Connect(ShippedDevice("VELTRA_T860W"));
    auto* combo = Find<QComboBox>("CComboUI_AppList");
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 1);

    profiles.apps["VELTRA_T860W"] = {"/usr/bin/krita", "/usr/bin/gimp"};
    // After a replacement, the list is rebuilt from the store and returns to "all programs".
    PostCmdMsg("DevConfigChanged", Json::Value(0));
    loop.RunPending();
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), 0);

    // Profile index 1 is gimp, the entry that the next replacement removes.
    SetCurrentProfileIndex(1);  // gimp chosen
    loop.RunPending();
    profiles.apps["VELTRA_T860W"] = {"/usr/bin/krita"};
    PostCmdMsg("DevConfigChanged", Json::Value(0));
    loop.RunPending();
    EXPECT_EQ(combo->count(), 2);
    // When the chosen profile disappears, the current profile becomes -1 and the combo goes to
    // index 0.
    EXPECT_EQ(CurrentProfileIndex(), -1) << "the chosen profile is gone";
    EXPECT_EQ(combo->currentIndex(), 0);
}

TEST_F(MainFrameTest, AChangeThatCannotBeSavedIsSaidWithoutBlockingTheWindow) {
    PostCmdMsg("ConfigSaveFailed", Json::Value("cannot write /d/EKeySetting.dt: No space left"));
    loop.RunPending();
    auto* box = Find<QMessageBox>("ZMainFrame2_SaveFailed");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    // The box is not modal, so the window stays usable while it shows.
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->text(), "The settings could not be saved");
    EXPECT_EQ(box->informativeText(), "cannot write /d/EKeySetting.dt: No space left");
    EXPECT_FALSE(box->accessibleName().isEmpty());
    // The window's own colours do not reach into it: every text reads on its background.
    QApplication::processEvents();
    const QStringList faults = layoutaudit::ContrastFaults(box);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();

    PostCmdMsg("ConfigSaveFailed", Json::Value("cannot write /d/EKeySetting.dt: Read-only"));
    loop.RunPending();
    // A second failure reuses the same box and shows the newer text, rather than opening another.
    EXPECT_EQ(window->findChildren<QMessageBox*>("ZMainFrame2_SaveFailed").size(), 1);
    EXPECT_EQ(box->informativeText(), "cannot write /d/EKeySetting.dt: Read-only");
    box->close();
}

// The bar only shows the core's offer; its button (mouse or keyboard) asks for the undo.
TEST_F(MainFrameTest, TheUndoBarShowsWhileTheOfferLastsAndItsButtonUndoes) {
    Connect(ShippedDevice("VELTRA_T860W"));
    auto* bar = Find<QWidget>("ZMainFrame2_UndoBar");
    auto* undo = Find<QPushButton>("ZMainFrame2_CButtonUI_Undo");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(bar->isVisible());

    // The bar shows only while the offer is true.
    PostCmdMsg("UndoOfferChanged", Json::Value(true));
    loop.RunPending();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(Find<QLabel>("ZMainFrame2_CLabelUI_SettingsReplaced")->text(), "Settings replaced.");
    EXPECT_EQ(undo->text(), "Undo");
    // In the bottom bar, beside the device's name: it covers no control of a page.
    const auto* bottom = Find<QWidget>("ZMainFrame2_BottomBar");
    const auto* name = Find<QWidget>("CLableUI_MyDev");
    const QRect inside = bar->geometry();
    // The bar sits inside the bottom bar and does not overlap the device name. Both are compared
    // in window coordinates.
    EXPECT_TRUE(bottom->geometry().contains(inside));
    EXPECT_FALSE(QRect(name->mapTo(window.get(), QPoint(0, 0)), name->size())
                     .intersects(QRect(bar->mapTo(window.get(), QPoint(0, 0)), bar->size())));
    // The bar is at least as wide as its size hint, so its text is not cut.
    EXPECT_GE(inside.width(), bar->sizeHint().width()) << "the text is not cut";

    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(undos, 1);
    undo->setFocus();
    // Space on the focused button counts as a second undo request, just as the click did.
    QTest::keyClick(undo, Qt::Key_Space);
    EXPECT_EQ(undos, 2);

    // It follows the window's size, down to the smallest, and goes when the offer ends.
    for (const QSize size : {QSize(1300, 800), QSize(1000, 600)}) {
        window->resize(size);
        QApplication::processEvents();
        EXPECT_TRUE(bottom->geometry().contains(bar->geometry())) << size.width();
        EXPECT_FALSE(QRect(name->mapTo(window.get(), QPoint(0, 0)), name->size())
                         .intersects(QRect(bar->mapTo(window.get(), QPoint(0, 0)), bar->size())))
            << size.width();
    }
    PostCmdMsg("UndoOfferChanged", Json::Value(false));
    loop.RunPending();
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(MainFrameTest, KeyEditorFloatsOverThePagesAndADisconnectHidesItWithoutACommit) {
    Connect(ShippedDevice("VELTRA_T860W"));
    // Made with the first page that can open it.
    auto* editor = Find<ZKeySettingPanel2>("ZKeySettingPanel2");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(ZKeySettingPanel2::Instance(), editor);
    EXPECT_FALSE(editor->isVisible());
    KeyFunction record;
    record.kinds = keyfunc::kMouse;
    editor->show();
    editor->OpenKeyEditor("HKey1", 0, 0, record, "ZPenShortcutPage");
    auto* pages = Find<QStackedWidget>("ZMainFrame2_PageLayout");
    // The page area is mapped into the editor's parent, so both rectangles share coordinates.
    const QRect area(pages->mapTo(editor->parentWidget(), QPoint(0, 0)), pages->size());
    EXPECT_EQ(editor->geometry().center().x(), area.center().x()) << "centred over the pages";
    EXPECT_TRUE(area.contains(editor->geometry()));

    int commits = 0;
    // `commits` counts every ZKeySettingPanel_OK this handler receives. It must stay at zero
    // through the disconnect.
    struct Counter : ICmdMsgHandler {
        int* count;
        explicit Counter(int* c) : count(c) {}
        void OnCmdMsg(const std::string& name, const Json::Value&) override {
            *count += name == "ZKeySettingPanel_OK" ? 1 : 0;
        }
    } counter(&commits);
    Disconnect();
    EXPECT_FALSE(editor->isVisible());
    // The disconnect clears the owner's name, so nothing is left to store.
    EXPECT_TRUE(editor->OwnerName().empty());
    EXPECT_EQ(commits, 0);
}

}  // namespace
