// The system settings page on the offscreen platform: language, autostart, the hot key field
// with synthetic keys, backup, restore and reset through a real settings document, the
// firmware text and the hidden words.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>

#include "app/CmdMsgHub.h"
#include "app/ICmdMsgHandler.h"
#include "app/SysUtils.h"
#include "driver/DriverFakes.h"
#include "driver/DriverLink.h"
#include "i18n/LanguageNames.h"
#include "i18n/LanguageTable.h"
#include "platform/IGlobalHotKey.h"
#include "platform/ManualMainLoop.h"
#include "platform/posix/PosixAutostart.h"
#include "settings/AppConfig.h"
#include "settings/AppSettings.h"
#include "settings/DeviceCaps.h"
#include "settings/JsonFile.h"
#include "settings/ZDeviceEvents.h"
#include "settings/ZSettingsDocument.h"
#include "support/TempDir.h"
#include "system/HiddenWords.h"
#include "system/ShowHotKey.h"
#include "ui/pages/system/ZSysSettingPage.h"
#include "update/ProgramVersion.h"
#include "ui/WaysIn.h"

namespace {

// Object names of the four tab buttons, ordered so that index i is the value CurrentTab() reports
// once that tab is chosen; the way-in test relies on this when it compares CurrentTab() with the
// array index.
constexpr const char* kTabs[] = {
    "ZSysSettingPage_COptionUI_Common", "ZSysSettingPage_COptionUI_Backups",
    "ZSysSettingPage_COptionUI_DevInfo", "ZSysSettingPage_COptionUI_About"};

// Root of the source tree from the TABLET_SOURCE_DIR macro; the fixture reads the shipped config
// entries and the language pack below it.
const std::string kSource = TABLET_SOURCE_DIR;

// The caller gets whatever ReadWholeFile leaves in the vector, and the config source in the
// fixture treats an empty result as an entry that does not exist.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    ReadWholeFile(path, &bytes);
    return bytes;
}

// Keeps registrations in a map keyed by name, so registering a name again replaces the earlier
// entry; tests call a stored pressed callback to act as the key being pressed.
struct FakeHotKey : platform::IGlobalHotKey {
    struct Registration {
        std::uint32_t modifiers = 0;
        std::uint32_t key = 0;
        std::function<void()> pressed;
    };
    std::map<std::string, Registration> registered;
    // Combinations another program holds.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> taken;
    // False: a desktop that gives programs no global keys at all.
    bool offered = true;
    bool Offered() const override { return offered; }
    bool Register(const std::string& name, std::uint32_t modifiers, std::uint32_t key,
                  std::function<void()> pressed, std::string* error) override {
        // The old entry goes before any check, so a refused registration leaves the name with no
        // registration at all; the test of a conflicting stored key expects a count of 0.
        registered.erase(name);
        if (!offered) {
            *error = "none here";
            return false;
        }
        // A conflict needs both values to match exactly: with {2, 'J'} taken, only Ctrl+J is
        // refused, and Ctrl+Alt+J would still register.
        for (const auto& [m, k] : taken) {
            if (m == modifiers && k == key) {
                *error = "taken";
                return false;
            }
        }
        registered[name] = {modifiers, key, std::move(pressed)};
        return true;
    }
    void Unregister(const std::string& name) override { registered.erase(name); }
};

// Records each hub message name in arrival order; tests clear it, run the loop, then count or
// search the names.
struct HubNames : ICmdMsgHandler {
    std::vector<std::string> names;
    void OnCmdMsg(const std::string& name, const Json::Value&) override { names.push_back(name); }
};

// Driver commands that do nothing, so the settings document can be built without a device.
struct NoDriver : IDriverCommands {
    void SendToCurrentDevice(int) override {}
};
// Reports no device type and profile index -1, and ignores any profile change.
struct NoDevice : ICurrentDevice {
    std::string DeviceType() const override { return {}; }
    std::int32_t ProfileIndex() const override { return -1; }
    void SetProfileIndex(std::int32_t) override {}
};

