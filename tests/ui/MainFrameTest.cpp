// The main window: pages, tray, profiles, devices, updates and the messages of other programs.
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
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
#include "support/LocalHttpsServer.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"
#include "ui/LayoutAudit.h"
#include "ui/dialogs/ZAppListDlg.h"
#include "ui/pages/disconnected/ZDisconnectedPage.h"
#include "ui/dialogs/ZKeySettingPanel2.h"
#include "ui/pages/tablet/ZDigitalPlatePage.h"
#include "ui/dialogs/ZKeySettingPanel2.h"
#include "ui/shell/ZMainFrame2.h"
#include "ui/dialogs/ZScreenCalibrateDlg.h"
#include "ui/pages/tablet/ZScreenMappingUI.h"
#include "ui/dialogs/ZUpdateDlg.h"
#include "update/InstallerDownload.h"

#include "MainFrameFixture.h"

namespace {

TEST_F(MainFrameTest, ConnectAndDisconnectSwitchBetweenTheNoDevicePageAndThePages) {
    EXPECT_EQ(window->OuterIndex(), 0);
    EXPECT_FALSE(window->IsOnline());
    Connect(ShippedDevice("VELTRA_T860W"));
    EXPECT_EQ(window->OuterIndex(), 1);
    EXPECT_TRUE(window->IsOnline());
    EXPECT_EQ(window->PageIndex(), ZMainFrame2::kPenPage);
    const QString label = Find<QLabel>("CLableUI_MyDev")->text();
    EXPECT_TRUE(label.startsWith(QString::fromStdString(ShippedDevice("VELTRA_T860W").sProductName_Abroad)) ||
                label.contains("T860W"))
        << label.toStdString();
    EXPECT_TRUE(label.endsWith("(Connected)")) << label.toStdString();
    Disconnect();
    EXPECT_EQ(window->OuterIndex(), 0);
    EXPECT_FALSE(window->IsOnline());
}

TEST_F(MainFrameTest, TheTabletPagesWorkAreaTabCalibratesAPenDisplayOverItsMonitor) {
    Connect(ShippedDevice("VELTRA_P16"));
    QTest::mouseClick(Find<QAbstractButton>("COptionUI_DigitalPlate"), Qt::LeftButton);
    EXPECT_EQ(window->PageIndex(), ZMainFrame2::kTabletPage);
    QTest::mouseClick(Find<QAbstractButton>("COptionUI_WorkArea"), Qt::LeftButton);
    ASSERT_NE(window->PlatePage(), nullptr);
    EXPECT_EQ(window->PlatePage()->CurrentTab(), ZDigitalPlatePage::kWorkAreaTab);
    EXPECT_EQ(window->PlatePage()->WorkAreaPage()->MappingControl()->Controller().Thumbnails().size(),
              static_cast<std::size_t>(QGuiApplication::screens().size()));

    endpoints.Clear();
    auto* calibrate = Find<QPushButton>("CButtonUI_ZWorkAreaPage_DigitalScreenCalibrate");
    ASSERT_FALSE(calibrate->isHidden());
    QTest::mouseClick(calibrate, Qt::LeftButton);
    loop.RunPending();
    ASSERT_NE(window->Calibration(), nullptr);
    EXPECT_TRUE(window->Calibration()->isVisible());
    EXPECT_EQ(window->Calibration()->geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_EQ(endpoints.SentCmds(), std::vector<int>{CMD_DRV_CalibrateBegin});
    QTest::mouseClick(window->Calibration()->findChild<QPushButton*>("ZScreenCalibrateDlg_ButtonUI_Close"),
                      Qt::LeftButton);
    EXPECT_FALSE(window->Calibration()->isVisible());
    EXPECT_EQ(endpoints.SentCmds(), (std::vector<int>{CMD_DRV_CalibrateBegin, CMD_DRV_CalibrateEnd}));
}

// The pen display's calibration, opened from the work area tab.
void OpenCalibration(ZMainFrame2* window, platform::ManualMainLoop& loop) {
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
    PostCmdMsg("ShowCfgWnd");
    loop.RunPending();
    EXPECT_FALSE(window->isVisible()) << "the targets stay in front";
    EXPECT_TRUE(window->Calibration()->isVisible());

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
    PostCmdMsg("SwitchDev", chosen);
    loop.RunPending();
    ASSERT_EQ(CurDevInfo().UUID, tablet.UUID);
    EXPECT_FALSE(window->Calibration()->isVisible());
    std::vector<std::string> ends;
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
        Connect(ShippedDevice(c.keyboard ? "VELTRA_K900" : "VELTRA_T430", c.type));
        EXPECT_EQ(!Find<QAbstractButton>("COptionUI_Keyboard")->isHidden(), c.keyboard) << c.type;
        EXPECT_EQ(Find<QAbstractButton>("COptionUI_DigitalPen")->isHidden(), c.keyboard) << c.type;
        EXPECT_EQ(Find<QAbstractButton>("COptionUI_DigitalPlate")->isHidden(), c.keyboard) << c.type;
        EXPECT_EQ(window->PageIndex(), c.keyboard ? ZMainFrame2::kKeyboardPage : ZMainFrame2::kPenPage)
            << c.type;
        Disconnect();
    }
}

TEST_F(MainFrameInTrayTest, CloseButtonOnlyHidesAndTheTrayExitTearsDown) {
    ASSERT_TRUE(window->TrayIcon()->isVisible()) << "TABLET_TRAY=1 shows the tray icon";
    window->show();
    QTest::mouseClick(Find<QAbstractButton>("CButtonUI_Close"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    window->show();
    window->close();  // the window manager's close hides as well
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(endpoints.SentCmds().empty());

    bool finished = false;
    QObject::connect(window.get(), &ZMainFrame2::Finished, [&] { finished = true; });
    window->TrayIcon()->contextMenu()->findChild<QAction*>("CMenuItemUI_Exit")->trigger();
    EXPECT_TRUE(finished);
    EXPECT_EQ(endpoints.SentCmds(), std::vector<int>{21});
}

// Panels that show only the tray menu (several Wayland ones) never pass a click on the icon:
// the menu's first entry opens the window, in the chosen language, and ends nothing.
TEST_F(MainFrameInTrayTest, TheTrayMenuOpensTheWindowAboveExit) {
    window->hide();
    const QList<QAction*> items = window->TrayIcon()->contextMenu()->actions();
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items[0]->objectName(), "CMenuItemUI_Open");
    EXPECT_EQ(items[0]->text(), "Open Tablet Settings");
    EXPECT_EQ(items.back()->objectName(), "CMenuItemUI_Exit");

    bool finished = false;
    QObject::connect(window.get(), &ZMainFrame2::Finished, [&] { finished = true; });
    items[0]->trigger();
    EXPECT_TRUE(WaitUntil([&] { return window->isVisible(); }));
    EXPECT_FALSE(finished);
    EXPECT_TRUE(endpoints.SentCmds().empty()) << "the driver hears nothing";

    const auto switchTo = [](const std::string& name) {
        for (const LanguageRow& row : LanguageList()) {
            if (row.name == name) {
                LanguageTable::Instance().SwitchLanguage(row.flag);
            }
        }
    };
    switchTo("German");
    EXPECT_EQ(items[0]->text(), QString::fromUtf8("Tablett-Einstellungen öffnen"))
        << "it follows a language switch";
    switchTo("English");
}

// Without a tray nothing but the window could end the program: closing it does, with the
// same goodbye as the tray menu's exit.
class MainFrameWithoutTrayTest : public MainFrameTest,
                                 public ::testing::WithParamInterface<const char*> {};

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
    EXPECT_EQ(hubSeen.Count("MsgType_Exit"), 1) << "open dialogs close";
    EXPECT_EQ(endpoints.SentCmds(), std::vector<int>{21}) << "the driver hears goodbye once";
    window.reset();
    EXPECT_EQ(endpoints.SentCmds(), std::vector<int>{21});
}

INSTANTIATE_TEST_SUITE_P(CaptionAndWindowManager, MainFrameWithoutTrayTest,
                         ::testing::Values("caption button", "window manager"));

TEST_F(MainFrameTest, AShowRequestBringsTheWindowBackAsItWas) {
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
        window->showNormal();
        if (c.maximised) window->showMaximized();
        if (c.minimised) window->showMinimized();
        if (c.hidden) window->hide();
        endpoints.Receive(request);
        EXPECT_TRUE(window->isVisible()) << c.before;
        EXPECT_FALSE(window->isMinimized()) << c.before;
        EXPECT_EQ(window->isMaximized(), c.maximised) << c.before;
    }
}