// Members are built in declaration order, not initializer order, so dir comes first: env,
// settings, config and link all use its paths. The page is declared last, so it is destroyed
// before the hot key, show key and document it calls into.
class SysSettingPageTest : public ::testing::Test {
protected:
    // Setting XDG_CONFIG_HOME to dir/config makes PosixAutostart write under the temporary folder;
    // the autostart tests look for dir/config/autostart/TabletSettings.desktop.
    SysSettingPageTest()
        : env("XDG_CONFIG_HOME", dir / "config"),
          settings(dir / "data/Setting.json"),
          config(AppConfigSources{[](const std::string& entry, std::vector<std::uint8_t>* bytes) {
                                      *bytes = FileBytes(kSource + "/data/cfg/" + entry);
                                      // An entry whose file reads as empty counts as missing.
                                      return !bytes->empty();
                                  },
                                  dir.Path(),
                                  dir.Path(),
                                  {}}),
          link(DriverLinkServices{loop, endpoints, processes, defaults, tablet},
               DriverLinkConfig{dir.Path(), dir.Path(), "Veltra", Json::Value()}) {
        // Tests call loop.RunPending() before reading posted names, so hub messages are delivered
        // only when the test drives the loop.
        hub.Hub().SetHubWindow(&loop);
        config.Config().LoadAppConfig();
        // The pack is read once, and the lambda captures a copy so it can hand out the same bytes
        // on every request.
        std::vector<std::uint8_t> lang = FileBytes(kSource + "/data/pack/Lang.json");
        LanguageTable::Instance().Load(
            LanguageSources{[lang](const std::string&, std::vector<std::uint8_t>* bytes) {
                                *bytes = lang;
                                return true;
                            },
                            {},
                            dir / "Lang.cfg",
                            "en_US.UTF-8"});
        // English is made current so the English texts expected by the tests match.
        LanguageTable::Instance().SetCurrentLanguage("English");

        SettingsDocumentEnv documentEnv;
        documentEnv.dataFolder = dir / "data";
        // The factory document holds a single "Factory" type; both a reset and the oldest
        // automatic backup bring this content back.
        documentEnv.factoryBytes = [](std::string* bytes) {
            *bytes = "{\"Factory\": {\"Value\": 1}}";
            return true;
        };
        documentEnv.log = [](const std::string&) {};
        // The clock returns the fixture member now, so a test moves time by changing now (the
        // backup test adds 60 and then 5 seconds).
        documentEnv.clock = [this] { return now; };
        // The device types of this fixture's catalogue: an import must hold one of them.
        documentEnv.hasLayout = [](const std::string& type) {
            // Only "Factory" and "Imported" count as known types, so a file such as foreign.ek
            // with a "hello" key is rejected on import.
            return type == "Factory" || type == "Imported";
        };
        // Held by pointer because it needs documentEnv and the driver and device objects first;
        // the import, export, backup and reset services reach it through this.
        document = std::make_unique<ZSettingsDocument>(documentEnv, driver, device);
        document->LoadSettingsDocument();
        // The core's connect-time duties (a one-language device switches the program), heard
        // before the page.
        deviceEvents = std::make_unique<ZDeviceEvents>(*document);
        caps.Table();
        endpoints.SetDriver(77);
        link.Device().ConnectDriver();
    }

    // Kept apart from the constructor so a test can change stored settings, the hot key object or
    // the backups before the page reads them, as the stored-key, no-global-keys and backup-tab
    // tests do.
    void Build() {
        SysPageServices services;
        services.autostart = &autostart;
        services.executablePath = "/opt/veltra/TabletSettings";
        // The show key as the main window registers it at start.
        showKey = std::make_unique<syspage::ShowHotKey>(&hotKey, [this] { ++shows; });
        showKey->RegisterStored();
        // With this set, the first test expects the administrator button hidden, an explanation
        // label shown, and autostart enabled.
        services.withoutAdminRights = true;
        services.hotKey = &hotKey;
        services.showHotKey = showKey.get();
        // On failure the reason comes from WriteFailureReason on the chosen path; the export test
        // expects the system text "No such file or directory" for a missing folder.
        services.exportSettings = [this](const std::string& path, std::string* reason) {
            if (document->ExportSettingsDocument(path)) return true;
            *reason = syspage::WriteFailureReason(path);
            return false;
        };
        // If the file can be read but its content is refused, ReadFailureReason may give an empty
        // reason, and "content" is used in its place so the failure message always names a cause.
        services.importSettings = [this](const std::string& path, std::string* reason) {
            if (document->ImportSettingsDocument(path)) return true;
            *reason = syspage::ReadFailureReason(path);
            if (reason->empty()) *reason = "content";
            return false;
        };
        // Turns each document backup entry into the page's row type, widening the time to int64.
        services.listBackups = [this] {
            std::vector<SysPageServices::Backup> backups;
            for (const SettingsBackups::Entry& entry : document->ListBackups()) {
                backups.push_back({entry.path, static_cast<std::int64_t>(entry.time), entry.size});
            }
            return backups;
        };
        // The reason for a failed restore is always "content".
        services.restoreBackup = [this](const std::string& path, std::string* reason) {
            if (document->RestoreBackup(path)) return true;
            *reason = "content";
            return false;
        };
        services.resetSettings = [this](std::string* reason) {
            if (document->ResetSettingsDocument()) return true;
            *reason = syspage::WriteFailureReason(document->UserFilePath());
            return false;
        };
        // Counts diagnosis requests; the hidden-words test expects none.
        services.queueDiagnose = [this] { ++diagnoses; };
        services.startProgram = [this](const std::string& path, const std::string& argument) {
            started.emplace_back(path, argument);
        };
        services.programFolder = "/opt/veltra";
        services.version = "1.2.3.4";
        // Ignores the bool argument and returns whatever the test put in chosenFile just before
        // the click.
        services.chooseBackupFile = [this](bool) { return chosenFile; };
        // Messages pile up in order, and tests check the last one.
        services.showMessage = [this](const QString& text) { messages.push_back(text); };
        // The page has no parent. The 900×600 size matters for the text-fit checks in the
        // no-global-keys test, and RunPending delivers any work the page queued while it was being
        // shown.
        page = std::make_unique<ZSysSettingPage>(nullptr, std::move(services));
        page->resize(900, 600);
        page->show();
        loop.RunPending();
    }

    // A missing widget records a non-fatal failure naming the object, and the caller receives
    // null.
    template <typename T>
    T* Find(const char* name) {
        T* widget = page->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString Edit() { return Find<QLineEdit>("ZSysSettingPage_CEditUI_HotKey")->text(); }
    // The page is made the active window first, because focus set inside an inactive window does
    // not show up in QApplication::focusWidget(), which the keyboard-trap test checks.
    void FocusHotKeyField() {
        QApplication::setActiveWindow(page.get());
        Find<QLineEdit>("ZSysSettingPage_CEditUI_HotKey")->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // Focus alone takes no keys: Space on the focused field starts the capture.
    void StartHotKeyCapture() {
        FocusHotKeyField();
        QTest::keyClick(Find<QLineEdit>("ZSysSettingPage_CEditUI_HotKey"), Qt::Key_Space);
        // A fatal assertion inside a void helper only leaves the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test.
        ASSERT_TRUE(Capturing());
    }
    bool Capturing() {
        return Find<QLineEdit>("ZSysSettingPage_CEditUI_HotKey")->property("capturing").toBool();
    }
    // Reads the file on disk rather than the in-memory settings, so a test sees what the next
    // start would load; a key that was never saved is absent.
    Json::Value StoredSettings() {
        Json::Value value;
        ReadJsonFile(dir / "data/Setting.json", &value, kJsonUtf8);
        return value;
    }

    TempDir dir;
    ScopedEnv env;
    CmdMsgHub::ScopedInstance hub;
    LanguageTable::ScopedInstance language;
    AppSettings::ScopedInstance settings;
    AppConfig::ScopedInstance config;
    ZCapabilityTable::ScopedInstance caps;
    platform::ManualMainLoop loop;
    FakeEndpoints endpoints;
    FakeProcesses processes;
    FakeDefaults defaults;
    FakeTablet tablet;
    DriverLinkScope link;
    NoDriver driver;
    NoDevice device;
    std::unique_ptr<ZSettingsDocument> document;
    std::unique_ptr<ZDeviceEvents> deviceEvents;
    platform::posix::PosixAutostart autostart;
    FakeHotKey hotKey;
    // Declared after hotKey so it is destroyed first and can still unregister through it.
    std::unique_ptr<syspage::ShowHotKey> showKey;
    int shows = 0;
    int diagnoses = 0;
    std::vector<std::pair<std::string, std::string>> started;
    QString chosenFile;
    std::vector<QString> messages;
    // Not decoded here; only the changes that tests make to it matter, since each backup is dated
    // from it.
    std::time_t now = 1781330400;  // dates the automatic backups
    HubNames posted;
    // Destroyed first among the members, while every service it was handed still exists; the
    // hidden-words test resets it and builds a fresh one.
    std::unique_ptr<ZSysSettingPage> page;
};

TEST_F(SysSettingPageTest, StartsOnGeneralWithTheDefaultHotKeyRegistered) {
    Build();
    EXPECT_EQ(page->CurrentTab(), 0);
    EXPECT_TRUE(Find<QAbstractButton>("ZSysSettingPage_COptionUI_Common")->isChecked());
    EXPECT_EQ(Edit(), "Ctrl + Alt + H");
    ASSERT_EQ(hotKey.registered.count("ShowMainWnd"), 1u);
    // The tests show this encoding for modifiers: Alt 1, Ctrl 2, Shift 4, Win 8; so 3 is Ctrl+Alt,
    // 6 is Shift+Ctrl and 9 is Alt+Win.
    EXPECT_EQ(hotKey.registered["ShowMainWnd"].modifiers, 3u);
    EXPECT_EQ(hotKey.registered["ShowMainWnd"].key, static_cast<std::uint32_t>('H'));
    // Calling the stored callback plays the key being pressed and should run the show callback
    // once.
    hotKey.registered["ShowMainWnd"].pressed();
    EXPECT_EQ(shows, 1);
    // Nothing needs elevation here: the administrator button stays hidden, autostart usable.
    EXPECT_TRUE(Find<QPushButton>("ZSysSettingPage_CButtonUI_Admin")->isHidden());
    // In its place the page says why there is no way to restart elevated.
    QLabel* adminState = Find<QLabel>("ZSysSettingPage_CLabelUI_AdminState");
    EXPECT_FALSE(adminState->isHidden());
    EXPECT_FALSE(adminState->text().isEmpty());
    EXPECT_TRUE(Find<QCheckBox>("ZSysSettingPage_COptionUI_BootAutomatically")->isEnabled());

    // About is tab index 3 in kTabs.
    QTest::mouseClick(Find<QAbstractButton>("ZSysSettingPage_COptionUI_About"), Qt::LeftButton);
    EXPECT_EQ(page->CurrentTab(), 3);
    // Every button on the page, on any tab, must carry an accessible name; the failure names the
    // button's object name.
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        EXPECT_FALSE(button->accessibleName().isEmpty()) << button->objectName().toStdString();
    }
}

TEST_F(SysSettingPageTest, LanguageChangeShowsTheRestartHintOnlyForAnotherLanguage) {
    Build();
    auto* combo = Find<QComboBox>("ZSysSettingPage_CComboUI_Language");
    auto* hint = Find<QLabel>("ZSysSettingPage_CLabelUI_RestartLanguage");
    EXPECT_EQ(combo->currentData().toString(), "English");
    EXPECT_TRUE(hint->text().isEmpty());
    const int french = combo->findData("French");
    ASSERT_GE(french, 0);
    combo->setCurrentIndex(french);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test emits it to reach the page's handler.
    emit combo->activated(french);
    EXPECT_EQ(hint->text().toStdString(), Translate("重启程序后生效"));
    EXPECT_EQ(StoredSettings()["Language"].asString(), "French");
    const int english = combo->findData("English");
    combo->setCurrentIndex(english);
    emit combo->activated(english);
    // Choosing the language already running clears the hint and saves it again.
    EXPECT_TRUE(hint->text().isEmpty());
    EXPECT_EQ(StoredSettings()["Language"].asString(), "English");
}

// A full disk: every choice of the page that cannot be saved goes back to what the next start
// will show, and the window hears why.
TEST_F(SysSettingPageTest, AChoiceThatCannotBeSavedIsNotShownAsMade) {
    Build();
    auto* combo = Find<QComboBox>("ZSysSettingPage_CComboUI_Language");
    auto* hint = Find<QLabel>("ZSysSettingPage_CLabelUI_RestartLanguage");
    const int french = combo->findData("French");
    combo->setCurrentIndex(french);
    emit combo->activated(french);
    ASSERT_EQ(StoredSettings()["Language"].asString(), "French");
    // From here on, every settings write fails with ENOSPC in errno, standing for a full disk.
    AppSettings::Instance().SetWriteFile([](const std::string&, const std::string&) {
        errno = ENOSPC;
        return false;
    });
    // Cleared so only the save failures from here on are counted at the end.
    posted.names.clear();

    const int english = combo->findData("English");
    combo->setCurrentIndex(english);
    emit combo->activated(english);
    // The combo goes back to French, the value still on disk, and the restart hint stays.
    EXPECT_EQ(combo->currentData().toString(), "French");
    EXPECT_EQ(hint->text().toStdString(), Translate("重启程序后生效"));

    // Each click on these options has to be undone, since its save fails.
    for (const char* name :
         {"ZSysSettingPage_COptionUI_RecvMsg", "ZSysSettingPage_COptionUI_EnableFeedback"}) {
        auto* option = Find<QCheckBox>(name);
        const bool before = option->isChecked();
        option->click();
        EXPECT_EQ(option->isChecked(), before) << name;
    }

    ASSERT_NO_FATAL_FAILURE(StartHotKeyCapture());
    auto* edit = Find<QLineEdit>("ZSysSettingPage_CEditUI_HotKey");
    // A full Ctrl+F5 combination is refused: the field and the registration keep Ctrl+Alt+H.
    QTest::keyPress(edit, Qt::Key_Control);
    QTest::keyPress(edit, Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(Edit(), "Ctrl + Alt + H");
    EXPECT_EQ(hotKey.registered["ShowMainWnd"].key, static_cast<std::uint32_t>('H'));
    QTest::keyRelease(edit, Qt::Key_F5);
    QTest::keyRelease(edit, Qt::Key_Control);

    // None of these keys was ever saved before the failures, so they stay absent from the file.
    const Json::Value stored = StoredSettings();
    EXPECT_EQ(stored["Language"].asString(), "French");
    EXPECT_FALSE(stored.isMember("HotKey"));
    EXPECT_FALSE(stored.isMember("RecvAdviseMsg"));
    EXPECT_FALSE(stored.isMember("EnableFeedback"));
    loop.RunPending();
    // Four save failures are counted: the language, the two options and the hot key.
    EXPECT_EQ(std::count(posted.names.begin(), posted.names.end(),
                         std::string(ZSettingsDocument::kSaveFailedMessage)),
              4);
}

TEST_F(SysSettingPageTest, AutostartWritesAndRemovesTheEntry) {
    Build();
    auto* option = Find<QCheckBox>("ZSysSettingPage_COptionUI_BootAutomatically");
    EXPECT_FALSE(option->isChecked());
    // Sits under XDG_CONFIG_HOME as the fixture set it.
    const std::string entry = dir / "config/autostart/TabletSettings.desktop";
    option->click();
    EXPECT_TRUE(option->isChecked());
    ASSERT_TRUE(FileExists(entry));
    std::string text;
    ReadWholeFile(entry, &text);
    // The entry has to start the path the fixture gave as executablePath.
    EXPECT_NE(text.find("Exec=/opt/veltra/TabletSettings"), std::string::npos) << text;
    option->click();
    EXPECT_FALSE(option->isChecked());
    EXPECT_FALSE(FileExists(entry));
}

TEST_F(SysSettingPageTest, EveryWayInSwitchesTheTabsAndTogglesTheOptions) {
    Build();
    const std::string entry = dir / "config/autostart/TabletSettings.desktop";
    // Every way of operating a control from WaysIn must work; the state of each option carries
    // over from one way to the next, so each check compares with the state just before.
    for (const WayIn way : kWaysIn) {
        SCOPED_TRACE(WayName(way));
        // This order changes the tab with every step, starting away from General, so no step
        // passes by leaving a tab already chosen.
        for (int tab : {3, 1, 2, 0}) {
            Operate(Find<QAbstractButton>(kTabs[tab]), way);
            EXPECT_EQ(page->CurrentTab(), tab) << kTabs[tab];
            EXPECT_TRUE(Find<QAbstractButton>(kTabs[tab])->isChecked());
        }
        auto* autostart = Find<QCheckBox>("ZSysSettingPage_COptionUI_BootAutomatically");
        const bool wasOn = autostart->isChecked();
        Operate(autostart, way);
        EXPECT_NE(autostart->isChecked(), wasOn);
        // The autostart file exists exactly when the option has just been turned on.
        EXPECT_EQ(FileExists(entry), !wasOn);
        auto* messages = Find<QCheckBox>("ZSysSettingPage_COptionUI_RecvMsg");
        const bool messagesOn = messages->isChecked();
        Operate(messages, way);
        EXPECT_EQ(AppSettings::Instance().GetRecvAdviseMsg(), !messagesOn);
        // The About tab is opened before the feedback option is used, and General is chosen again
        // afterwards.
        Operate(Find<QAbstractButton>(kTabs[3]), way);
        auto* feedback = Find<QCheckBox>("ZSysSettingPage_COptionUI_EnableFeedback");
        const bool feedbackOn = feedback->isChecked();
        Operate(feedback, way);
        EXPECT_EQ(AppSettings::Instance().GetEnableFeedback(), !feedbackOn);
        Operate(Find<QAbstractButton>(kTabs[0]), way);
    }
}

TEST_F(SysSettingPageTest, HotKeyFieldTakesSyntheticKeys) {
    Build();
    ASSERT_NO_FATAL_FAILURE(StartHotKeyCapture());
    auto* edit = Find<QLineEdit>("ZSysSettingPage_CEditUI_HotKey");
    // Modifiers alone and a letter alone change nothing.
    QTest::keyPress(edit, Qt::Key_Control);
    QTest::keyRelease(edit, Qt::Key_Control);
    QTest::keyClick(edit, Qt::Key_K);
    EXPECT_EQ(Edit(), "Ctrl + Alt + H");
    // Ctrl, then Shift, then F5: Shift first in the text.
    QTest::keyPress(edit, Qt::Key_Control);
    QTest::keyPress(edit, Qt::Key_Shift, Qt::ControlModifier);
    QTest::keyPress(edit, Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Edit(), "Shift + Ctrl + F5");
    EXPECT_EQ(edit->cursorPosition(), Edit().size());
    // Modifiers 6 are Ctrl (2) plus Shift (4); the test expects F5 to register as key 0x74.
    EXPECT_EQ(hotKey.registered["ShowMainWnd"].modifiers, 6u);
    EXPECT_EQ(hotKey.registered["ShowMainWnd"].key, 0x74u);
    const Json::Value stored = StoredSettings()["HotKey"];
    EXPECT_TRUE(stored["Shift"].asBool());
    EXPECT_TRUE(stored["Ctrl"].asBool());
    EXPECT_FALSE(stored["Alt"].asBool());
    EXPECT_EQ(stored["Key"].asInt(), 0x74);
    // Capture stops on the first combination that is accepted, so keys that follow are not taken.
    EXPECT_FALSE(Capturing()) << "the first accepted combination ends the capture";
    QTest::keyRelease(edit, Qt::Key_F5);
    QTest::keyRelease(edit, Qt::Key_Shift);
    QTest::keyRelease(edit, Qt::Key_Control);

    // A combination another program holds: the conflict text, the stored one stays, and the
    // field keeps listening for another try.
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(Capturing());
    // Marks Ctrl+J (modifiers 2) as held elsewhere, so the next attempt fails to register.
    hotKey.taken.push_back({2u, static_cast<std::uint32_t>('J')});
    QTest::keyPress(edit, Qt::Key_Control);
    QTest::keyPress(edit, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(Edit().toStdString(), Translate("热键冲突，请重新设定"));
    EXPECT_EQ(StoredSettings()["HotKey"]["Key"].asInt(), 0x74);
    QTest::keyRelease(edit, Qt::Key_J);
    QTest::keyRelease(edit, Qt::Key_Control);
    EXPECT_TRUE(Capturing());

    // The default button brings back Ctrl+Alt+H both in the field and on disk.
    QTest::mouseClick(Find<QPushButton>("ZSysSettingPage_CButtonUI_SetDefaultHotKey"),
                      Qt::LeftButton);
    EXPECT_EQ(Edit(), "Ctrl + Alt + H");
    EXPECT_EQ(StoredSettings()["HotKey"]["Key"].asInt(), 'H');
}

// A desktop without global keys (Wayland without the portal) is no conflict: the field says
// what is true, whole, in every language.
TEST_F(SysSettingPageTest, ADesktopWithoutGlobalKeysSaysSoInTheFieldNotAConflict) {
    // Set before Build, so RegisterStored already fails with "none here" and nothing is
    // registered.
    hotKey.offered = false;
    Build();
    auto* edit = Find<QLineEdit>("ZSysSettingPage_CEditUI_HotKey");
    EXPECT_EQ(Edit(), "This desktop gives programs no global keys");
    EXPECT_EQ(edit->toolTip(), Edit());
    EXPECT_TRUE(hotKey.registered.empty());
    // For each language, the text must be the translated message and fit inside the field with an
    // 8-pixel margin, and the field must end within its parent.
    for (const LanguageRow& row : LanguageList()) {
        language.Table().SwitchLanguage(row.flag);
        QTest::mouseClick(Find<QPushButton>("ZSysSettingPage_CButtonUI_SetDefaultHotKey"),
                          Qt::LeftButton);
        // Pending layout requests are flushed so the field's geometry reflects the new text before
        // it is measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(Edit().toStdString(), Translate("此桌面不向程序提供全局快捷键")) << row.name;
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(Edit()), edit->width() - 8)
            << row.name << ": the text is cut off";
        EXPECT_LE(edit->geometry().right(), edit->parentWidget()->width()) << row.name;
    }
}

TEST_F(SysSettingPageTest, TheHotKeyFieldIsNoKeyboardTrap) {
    Build();
    auto* edit = Find<QLineEdit>("ZSysSettingPage_CEditUI_HotKey");
    auto* restore = Find<QPushButton>("ZSysSettingPage_CButtonUI_SetDefaultHotKey");
    // Reads through operator[], which inserts an empty registration if the name is missing, so it
    // always returns a pair.
    const auto registered = [&] {
        const auto& key = hotKey.registered["ShowMainWnd"];
        return std::pair{key.modifiers, key.key};
    };
    const auto stored = registered();

    // Not capturing: Tab and Shift+Tab pass through, other keys do nothing.
    FocusHotKeyField();
    EXPECT_FALSE(Capturing());
    // Ctrl+K while not capturing must change nothing; the check comes after the Tab round trip.
    QTest::keyClick(edit, Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), restore);
    QTest::keyClick(restore, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(registered(), stored);
    EXPECT_EQ(Edit(), "Ctrl + Alt + H");

    // Escape alone cancels a capture and keeps the stored key; Ctrl+Escape is a combination.
    QTest::keyClick(edit, Qt::Key_Space);
    ASSERT_TRUE(Capturing());
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), edit) << "Tab is a key while capturing";
    // Escape alone ends the capture with the stored key still registered, and Tab moves focus
    // again afterwards.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(Capturing());
    EXPECT_EQ(registered(), stored);
    EXPECT_EQ(Edit(), "Ctrl + Alt + H");
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), restore);

    // A click starts the capture too; Ctrl+Tab stays an accepted combination.
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(Capturing());
    QTest::keyPress(edit, Qt::Key_Control);
    QTest::keyPress(edit, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Edit(), "Ctrl + Tab");
    // Ctrl is modifier 2, and the test expects Tab to register as 0x09; the capture ends, so the
    // Tab pressed afterwards moves focus.
    EXPECT_EQ(registered(), (std::pair{2u, 0x09u}));
    EXPECT_FALSE(Capturing());
    QTest::keyRelease(edit, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyRelease(edit, Qt::Key_Control);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), restore);
}