TEST_F(MainFrameTest, TheApplicationComboShowsEachProgramsIcon) {
    const std::string share = dir / "share";
    std::filesystem::create_directories(share + "/applications");
    std::filesystem::create_directories(share + "/pixmaps");
    ASSERT_TRUE(WriteWholeFile(share + "/applications/krita.desktop",
                               "[Desktop Entry]\nType=Application\nExec=krita %F\nIcon=krita\n"));
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(share + "/pixmaps/krita.png")));
    profiles.apps["VELTRA_T860W"] = {"/usr/bin/krita", "/opt/tools/no-entry"};
    Connect(ShippedDevice("VELTRA_T860W"));

    auto* combo = Find<QComboBox>("CComboUI_AppList");
    ASSERT_EQ(combo->count(), 3);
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
    list["data"][0]["ImgSavePath"] = dir / "ads/one.png";
    list["data"][0]["url"] = "https://shop.example/one";
    list["data"][1]["ImgSavePath"] = dir / "ads/missing.png";
    list["data"][1]["url"] = "file:///etc/passwd";
    platform::EndpointMessage message;
    message.message = platform::kCopyDataMessage;
    message.dwData = ZMainFrame2::kCompanionMagic;
    message.data = list.toStyledString();
    endpoints.Receive(message);
    loop.RunPending();

    auto* page = window->findChild<ZDisconnectedPage*>();
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->findChild<QAbstractButton*>("COptionUI_Dot1"), nullptr)
        << "one dot per picture";
    EXPECT_EQ(page->findChild<QAbstractButton*>("COptionUI_Dot2"), nullptr);
    EXPECT_EQ(page->CurrentLink(), "https://shop.example/one");
    auto* picture = page->findChild<QLabel*>("AdPicControlUI");
    QTest::mouseClick(picture, Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<std::string>{"https://shop.example/one"});

    // The second file is gone: the fallback picture shows and its link is no web address.
    page->findChild<QAbstractButton*>("COptionUI_Dot1")->click();
    EXPECT_EQ(page->CurrentIndex(), 1);
    EXPECT_EQ(page->CurrentPicture(), AdCarousel::kFallbackPicture);
    QTest::mouseClick(picture, Qt::LeftButton);
    EXPECT_EQ(opened.size(), 1u) << "only web addresses are opened";
}