TEST_F(SysSettingPageTest, AStoredHotKeyIsRegisteredAtStart) {
    // In the two stored-key tests, the second flag alone gives Ctrl (modifiers 2), and the third
    // and fourth flags give Alt+Win (1 + 8 = 9), here with F1 as 0x70.
    AppSettings::Instance().SetHotKey(false, false, true, true, 0x70);
    Build();
    EXPECT_EQ(Edit(), "Alt + Win + F1");
    EXPECT_EQ(hotKey.registered["ShowMainWnd"].modifiers, 9u);
}

TEST_F(SysSettingPageTest, AStoredKeyThatCannotBeRegisteredShowsTheConflict) {
    AppSettings::Instance().SetHotKey(false, true, false, false, 'J');
    // Ctrl+J is already taken, so registering the stored key at start fails.
    hotKey.taken.push_back({2u, static_cast<std::uint32_t>('J')});
    Build();
    EXPECT_EQ(Edit().toStdString(), Translate("热键冲突，请重新设定"));
    EXPECT_EQ(hotKey.registered.count("ShowMainWnd"), 0u);
    // A failed registration does not overwrite the stored choice.
    EXPECT_EQ(StoredSettings()["HotKey"]["Key"].asInt(), 'J') << "the user's choice is kept";
}

TEST_F(SysSettingPageTest, ExportNamesTheFileWithTheBackupExtension) {
    Build();
    auto* save = Find<QPushButton>("ZSysSettingPage_CButtonUI_SaveConfig");
    // The name always ends in .ek: the .txt extension is replaced, and a name with no extension
    // gets .ek appended.
    for (const std::string name : {"backup.txt", "plain"}) {
        chosenFile = QString::fromStdString(dir / name);
        QTest::mouseClick(save, Qt::LeftButton);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().toStdString(), Translate("导出成功"));
    }
    EXPECT_TRUE(FileExists(dir / "backup.ek"));
    EXPECT_TRUE(FileExists(dir / "plain.ek"));
    EXPECT_FALSE(FileExists(dir / "backup.txt"));

    // A folder that does not exist: the failure text with the system's reason.
    chosenFile = QString::fromStdString(dir / "missing/backup");
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(messages.back().toStdString(), Translate("导出失败") + "  No such file or directory");
}