TEST_F(MainFrameTest, BatteryLevelIsAskedTenSecondsAfterStartAndThenEveryThreeMinutes) {
    Connect(ShippedDevice("VELTRA_T640BT"));
    ASSERT_TRUE(CurDevInfo().Has(kDevBattery));
    endpoints.Clear();  // connecting asks once at once
    // The connect tick goes out every 2 s as well; only the battery requests count here.
    const auto asked = [&] {
        const auto cmds = endpoints.SentCmds();
        return std::count(cmds.begin(), cmds.end(), 17);
    };
    loop.Advance(9999 - loop.NowMs());
    EXPECT_EQ(asked(), 0);
    loop.Advance(1);
    EXPECT_EQ(asked(), 1);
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
    loop.Advance(400000);
    for (int cmd : endpoints.SentCmds()) {
        EXPECT_NE(cmd, 17);
    }
}

TEST_F(MainFrameTest, WithEnglishSelectedNoVisibleTextIsChinese) {
    const QRegularExpression chinese("[\\x{3400}-\\x{9FFF}]");
    const auto sweep = [&](const char* state) {
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(window.get())) {
                continue;
            }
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
    Disconnect();
    Connect(ShippedDevice("VELTRA_K900"));
    sweep("keyboard");
}

TEST_F(MainFrameTest, ProfilesComeAndGoThroughTheHub) {
    Connect(ShippedDevice("VELTRA_T860W"));
    Json::Value added;
    added["app"] = "/usr/bin/krita";
    profiles.AddProfile("VELTRA_T860W", "/usr/bin/krita");
    PostCmdMsg("AddOneNewApp", added);
    loop.RunPending();
    auto* combo = Find<QComboBox>("CComboUI_AppList");
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(CurrentProfileIndex(), 0);

    endpoints.Clear();
    PostCmdMsg("CMD_DeleApp", Json::Value("/usr/bin/krita"));
    loop.RunPending();
    EXPECT_EQ(combo->count(), 1);
    EXPECT_EQ(CurrentProfileIndex(), -1);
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
    PostCmdMsg("DevConfigChanged", Json::Value(0));
    loop.RunPending();
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), 0);

    SetCurrentProfileIndex(1);  // gimp chosen
    loop.RunPending();
    profiles.apps["VELTRA_T860W"] = {"/usr/bin/krita"};
    PostCmdMsg("DevConfigChanged", Json::Value(0));
    loop.RunPending();
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(CurrentProfileIndex(), -1) << "the chosen profile is gone";
    EXPECT_EQ(combo->currentIndex(), 0);
}

TEST_F(MainFrameTest, AChangeThatCannotBeSavedIsSaidWithoutBlockingTheWindow) {
    PostCmdMsg("ConfigSaveFailed", Json::Value("cannot write /d/EKeySetting.dt: No space left"));
    loop.RunPending();
    auto* box = Find<QMessageBox>("ZMainFrame2_SaveFailed");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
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

    PostCmdMsg("UndoOfferChanged", Json::Value(true));
    loop.RunPending();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(Find<QLabel>("ZMainFrame2_CLabelUI_SettingsReplaced")->text(), "Settings replaced.");
    EXPECT_EQ(undo->text(), "Undo");
    // In the bottom bar, beside the device's name: it covers no control of a page.
    const auto* bottom = Find<QWidget>("ZMainFrame2_BottomBar");
    const auto* name = Find<QWidget>("CLableUI_MyDev");
    const QRect inside = bar->geometry();
    EXPECT_TRUE(bottom->geometry().contains(inside));
    EXPECT_FALSE(QRect(name->mapTo(window.get(), QPoint(0, 0)), name->size())
                     .intersects(QRect(bar->mapTo(window.get(), QPoint(0, 0)), bar->size())));
    EXPECT_GE(inside.width(), bar->sizeHint().width()) << "the text is not cut";

    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(undos, 1);
    undo->setFocus();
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
    const QRect area(pages->mapTo(editor->parentWidget(), QPoint(0, 0)), pages->size());
    EXPECT_EQ(editor->geometry().center().x(), area.center().x()) << "centred over the pages";
    EXPECT_TRUE(area.contains(editor->geometry()));

    int commits = 0;
    struct Counter : ICmdMsgHandler {
        int* count;
        explicit Counter(int* c) : count(c) {}
        void OnCmdMsg(const std::string& name, const Json::Value&) override {
            *count += name == "ZKeySettingPanel_OK" ? 1 : 0;
        }
    } counter(&commits);
    Disconnect();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(editor->OwnerName().empty());
    EXPECT_EQ(commits, 0);
}

}  // namespace

namespace {

QPushButton* VisibleButton(QWidget* root, const char* name) {
    for (QPushButton* button : root->findChildren<QPushButton*>(name)) {
        if (button->isVisible()) {
            return button;
        }
    }
    ADD_FAILURE() << "no visible " << name;
    return nullptr;
}

TEST_F(MainFrameTest, AnUpdateOfferIsDownloadedOverHttpsAndHandedToTheDesktop) {
    const std::string installer(300 * 1024, 'I');
    std::atomic<int> cutNext{0};
    LocalHttpsServer server(
        [&](const std::string&, std::size_t) {
            LocalHttpsServer::Response response;
            response.body = installer;
            if (cutNext.exchange(0) != 0) {
                response.cutAfter = 4096;
            }
            return response;
        },
        dir / "server.pem");
    update::CurlInstallerTransfer curl({server.CertificateFile()});
    transfer.inner = &curl;
    Json::Value offer;
    offer["SenderID"] = 0;
    offer["DownURL"] = server.Url("/dl/tablet-setup.deb");
    offer["DownSize"] = static_cast<Json::Int64>(installer.size());

    PostCmdMsg("AppNeedUpdate", offer);
    loop.RunPending();
    ZUpdateDlg* dialog = window->UpdateDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dialog->size(), QSize(500, 218));
    EXPECT_EQ(dialog->CurrentPage(), ZUpdateDlg::kOfferPage);
    const auto runUntilPage = [&](int page) {
        return WaitUntil([&] {
            loop.RunPending();
            return dialog->CurrentPage() == page;
        });
    };