TEST_F(SysSettingPageTest, ImportOfAGoodAndACorruptFileAndReset) {
    Build();
    WriteWholeFile(dir / "good.ek", "{\"Imported\": {\"Value\": 2}}");
    // Four bad inputs follow: truncated JSON, an array, an object with no known type, and a file
    // that does not exist.
    WriteWholeFile(dir / "corrupt.ek", "{\"Imported\": ");
    WriteWholeFile(dir / "array.ek", "[1, 2]");
    WriteWholeFile(dir / "foreign.ek", "{\"hello\": \"world\"}");
    auto* load = Find<QPushButton>("ZSysSettingPage_CButtonUI_LoadConfig");

    chosenFile = QString::fromStdString(dir / "good.ek");
    QTest::mouseClick(load, Qt::LeftButton);
    EXPECT_EQ(messages.back().toStdString(), Translate("导入成功"));
    EXPECT_TRUE(document->Document().isMember("Imported"));
    loop.RunPending();
    // A successful import posts DevConfigChanged once the loop runs.
    EXPECT_NE(std::find(posted.names.begin(), posted.names.end(), "DevConfigChanged"),
              posted.names.end());

    for (const char* bad : {"corrupt.ek", "array.ek", "foreign.ek", "none.ek"}) {
        chosenFile = QString::fromStdString(dir / bad);
        QTest::mouseClick(load, Qt::LeftButton);
        EXPECT_TRUE(
            messages.back().startsWith(QString::fromStdString(Translate("导入失败") + "  ")))
            << bad;
        // A failed import leaves the loaded document as it was.
        EXPECT_TRUE(document->Document().isMember("Imported")) << bad << ": document unchanged";
    }
    // The last case, none.ek, does not exist, so its message ends with the system reason.
    EXPECT_TRUE(messages.back().endsWith("No such file or directory"));

    posted.names.clear();
    // A reset swaps the imported document for the factory one and posts DevConfigChanged.
    QTest::mouseClick(Find<QPushButton>("ZSysSettingPage_CButtonUI_DefaultConfig"), Qt::LeftButton);
    EXPECT_FALSE(document->Document().isMember("Imported"));
    EXPECT_TRUE(document->Document().isMember("Factory"));
    loop.RunPending();
    EXPECT_NE(std::find(posted.names.begin(), posted.names.end(), "DevConfigChanged"),
              posted.names.end());
}

TEST_F(SysSettingPageTest, TheBackupTabListsTheAutomaticBackupsAndRestoresTheChosenOne) {
    // Two imports a minute apart: each kept the file it replaced.
    WriteWholeFile(dir / "one.ek", "{\"Imported\": {\"Value\": 1}}");
    WriteWholeFile(dir / "two.ek", "{\"Imported\": {\"Value\": 2}}");
    // The imports go straight to the document before Build, so the page finds both backups when it
    // is built; 60 seconds between them gives the two backups different times.
    ASSERT_TRUE(document->ImportSettingsDocument(dir / "one.ek"));
    now += 60;
    ASSERT_TRUE(document->ImportSettingsDocument(dir / "two.ek"));
    Build();
    page->SelectTab(1);
    auto* list = Find<QTreeWidget>("ZSysSettingPage_CListUI_Backups");
    auto* restore = Find<QPushButton>("ZSysSettingPage_CButtonUI_RestoreBackup");
    // Row 1 is the older copy, which holds the factory document.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_FALSE(restore->isEnabled()) << "nothing chosen yet";
    EXPECT_FALSE(list->topLevelItem(0)->text(2).isEmpty()) << "the size is shown";

    // The older copy holds the factory document; restoring it keeps the current one first.
    list->setCurrentItem(list->topLevelItem(1));
    ASSERT_TRUE(restore->isEnabled());
    posted.names.clear();
    // Moving time by 5 seconds gives the backup made by the restore its own time.
    now += 5;
    QTest::mouseClick(restore, Qt::LeftButton);
    EXPECT_EQ(messages.back().toStdString(), Translate("导入成功"));
    EXPECT_TRUE(document->Document().isMember("Factory"));
    // The restore first backs up the file it replaces, so the list grows to three rows.
    EXPECT_EQ(list->topLevelItemCount(), 3) << "the replaced file is one more backup";
    loop.RunPending();
    EXPECT_NE(std::find(posted.names.begin(), posted.names.end(), "DevConfigChanged"),
              posted.names.end());
}