    QTest::mouseClick(VisibleButton(dialog, "ZUpdateDlg_ButtonUI_Update"), Qt::LeftButton);
    EXPECT_EQ(dialog->CurrentPage(), ZUpdateDlg::kDownloadPage);
    ASSERT_TRUE(runUntilPage(ZUpdateDlg::kInstallPage));
    EXPECT_EQ(dialog->ProgressPercent(), 100);
    EXPECT_EQ(dialog->findChild<QLabel*>("ZUpdateDlg_CLabelUI_DownProgress")->text(), "100%");
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(dir / "installers/tablet-setup.deb", &bytes));
    EXPECT_EQ(bytes, installer);

    // A second offer: the connection is cut, the failure page offers to try again.
    ::unlink((dir / "installers/tablet-setup.deb").c_str());
    PostCmdMsg("AppNeedUpdate", offer);
    loop.RunPending();
    EXPECT_EQ(dialog->CurrentPage(), ZUpdateDlg::kOfferPage);
    cutNext = 1;
    QTest::mouseClick(VisibleButton(dialog, "ZUpdateDlg_ButtonUI_Update"), Qt::LeftButton);
    ASSERT_TRUE(runUntilPage(ZUpdateDlg::kFailedPage));
    EXPECT_FALSE(FileExists(dir / "installers/tablet-setup.deb"));
    EXPECT_FALSE(FileExists(dir / "installers/tablet-setup.deb.temp"));
    QTest::mouseClick(VisibleButton(dialog, "ZUpdateDlg_ButtonUI_Update"), Qt::LeftButton);
    ASSERT_TRUE(runUntilPage(ZUpdateDlg::kInstallPage));
    EXPECT_TRUE(FileExists(dir / "installers/tablet-setup.deb"));

    QTest::mouseClick(VisibleButton(dialog, "ZUpdateDlg_ButtonUI_Install"), Qt::LeftButton);
    EXPECT_EQ(installed, std::vector<std::string>{dir / "installers/tablet-setup.deb"});
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(MainFrameTest, AnInstallerAddressThatIsNotHttpsIsNotOffered) {
    update::CurlInstallerTransfer curl;
    transfer.inner = &curl;
    Json::Value offer;
    offer["DownURL"] = "http://127.0.0.1:9/setup.deb";
    offer["Version"] = "9.0.0.0";
    PostCmdMsg("AppNeedUpdate", offer);
    loop.RunPending();
    EXPECT_EQ(window->UpdateDialog(), nullptr);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(widget->objectName() == "ZUpdateDlg" && widget->isVisible());
    }
}

// A finished download is not replaced by a later offer of its version: the dialog comes back
// on "Install now?" and OK installs what is there. A download is given up on with Cancel or
// the close button, without a question, and leaves no partial file.
TEST_F(MainFrameTest, ALaterOfferKeepsTheFinishedDownloadAndADownloadCanBeGivenUp) {
    const std::string installer(64 * 1024, 'I');
    LocalHttpsServer server(
        [&](const std::string&, std::size_t) {
            LocalHttpsServer::Response response;
            response.body = installer;
            return response;
        },
        dir / "server.pem");
    update::CurlInstallerTransfer curl({server.CertificateFile()});
    transfer.inner = &curl;
    Json::Value offer;
    offer["DownURL"] = server.Url("/dl/tablet-2.deb");
    offer["DownSize"] = static_cast<Json::Int64>(installer.size());
    offer["Version"] = "2.0.0.0";
    PostCmdMsg("AppNeedUpdate", offer);
    loop.RunPending();
    ZUpdateDlg* dialog = window->UpdateDialog();
    ASSERT_NE(dialog, nullptr);
    const auto runUntilPage = [&](int page) {
        return WaitUntil([&] {
            loop.RunPending();
            return dialog->CurrentPage() == page;
        });
    };
    QTest::mouseClick(VisibleButton(dialog, "ZUpdateDlg_ButtonUI_Update"), Qt::LeftButton);
    ASSERT_TRUE(runUntilPage(ZUpdateDlg::kInstallPage));
    QTest::mouseClick(VisibleButton(dialog, "ZUpdateDlg_ButtonUI_NotInstall"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());

    // The next check offers the same version, then an older one: "Install now?" stays.
    for (const char* version : {"2.0.0.0", "1.9.0.0"}) {
        offer["Version"] = version;
        PostCmdMsg("AppNeedUpdate", offer);
        loop.RunPending();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->CurrentPage(), ZUpdateDlg::kInstallPage) << version;
    }
    QTest::mouseClick(VisibleButton(dialog, "ZUpdateDlg_ButtonUI_Install"), Qt::LeftButton);
    EXPECT_EQ(installed, std::vector<std::string>{dir / "installers/tablet-2.deb"});
    EXPECT_EQ(server.Targets().size(), 1u) << "OK installed; nothing was downloaded again";

    // A newer version is offered; its download hangs and is given up on, first with Cancel,
    // then with the close button. (The server answers one connection at a time: each hanging
    // download gets a server of its own.)
    const std::string partial = dir / "installers/tablet-3.deb.temp";
    int round = 0;
    for (const char* button : {"ZUpdateDlg_ButtonUI_CancelDownload", "ButtonUI_Close"}) {
        SCOPED_TRACE(button);
        LocalHttpsServer hanging(
            [&](const std::string&, std::size_t) {
                LocalHttpsServer::Response response;
                response.body = installer;
                response.cutAfter = 1024;
                response.hang = true;
                return response;
            },
            dir / ("hanging" + std::to_string(++round) + ".pem"));
        update::CurlTransferSettings settings{hanging.CertificateFile()};
        settings.stallSeconds = 3600;  // only the cancel can end this download in time
        update::CurlInstallerTransfer hangingCurl(settings);
        transfer.inner = &hangingCurl;
        offer["DownURL"] = hanging.Url("/dl/tablet-3.deb");
        offer["Version"] = "3.0.0.0";
        PostCmdMsg("AppNeedUpdate", offer);
        loop.RunPending();
        ASSERT_EQ(dialog->CurrentPage(), ZUpdateDlg::kOfferPage);
        QTest::mouseClick(VisibleButton(dialog, "ZUpdateDlg_ButtonUI_Update"), Qt::LeftButton);
        ASSERT_EQ(dialog->CurrentPage(), ZUpdateDlg::kDownloadPage);
        ASSERT_TRUE(WaitUntil([&] { return !hanging.Targets().empty(); }));
        QTest::mouseClick(VisibleButton(dialog, button), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible()) << "closed without a question";
        EXPECT_TRUE(QApplication::activeModalWidget() == nullptr);
        EXPECT_TRUE(WaitUntil([&] {
            loop.RunPending();
            return !FileExists(partial);
        }));
        EXPECT_FALSE(FileExists(dir / "installers/tablet-3.deb"));
        loop.RunPending();
        EXPECT_NE(dialog->CurrentPage(), ZUpdateDlg::kFailedPage);
        transfer.inner = &curl;
    }
    // The installer of version 2 was not touched by the downloads given up on.
    EXPECT_TRUE(FileExists(dir / "installers/tablet-2.deb"));

    // A disconnected device closes the dialog.
    PostCmdMsg("AppNeedUpdate", offer);
    loop.RunPending();
    EXPECT_TRUE(dialog->isVisible());
    PostCmdMsg("DevDisConnected");
    loop.RunPending();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(MainFrameTest, ExitDuringADownloadCancelsIt) {
    LocalHttpsServer server(
        [](const std::string&, std::size_t) {
            LocalHttpsServer::Response response;
            response.body = std::string(64 * 1024, 'I');
            response.cutAfter = 1024;
            response.hang = true;
            return response;
        },
        dir / "server.pem");
    // No stall limit to speak of: only the cancel can end this download in time.
    update::CurlTransferSettings settings{server.CertificateFile()};
    settings.stallSeconds = 3600;
    update::CurlInstallerTransfer curl(settings);
    transfer.inner = &curl;
    Json::Value offer;
    offer["DownURL"] = server.Url("/dl/tablet-setup.deb");
    PostCmdMsg("AppNeedUpdate", offer);
    loop.RunPending();
    ZUpdateDlg* dialog = window->UpdateDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(VisibleButton(dialog, "ZUpdateDlg_ButtonUI_Update"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !server.Targets().empty(); }));
    window->Exit();  // tears the dialog down, which waits for the worker
    EXPECT_EQ(window->UpdateDialog(), nullptr);
    EXPECT_FALSE(FileExists(dir / "installers/tablet-setup.deb"));
    EXPECT_FALSE(FileExists(dir / "installers/tablet-setup.deb.temp"));
}