TEST_F(SysSettingPageTest, FirmwareTextAndTheDisplayToolBox) {
    Build();
    struct Case {
        const char* type;
        const char* version;
        int flags;
        const char* firmware;
        bool osd;
    };
    // Each case gives a device type, version and flags, with the firmware text and OSD box
    // visibility expected. "TABLET" shows the bare version; "VELTRA_T860W" with V2.00 shows
    // "T860W_V2.00"; the OSD box appears only when kDevOSD is set, not for kDevMonitor alone.
    const Case cases[] = {{"TABLET", "V1.07", 0, "V1.07", false},
                          {"VELTRA_T860W", "V2.00", kDevMonitor | kDevOSD, "T860W_V2.00", true},
                          {"VELTRA_D1", "V3", kDevMonitor, "D1_V3", false}};
    for (const Case& c : cases) {
        ZDevInfo info;
        info.sDevType = c.type;
        info.sDevVer = c.version;
        // A different UUID for each type makes AddDeviceIfNew add every case as a new device.
        info.UUID = std::string(c.type) + "-1";
        info.flags = static_cast<std::uint32_t>(c.flags);
        link.Device().AddDeviceIfNew(info);
        link.Device().SetCurrentDevice(info);
        loop.RunPending();
        EXPECT_EQ(Find<QLabel>("ZSysSettingPage_CLabelUI_FirmwareVersion")->text().toStdString(),
                  c.firmware);
        EXPECT_EQ(!Find<QWidget>("ZSysSettingPage_ZVerticalBox_OSD")->isHidden(), c.osd) << c.type;
    }
    // The display tool is started from programFolder, and its argument carries the brand passed to
    // the driver link config and the current language.
    QTest::mouseClick(Find<QPushButton>("ZSysSettingPage_CButtonUI_StartOSD"), Qt::LeftButton);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, "/opt/veltra/DisplaySettings");
    EXPECT_EQ(started[0].second,
              "Json={\\@BrandName\\@:\\@Veltra\\@,\\@LangName\\@:\\@English\\@}JsonEnd");
}