// The list dialog runs modally; the test acts on it once it is shown.
void WhenListShown(const std::function<void(ZAppListDlg*)>& act) {
    QTimer::singleShot(0, [act] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* list = qobject_cast<ZAppListDlg*>(widget); list != nullptr && list->isVisible()) {
                act(list);
                return;
            }
        }
        ADD_FAILURE() << "the application list is not shown";
    });
}

TEST_F(MainFrameTest, AddApplicationThroughTheListDialog) {
    Connect(ShippedDevice("VELTRA_T860W"));
    const std::string program = dir / "paint";
    WriteWholeFile(program, "#!/bin/sh\n");
    ::chmod(program.c_str(), 0755);
    runningApps = {{program, "paint"}, {"/usr/bin/gone-since", "gone"}};

    // Double click on an entry ends the list with it; the profile is added.
    WhenListShown([](ZAppListDlg* list) {
        const auto items = list->findChildren<QPushButton*>("ButtonUI_AppItem");
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0]->text(), "paint");
        QTest::mouseDClick(items[0], Qt::LeftButton);
    });
    PostCmdMsg("CMD_AddApp");
    loop.RunPending();
    EXPECT_EQ(profiles.apps["VELTRA_T860W"], std::vector<std::string>{program});

    // A listed program that no longer exists is not added.
    WhenListShown([](ZAppListDlg* list) {
        QTest::mouseDClick(list->findChildren<QPushButton*>("ButtonUI_AppItem")[1], Qt::LeftButton);
    });
    PostCmdMsg("CMD_AddApp");
    loop.RunPending();
    EXPECT_EQ(profiles.apps["VELTRA_T860W"].size(), 1u);

    // Close ends with 2 and nothing is added, even after a single click.
    WhenListShown([](ZAppListDlg* list) {
        QTest::mouseClick(list->findChildren<QPushButton*>("ButtonUI_AppItem")[0], Qt::LeftButton);
        QTest::mouseClick(list->findChild<QAbstractButton*>("ButtonUI_Close"), Qt::LeftButton);
    });
    PostCmdMsg("CMD_AddApp");
    loop.RunPending();
    EXPECT_EQ(profiles.apps["VELTRA_T860W"].size(), 1u);
}