// The About tab's update line: "the latest version" only after a check that found it so; a
// check that learnt nothing says why, and a brand without an update address says so at once.
TEST_F(SysSettingPageTest, TheAboutTabSaysTheLatestVersionOnlyAfterACheckThatSucceeded) {
    Build();
    auto* line = Find<QLabel>("ZSysSettingPage_CLabelUI_NoNewVersion");
    // The shipped brand configuration names no update address.
    EXPECT_EQ(line->text(), "No update address is configured");
    EXPECT_TRUE(Find<QPushButton>("ZSysSettingPage_CButtonUI_CheckUpdata")->isHidden());
    // Builds a failure payload whose Reason chooses the text shown.
    const auto failed = [](const char* reason) {
        Json::Value payload(Json::objectValue);
        payload["SenderID"] = 0;
        payload["ControlParam"] = "SILENCE";
        payload["Reason"] = reason;
        return payload;
    };
    struct Case {
        const char* message;
        Json::Value payload;
        const char* text;
    };
    // The order makes each message replace the text of the one before: a failure after "latest
    // version" must remove it, and AppNeedUpdate leaves the line empty.
    const Case cases[] = {
        {"AppUpdateCheckFailed", failed("TimedOut"), "The update check timed out"},
        {"AppNotNeedUpdate", Json::Value(0), "You are using the latest version"},
        {"AppUpdateCheckFailed", failed("Unreachable"), "Failed to connect to the server"},
        {"AppUpdateCheckFailed", failed("BadManifest"), "The update check failed"},
        {"AppUpdateCheckFailed", failed("NoAddress"), "No update address is configured"},
        {"AppNeedUpdate", failed(""), ""},
    };
    for (const Case& c : cases) {
        PostCmdMsg(c.message, c.payload);
        loop.RunPending();
        EXPECT_EQ(line->text().toStdString(), c.text) << c.message;
    }
}

TEST_F(SysSettingPageTest, HiddenWordsWithABufferThatNeverPassesThirteen) {
    Build();
    // Seventeen letters, more than kMaxLength, and the buffer length is checked after each one.
    for (char c : std::string("QWERTYUIOPASDFGHJ")) {
        page->OnPageKey(static_cast<std::uint8_t>(c));
        EXPECT_LE(page->HiddenBuffer().Buffer().size(), syspage::HiddenWords::kMaxLength);
    }
    // After the Control key the buffer holds exactly "CONTROL", and the build label stays empty.
    QTest::keyClick(page.get(), Qt::Key_Control);
    EXPECT_EQ(page->HiddenBuffer().Buffer(), "CONTROL");
    auto* build = Find<QLabel>("ZSysSettingPage_CLabelUI_BuildInfo");
    EXPECT_TRUE(build->text().isEmpty());

    // Typed on the page as a user would, after a fresh start of the buffer.
    page.reset();
    Build();
    // Each character is sent to the page as a key click; afterwards the build label starts with
    // the program version and " (", and no diagnosis is queued.
    for (char c : std::string("ZFBADGFNEADTG")) {
        QTest::keyClick(page.get(), static_cast<Qt::Key>(c));
    }
    EXPECT_TRUE(
        Find<QLabel>("ZSysSettingPage_CLabelUI_BuildInfo")
            ->text()
            .startsWith(QString::fromStdString(std::string(TABLET_PROGRAM_VERSION) + " (")));
    EXPECT_EQ(diagnoses, 0);
}

}  // namespace

namespace {

// Finds a language's flag by display name; an unknown name records a failure and returns 0, which
// adds no language to the mask.
std::uint32_t FlagOf(const std::string& name) {
    for (const LanguageRow& row : LanguageList()) {
        if (row.name == name) {
            return row.flag;
        }
    }
    ADD_FAILURE() << name;
    return 0;
}

TEST_F(SysSettingPageTest, TheModelsLanguagesFillTheListAndASingleOneIsUsedAtOnce) {
    // Two model types: TWO_LANG allows English and French through their OR-ed flags, and ONE_LANG
    // allows only Japan.
    const std::string table =
        "{\"TWO_LANG\": {\"Langs\": " + std::to_string(FlagOf("English") | FlagOf("French")) +
        "}, \"ONE_LANG\": {\"Langs\": " + std::to_string(FlagOf("Japan")) + "}}";
    ASSERT_TRUE(caps.Table().Load(std::vector<std::uint8_t>(table.begin(), table.end())));
    Build();
    auto* combo = Find<QComboBox>("ZSysSettingPage_CComboUI_Language");
    // Before any device is connected, the combo lists every language.
    EXPECT_EQ(combo->count(), static_cast<int>(LanguageList().size()));
    const auto connect = [this](const char* type) {
        ZDevInfo info;
        info.sDevType = type;
        info.UUID = std::string(type) + "-1";
        link.Device().AddDeviceIfNew(info);
        link.Device().SetCurrentDevice(info);
        loop.RunPending();
    };
    // A device of the two-language model cuts the list to two entries, and English stays current
    // since it is one of them.
    connect("TWO_LANG");
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentData().toString(), "English");
    EXPECT_EQ(GetCurrentLanguage(), "English");

    // A single-language model also switches the program's language, through the ZDeviceEvents
    // built in the fixture.
    connect("ONE_LANG");
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemData(0).toString(), "Japan");
    EXPECT_EQ(GetCurrentLanguage(), "Japan");
    // The page's texts follow at once.
    EXPECT_EQ(Find<QAbstractButton>("ZSysSettingPage_COptionUI_Common")->text().toStdString(),
              Translate("通用"));
    // The translated tab text must differ from the English one, which shows that the label at the
    // check above really was retranslated.
    EXPECT_NE(Translate("通用"), "General");
}

}  // namespace