// Only the add action adds: a selected entry is not added when the list ends otherwise.
TEST_F(MainFrameTest, TheApplicationListAddsOnlyByItsAddAction) {
    const ZDevInfo device = ShippedDevice("VELTRA_T860W");
    Connect(device);
    std::vector<std::string> programs;
    for (const char* name : {"paint", "sketch"}) {
        programs.push_back(dir / name);
        WriteWholeFile(programs.back(), "#!/bin/sh\n");
        ::chmod(programs.back().c_str(), 0755);
        runningApps.emplace_back(programs.back(), name);
    }
    const auto items = [](ZAppListDlg* list) {
        return list->findChildren<QPushButton*>("ButtonUI_AppItem");
    };
    ZMainFrame2* main = window.get();
    struct Case {
        const char* what;
        std::function<void(ZAppListDlg*)> act;
        std::vector<std::string> added;  // what the profiles hold afterwards
    };
    const std::vector<Case> cases = {
        {"a press on the main window",
         [&](ZAppListDlg* list) {
             QTest::mouseClick(items(list)[0], Qt::LeftButton);
             QTest::mouseClick(main->findChild<QWidget*>("ZMainFrame2_PageLayout"),
                               Qt::LeftButton);
         },
         {}},
        {"switching to another program",
         [&](ZAppListDlg* list) {
             QTest::mouseClick(items(list)[0], Qt::LeftButton);
             QEvent activate(QEvent::WindowActivate);
             QApplication::sendEvent(list, &activate);
             QEvent deactivate(QEvent::WindowDeactivate);
             QApplication::sendEvent(list, &deactivate);
         },
         {}},
        {"the device chosen away",
         [&](ZAppListDlg* list) {
             QTest::mouseClick(items(list)[0], Qt::LeftButton);
             link.Device().SetCurrentDevice(ShippedDevice("VELTRA_P16"));
             list->OnCmdMsg("DevConnected", Json::Value());
             link.Device().SetCurrentDevice(device);
         },
         {}},
        {"the add button, which waits for a choice",
         [&](ZAppListDlg* list) {
             auto* add = list->findChild<QPushButton*>("ButtonUI_Add");
             EXPECT_FALSE(add->isEnabled());
             EXPECT_FALSE(add->accessibleName().isEmpty());
             QTest::mouseClick(items(list)[1], Qt::LeftButton);
             EXPECT_TRUE(add->isEnabled());
             QTest::mouseClick(add, Qt::LeftButton);
         },
         {programs[1]}},
        {"Enter on an entry",
         [&](ZAppListDlg* list) {
             items(list)[0]->setFocus();
             QTest::keyClick(items(list)[0], Qt::Key_Return);
         },
         {programs[1], programs[0]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool shown = false;
        WhenListShown([&](ZAppListDlg* list) {
            shown = true;
            c.act(list);
            if (list->isVisible()) {
                ADD_FAILURE() << "the list is still open";
                list->done(ZAppListDlg::kCancelled);
            }
        });
        PostCmdMsg("CMD_AddApp");
        loop.RunPending();
        EXPECT_TRUE(shown);
        EXPECT_EQ(profiles.apps["VELTRA_T860W"], c.added);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            EXPECT_FALSE(qobject_cast<ZAppListDlg*>(widget) != nullptr && widget->isVisible());
        }
    }
}

TEST(AppListDlgTest, ChoosingBrowsingAndEnding) {
    TempDir dir;
    const std::string tool = dir / "tool";
    WriteWholeFile(tool, "#!/bin/sh\n");
    ::chmod(tool.c_str(), 0755);
    WriteWholeFile(dir / "notes.txt", "text");
    QString browsed;
    ZAppListDlg list(nullptr, {{"/usr/bin/krita", "krita"}, {"/opt/w/Setup.EXE", "setup"}},
                     [&browsed](QWidget*) { return browsed; });
    list.Create();
    EXPECT_EQ(list.size(), QSize(355, 420));
    int result = 0;
    QObject::connect(&list, &QDialog::finished, [&result](int code) { result = code; });
    list.show();
    const auto items = list.findChildren<QPushButton*>("ButtonUI_AppItem");
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1]->text(), "Setup");
    EXPECT_FALSE(items[0]->accessibleName().isEmpty());

    // A single click chooses and keeps the list open.
    QTest::mouseClick(items[1], Qt::LeftButton);
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(list.ChosenPath(), "/opt/w/Setup.EXE");

    // Browsing: cancelled, or a file that is not a program, keeps the list open.
    auto* browse = list.findChild<QPushButton*>("ButtonUI_Browse");
    for (const QString& file : {QString(), QString::fromStdString(dir / "notes.txt")}) {
        browsed = file;
        QTest::mouseClick(browse, Qt::LeftButton);
        EXPECT_TRUE(list.isVisible());
        EXPECT_EQ(list.ChosenPath(), "/opt/w/Setup.EXE");
    }
    browsed = QString::fromStdString(tool);
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(result, ZAppListDlg::kChosen);
    EXPECT_EQ(list.ChosenPath(), tool);

    // A device that goes away ends the list without a choice.
    list.show();
    QTest::mouseClick(items[0], Qt::LeftButton);
    list.OnCmdMsg("DevDisConnected", Json::Value());
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(result, ZAppListDlg::kCancelled);
}

}  // namespace
