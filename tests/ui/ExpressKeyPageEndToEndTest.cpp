// The express key pages against the real driver simulator: each switch toggled by its control
// name lands in the settings file, reaches the driver as its command and is logged; keys and
// multi-function entries edited through the key function editor land in the current profile;
// a group change reported by the driver selects the group in the list; the keyboard page
// stores its keys and light.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QSlider>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/CLogFile.h"
#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "driver/DriverLink.h"
#include "driver/DriverProtocol.h"
#include "i18n/LanguageTable.h"
#include "platform/ManualMainLoop.h"
#include "platform/posix/PosixEndpoints.h"
#include "platform/posix/PosixProcesses.h"
#include "settings/DeviceCaps.h"
#include "settings/DeviceLayout.h"
#include "settings/JsonFile.h"
#include "settings/JsonRead.h"
#include "settings/ZSettingsDocument.h"
#include "settings/ZSettingsDriverBridge.h"
#include "support/DriverSimLink.h"
#include "support/SandboxFolder.h"
#include "support/SimCatalogue.h"
#include "support/TempDir.h"
#include "ui/controls/ZCheckOption.h"
#include "ui/controls/ZKeyOption.h"
#include "ui/controls/ZKeyOptionGroup.h"
#include "ui/dialogs/ZKeySettingPanel2.h"
#include "ui/controls/ZKeySidePanel.h"
#include "ui/WaysIn.h"
#include "ui/pages/keyboard/ZKeyboardPage.h"
#include "ui/pages/tablet/ZPlateShortcutPage.h"

namespace {

const std::string kWheelTablet = "VT-T860W-0002";  // eight keys and a wheel, two groups
const std::string kPadTablet = "VT-T1060S-0003";   // eight soft keys and a touch pad
const std::string kPenDisplay = "VT-P16-0004";     // media keys 8..13, touch screen
const std::string kPlainTablet = "VT-T430-0001";
const std::string kKeyboard = "VT-K900-0006";

struct RefusedHook : platform::IInputHook {
    bool Start(platform::InputHookProc, bool) override { return false; }
    bool Stop() override { return true; }
    std::string LastError() const override { return "no hook in tests"; }
};

struct MuxCounter : ICmdMsgHandler {
    int seen = 0;
    void OnCmdMsg(const std::string& name, const Json::Value&) override {
        seen += name == "MuxKeyDown" ? 1 : 0;
    }
};

const std::vector<int> kOptionCmds = {24, 25, 26, 27, 28, 29};

class ExpressKeyPageEndToEndTest : public ::testing::Test {
protected:
    SandboxFolder dir;
    ZCapabilityTable::ScopedInstance caps;
    ZLayoutTable::ScopedInstance layouts;
    LanguageTable::ScopedInstance language;
    platform::posix::PosixEndpoints endpoints{[](const std::string&) {}};
    platform::posix::PosixProcesses processes;
    CmdMsgHub::ScopedInstance hub;
    platform::ManualMainLoop loop;
    DriverSimLink sim{endpoints, loop, dir.RecordPath()};
    NoTablet tablet;
    std::unique_ptr<ScopedEnv> devices;
    std::unique_ptr<ZSettingsDriverBridge> bridge;
    std::unique_ptr<QWidget> host;
    ZKeySettingPanel2* editor = nullptr;
    ZPlateShortcutPage* page = nullptr;
    ZKeyboardPage* keyboard = nullptr;
    MuxCounter mux;

    void SetUp() override {
        // The tables loaded below are read from ProgramDir, so an empty folder name stops the test
        // here and not at a later, less clear step.
        ASSERT_FALSE(ProgramDir().empty()) << "TABLET_PROGRAM_DIR names the program folder";
        // The hub delivers posted messages through the manual loop, which is why the tests run
        // loop.RunPending after each PostCmdMsg before they check anything.
        hub.Hub().SetHubWindow(&loop);
        ASSERT_TRUE(LoadCapabilityTable(ProgramDir()));
        ASSERT_TRUE(LoadLayoutTable(ProgramDir()));
        std::vector<std::uint8_t> lang;
        ReadWholeFile(std::string(TABLET_SOURCE_DIR) + "/data/pack/Lang.json", &lang);
        // Every request for a language source gets the same Lang.json bytes, whatever name it asks
        // for. The lambda keeps its own copy of those bytes, so it does not depend on the local
        // vector staying alive.
        language.Table().Load(
            LanguageSources{[lang](const std::string&, std::vector<std::uint8_t>* bytes) {
                                *bytes = lang;
                                return true;
                            },
                            {},
                            dir / "Lang.cfg",
                            "en_US.UTF-8"});
        // The language is chosen after loading, so translated texts such as "Enable Wheel" come
        // out in English.
        language.Table().SetCurrentLanguage("English");
        // The program's log is opened once per process: every test writes to the first one's
        // file, so each reads only what was added after it began.
        AppLog().Open(LogPath());
        std::string text;
        ReadWholeFile(LogPath(), &text);
        // This is the offset where this test's part of the shared log begins. LogText drops
        // everything before it.
        logStart = text.size();
    }

    // The folder and the path are function-local statics: they are made on the first call and
    // shared by every test in the process, like the single open of the log.
    static const std::string& LogPath() {
        static TempDir folder;
        static const std::string path = folder / "Log/app.txt";
        return path;
    }

    // Starts the simulator with `uuid` plugged and waits until it is the current device. The
    // pages are built first when `withPages`, so that they hear "DevConnected".
    void Connect(const std::string& uuid, bool withPages = true) {
        // The device catalogue is put in the environment before the simulator is started below.
        devices =
            std::make_unique<ScopedEnv>("TABLETSIM_DEVICES", OneDeviceCatalogue(dir.Path(), uuid));
        SettingsDriverConfig cfg;
        cfg.programFolder = ProgramDir();
        // Settings are written under the sandbox, and Section reads EKeySetting.dt from this same
        // folder.
        cfg.dataFolder = dir / "config/Veltra/data";
        cfg.brandName = "Veltra";
        bridge = std::make_unique<ZSettingsDriverBridge>(
            cfg, SettingsDriverServices{loop, endpoints, processes, tablet});
        // ConnectSyncTest passes false here, so the driver side of a connection can be checked
        // with no page built.
        if (withPages) {
            BuildPages();
        }
        ASSERT_NO_FATAL_FAILURE(sim.OpenClient());
        ASSERT_NO_FATAL_FAILURE(sim.StartSimulator());
        // The loop runs until the requested device is current. If RunUntil returns false, the
        // assertion fails the test.
        ASSERT_TRUE(loop.RunUntil([&] { return CurDevInfo().UUID == uuid; }));
        // This runs whatever the connection queued, so the pages have handled it before the test
        // acts.
        loop.RunPending();
    }

    // The tablet page and the keyboard page cover the same 1100 by 760 area, and the keyboard page
    // starts hidden. The editor is a third child of host, placed at 300,200.
    void BuildPages() {
        host = std::make_unique<QWidget>();
        host->resize(1100, 760);
        page = new ZPlateShortcutPage(host.get());
        page->setGeometry(0, 0, 1100, 760);
        // Only the keyboard page gets the loop, and the brightness test later moves it forward
        // with loop.Advance.
        keyboard = new ZKeyboardPage(host.get(), QString(), &loop);
        keyboard->setGeometry(0, 0, 1100, 760);
        keyboard->hide();
        ZKeySettingPanel2::Services services;
        // The editor gets a hook that always refuses to start; see RefusedHook.
        services.hook = std::make_unique<RefusedHook>();
        editor = new ZKeySettingPanel2(host.get(), std::move(services));
        editor->move(300, 200);
        host->show();
    }

    // Keyboard tests call this because the keyboard page starts hidden behind the tablet page.
    void ShowKeyboard() {
        page->hide();
        keyboard->show();
    }

    // The simulator stops first. Then the widgets are destroyed, and only then the bridge they
    // were built against.
    void TearDown() override {
        sim.Shutdown();
        host.reset();
        bridge.reset();
    }

    // The file is read from disk on each call, so the result follows CurDevInfo at the moment of
    // the call. A missing file or device type gives a null value.
    Json::Value Section() const {
        Json::Value doc;
        std::string text;
        ReadWholeFile(dir / "config/Veltra/data/EKeySetting.dt", &text);
        ParseJsonText(text, &doc);
        return doc[CurDevInfo().sDevType];
    }

    // If the log is shorter than logStart, std::min turns the start into the text's size, and
    // substr then returns an empty string instead of throwing.
    std::string LogText() const {
        std::string text;
        ReadWholeFile(LogPath(), &text);
        return text.substr(std::min(logStart, text.size()));
    }
    std::size_t logStart = 0;

    // The option commands the driver received from the `from`th message on.
    std::vector<int> OptionCmds(std::size_t from = 0) const {
        std::vector<int> got;
        const std::vector<int> cmds = sim.record.Cmds();
        for (std::size_t i = from; i < cmds.size(); ++i) {
            if (std::find(kOptionCmds.begin(), kOptionCmds.end(), cmds[i]) != kOptionCmds.end()) {
                got.push_back(cmds[i]);
            }
        }
        return got;
    }

    // The child is looked up by object name at any depth. If it is missing, a nonfatal failure
    // naming it is recorded and null is returned.
    template <typename T = QAbstractButton>
    T* Find(QWidget* in, const QString& name) {
        T* found = in->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // This scans the page's key group for the option whose UserData equals id, for example
    // "HKey3". If none matches, a failure is recorded and null is returned.
    ZKeyOption* Key(ZExpressKeyPage* on, const std::string& id) {
        for (ZKeyOption* option : on->KeyGroup()->Keys()) {
            if (option->UserData().toStdString() == id) {
                return option;
            }
        }
        ADD_FAILURE() << "no option for " << id;
        return nullptr;
    }

    void Commit() {
        // The command count is taken before the commit, so only a reload that arrives after this
        // commit satisfies the wait.
        const std::size_t before = sim.record.Cmds().size();
        editor->CommitKeyEditor();
        loop.RunPending();
        // The document's "UIConfigChanged" makes the driver reload the file.
        ASSERT_TRUE(
            loop.RunUntil([&] { return sim.record.Count(CMD_DRV_ReloadConfig, before) > 0; }));
    }

    // Clicks entry `row` where the user sees it, once the shown list is laid out.
    void ClickEntry(QListWidget* list, int row) {
        // Pending layout events run first, so visualItemRect reports the geometry of the laid-out
        // list.
        QApplication::processEvents();
        // The row must lie inside the viewport; otherwise the click below would miss the item.
        ASSERT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(row))));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
    }

    // Sends notification 263 through the simulator and waits until the page heard it.
    void MuxKeyDown(const std::string& param) {
        // The count is taken before sending, so an earlier MuxKeyDown cannot satisfy the wait.
        const int before = mux.seen;
        // param is spliced in as raw JSON text, so it must be a complete object literal.
        ASSERT_TRUE(sim.peer.Control(R"({"op":"notify","cmd":263,"param":)" + param + "}"));
        ASSERT_TRUE(loop.RunUntil([&] { return mux.seen > before; }));
    }
};

// This holds one model's expectation on connecting: the option commands the driver gets, in order,
// and log lines that must each appear somewhere.
struct SyncCase {
    std::string uuid;
    std::vector<int> cmds;
    std::vector<std::string> lines;
};

// gtest prints a failing parameter with this function, so it shows the UUID alone.
void PrintTo(const SyncCase& c, std::ostream* os) {
    *os << c.uuid;
}

class ConnectSyncTest : public ExpressKeyPageEndToEndTest,
                        public ::testing::WithParamInterface<SyncCase> {};

TEST_P(ConnectSyncTest, TheDriverHearsTheStoredSwitchesWithoutThePage) {
    // No page is built, so any option command recorded comes from connecting, not from a click.
    ASSERT_NO_FATAL_FAILURE(Connect(GetParam().uuid, false));
    // The options follow the device description; a later command's arrival shows they came.
    DriverSendCmd(CMD_DRV_QueryPower);
    ASSERT_TRUE(loop.RunUntil([&] { return sim.record.Has(CMD_DRV_QueryPower); }));
    // The comparison is exact equality, so an extra or missing command fails. An empty list
    // demands that no option command came.
    EXPECT_EQ(OptionCmds(), GetParam().cmds);
    const std::string log = LogText();
    for (const std::string& line : GetParam().lines) {
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Models, ConnectSyncTest,
    ::testing::Values(SyncCase{kWheelTablet, {26}, {"EnableOption(WindowsWheel,1)"}},
                      // Multimedia keys and a touch screen: the multimedia option only.
                      SyncCase{kPenDisplay, {25}, {"EnableOption(Multimedia,16)"}},
                      SyncCase{kPadTablet, {}, {}}, SyncCase{kPlainTablet, {}, {}},
                      SyncCase{kKeyboard, {}, {}}),
    [](const auto& info) {
        // Test names may not contain '-', so for example VT-T860W-0002 becomes VT_T860W_0002.
        std::string name = info.param.uuid;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// This describes one click on a switch: the control's object name, its member in the device
// section, and what must follow.
struct SwitchCase {
    const char* control;
    const char* member;
    bool stored;            // after the click
    std::vector<int> cmds;  // option commands the click sends
    const char* line;       // and its log line, or null
};

TEST_F(ExpressKeyPageEndToEndTest, EverySwitchOfThePenDisplayRoundTrips) {
    ASSERT_NO_FATAL_FAILURE(Connect(kPenDisplay));
    EXPECT_FALSE(Find(page, "COptionUI_Multimedia")->isHidden());
    EXPECT_FALSE(Find(page, "COptionUI_UsingTouchMonitor")->isHidden());
    EXPECT_TRUE(Find(page, "COptionUI_SoftShortcutKey")->isHidden()) << "no soft keys";
    EXPECT_TRUE(Find(page, "COptionUI_UsingComplexKey")->isHidden()) << "no multi-function key";
    EXPECT_TRUE(Find(page, "COptionUI_HKeyTouch")->isHidden()) << "never shown";
    // The factory copy has every switch on.
    const SwitchCase cases[] = {
        {"COptionUI_Multimedia", "EnableMultimedia", false, {24}, "EnableOption(Multimedia,0)"},
        {"COptionUI_Multimedia", "EnableMultimedia", true, {25}, "EnableOption(Multimedia,16)"},
        {"COptionUI_UsingTouchMonitor",
         "EnableTouchMonitor",
         false,
         {29},
         "EnableOption(TouchMonitor,0)"},
        {"COptionUI_UsingTouchMonitor",
         "EnableTouchMonitor",
         true,
         {28},
         "EnableOption(TouchMonitor,64)"},
        {"COptionUI_HardShortcutKey", "EnableHKey", false, {}, nullptr},
        {"COptionUI_HardShortcutKey", "EnableHKey", true, {}, nullptr},
    };
    // Each way in runs the whole table; the table ends where it began.
    for (const WayIn way : kWaysIn) {
    // Each switch appears as an off row followed by an on row, so every way in starts again from
    // the factory state.
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(std::string(c.control) + (c.stored ? " on" : " off") + " by " +
                     WayName(way));
        // Commands recorded before this point belong to earlier rows and are left out.
        const std::size_t from = sim.record.Cmds().size();
        auto* option = Find(page, c.control);
        Operate(option, way);
        // The checkbox and the file must already agree right after the operation, before the loop
        // runs.
        EXPECT_EQ(option->isChecked(), c.stored);
        EXPECT_EQ(Section()[c.member].asBool(), c.stored);
        // Every change also makes the driver reload the file; its arrival closes the window
        // in which an option command would have come.
        ASSERT_TRUE(
            loop.RunUntil([&] { return sim.record.Count(CMD_DRV_ReloadConfig, from) > 0; }));
        // The hard-key rows expect an empty list: their reload must arrive with no option command
        // before it.
        EXPECT_EQ(OptionCmds(from), c.cmds);
        if (c.line != nullptr) {
            const std::string log = LogText();
            const std::string line = c.line;
            // The line only has to be present after logStart; its position among other lines is
            // not checked.
            EXPECT_NE(log.rfind(line), std::string::npos) << line;
        }
    }
    }
}

TEST_F(ExpressKeyPageEndToEndTest, MultimediaTakesTheMediaKeysAndExpressKeysOffTakeAll) {
    ASSERT_NO_FATAL_FAILURE(Connect(kPenDisplay));
    // This gives one character per hard key HKey0..HKey13, "1" when the key is enabled. For
    // example, "11111111000000" means keys 0 to 7 are enabled and keys 8 to 13 are not.
    const auto enabled = [&] {
        std::string out;
        for (int i = 0; i < 14; ++i) {
            out += Key(page, "HKey" + std::to_string(i))->isEnabled() ? "1" : "0";
        }
        return out;
    };
    EXPECT_EQ(enabled(), "11111111000000") << "multimedia is on: keys 8..13 are media keys";
    // Turning multimedia off enables keys 8 to 13 as well.
    Find(page, "COptionUI_Multimedia")->click();
    EXPECT_EQ(enabled(), "11111111111111");
    // Turning hard keys off disables every key, and also the touch switch and the multi-function
    // switch.
    Find(page, "COptionUI_HardShortcutKey")->click();
    EXPECT_EQ(enabled(), "00000000000000");
    EXPECT_FALSE(Find(page, "COptionUI_HKeyTouch")->isEnabled());
    EXPECT_FALSE(Find(page, "COptionUI_UsingComplexKey")->isEnabled());
}

TEST_F(ExpressKeyPageEndToEndTest, TheWheelSwitchesSendTheWheelModeAndFreeTheWheel) {
    ASSERT_NO_FATAL_FAILURE(Connect(kWheelTablet));
    auto* wheel = Find<ZCheckOption>(page, "COptionUI_UsingComplexKey");
    EXPECT_EQ(wheel->text(), "Enable Wheel");
    EXPECT_EQ(wheel->toolTip(), "Enable Wheel");
    EXPECT_FALSE(Key(page, "MKey0")->isEnabled()) << "the wheel scrolls while its switch is on";
    // The wheel switch and the hard-key switch are expected to send the same commands and log the
    // same lines.
    const SwitchCase cases[] = {
        {"COptionUI_UsingComplexKey", "EnableMKey", false, {27}, "EnableOption(WindowsWheel,0)"},
        {"COptionUI_UsingComplexKey", "EnableMKey", true, {26}, "EnableOption(WindowsWheel,1)"},
        {"COptionUI_HardShortcutKey", "EnableHKey", false, {27}, "EnableOption(WindowsWheel,0)"},
        {"COptionUI_HardShortcutKey", "EnableHKey", true, {26}, "EnableOption(WindowsWheel,1)"},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(std::string(c.control) + (c.stored ? " on" : " off"));
        const std::size_t from = sim.record.Cmds().size();
        // Rows run in order, so each click starts from the state the previous row left.
        Find(page, c.control)->click();
        EXPECT_EQ(Section()[c.member].asBool(), c.stored);
        ASSERT_TRUE(
            loop.RunUntil([&] { return sim.record.Count(CMD_DRV_ReloadConfig, from) > 0; }));
        EXPECT_EQ(OptionCmds(from), c.cmds);
        EXPECT_NE(LogText().find(c.line), std::string::npos);
    }
    // The last row leaves both switches on. One more click turns the wheel switch off, and that
    // must enable MKey0.
    Find(page, "COptionUI_UsingComplexKey")->click();
    EXPECT_TRUE(Key(page, "MKey0")->isEnabled());
}

TEST_F(ExpressKeyPageEndToEndTest, AnExpressKeyEditedInTheEditorLandsInTheCurrentProfile) {
    ASSERT_NO_FATAL_FAILURE(Connect(kWheelTablet));
    // A profile is added for the path and made current at index 0. The edit later shows up under
    // Apps[0].
    ZSettingsDocument::Instance().AddCurrentProfile("/usr/bin/krita");
    SetCurrentProfileIndex(0);
    // The message is posted and then run, so the page shows the profile before the key is clicked.
    PostCmdMsg("ConfigIndexChanged");
    loop.RunPending();
    // A click on the key opens the shared editor on it, under the tablet page's owner name.
    QTest::mouseClick(Key(page, "HKey3"), Qt::LeftButton);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->KeyId(), "HKey3");
    EXPECT_EQ(editor->OwnerName(), "ZPlateShortcutPage");
    EXPECT_TRUE(Key(page, "HKey3")->isChecked()) << "the key is highlighted while edited";
    QTest::mouseClick(Find(editor, "ZKeySettingPanel2_COptionUI_MouseKeyPage"), Qt::LeftButton);
    QTest::mouseClick(Find(editor, "ZKeySettingPanel2_COptionUI_RButton"), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(Commit());
    const Json::Value section = Section();
    // The edit lands in Apps[0]. The check below shows the top-level HKeys kept a different
    // function.
    EXPECT_EQ(section["Apps"][0]["HKeys"]["key3"]["EKFunc"].asUInt(), 0x02u);
    EXPECT_EQ(section["Apps"][0]["HKeys"]["key3"]["MouseKeyFun"].asInt(), 2);
    EXPECT_NE(section["HKeys"]["key3"]["EKFunc"].asUInt(), 0x02u)
        << "the default profile keeps its own";
    EXPECT_FALSE(Key(page, "HKey3")->isChecked());
    // The key's label and accessible name are built from translated texts, so the test compares
    // them with Translate output instead of fixed English.
    EXPECT_EQ(Key(page, "HKey3")->FunctionText(), QString::fromStdString(Translate("鼠标右键")));
    // A screen reader says which key it is, then what it does.
    EXPECT_EQ(Key(page, "HKey3")->accessibleName(),
              QString::fromStdString(Translate("硬快捷键") + " 4: " + Translate("鼠标右键")));
}

TEST_F(ExpressKeyPageEndToEndTest, AClickOnTheNextKeyKeepsTheEditOfTheKeyBefore) {
    ASSERT_NO_FATAL_FAILURE(Connect(kWheelTablet));
    QTest::mouseClick(Key(page, "HKey3"), Qt::LeftButton);
    QTest::mouseClick(Find(editor, "ZKeySettingPanel2_COptionUI_MouseKeyPage"), Qt::LeftButton);
    QTest::mouseClick(Find(editor, "ZKeySettingPanel2_COptionUI_DoubleClick"), Qt::LeftButton);
    // This snapshot of key 4, taken before the click outside, shows later that nothing was written
    // to it.
    const Json::Value before = Section()["HKeys"]["key4"];
    // The press outside commits key 3 and does nothing else; the next click opens key 4.
    QTest::mouseClick(Key(page, "HKey4"), Qt::LeftButton);
    EXPECT_FALSE(editor->isVisible());
    // Running the loop lets the store from the outside press reach the file.
    loop.RunPending();
    EXPECT_EQ(Section()["HKeys"]["key3"]["EKFunc"].asUInt(), 0x02u);
    EXPECT_EQ(Section()["HKeys"]["key3"]["MouseKeyFun"].asInt(), 5);
    EXPECT_EQ(Section()["HKeys"]["key4"], before);
    // A second click on key 4 opens the editor, because the first click only closed it.
    QTest::mouseClick(Key(page, "HKey4"), Qt::LeftButton);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->KeyId(), "HKey4");
    // Committing with no change must leave key 4 exactly as it was.
    ASSERT_NO_FATAL_FAILURE(Commit());
    EXPECT_EQ(Section()["HKeys"]["key4"], before) << "key 4 was not changed";
}

TEST_F(ExpressKeyPageEndToEndTest, ASoftKeyEditedInTheEditorLandsInSoftKeys) {
    ASSERT_NO_FATAL_FAILURE(Connect(kPadTablet));
    EXPECT_FALSE(Find(page, "COptionUI_SoftShortcutKey")->isHidden());
    EXPECT_TRUE(Find(page, "COptionUI_HardShortcutKey")->isHidden()) << "no hard keys";
    // There must be exactly eight soft-key options with this object name.
    ASSERT_EQ(page->findChildren<ZKeyOption*>("COptionUI_TabletKey_S").size(), 8);
    QTest::mouseClick(Key(page, "SKey5"), Qt::LeftButton);
    ASSERT_TRUE(editor->isVisible());
    QTest::mouseClick(Find(editor, "ZKeySettingPanel2_COptionUI_MultimediaPage"), Qt::LeftButton);
    QTest::mouseClick(Find(editor, "ZKeySettingPanel2_COptionUI_PusePlay"), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(Commit());
    EXPECT_EQ(Section()["SKeys"]["key5"]["EKFunc"].asUInt(), 0x10u);
    EXPECT_EQ(Section()["SKeys"]["key5"]["Multimedia"].asInt(), 4);

    // Soft keys off: their options are disabled and the driver hears no option.
    const std::size_t from = sim.record.Cmds().size();
    Find(page, "COptionUI_SoftShortcutKey")->click();
    EXPECT_FALSE(Section()["EnableSKey"].asBool());
    EXPECT_FALSE(Key(page, "SKey5")->isEnabled());
    ASSERT_TRUE(loop.RunUntil([&] { return sim.record.Count(CMD_DRV_ReloadConfig, from) > 0; }));
    // The reload arrives with no option command before it, so turning the soft-key switch off
    // sends none.
    EXPECT_TRUE(OptionCmds(from).empty());
}

TEST_F(ExpressKeyPageEndToEndTest, AWheelGroupEditedFromTheListLandsInItsGroup) {
    ASSERT_NO_FATAL_FAILURE(Connect(kWheelTablet));
    Find(page, "COptionUI_UsingComplexKey")->click();  // the wheel's own functions
    // A click on the wheel key opens the side panel's list of group functions.
    QTest::mouseClick(Key(page, "MKey0"), Qt::LeftButton);
    ZKeySidePanel* side = page->SidePanel();
    ASSERT_TRUE(side->ShowingList());
    EXPECT_EQ(side->width(), 300);
    QListWidget* list = side->List();
    // Rows run group by group: rows 0 and 1 belong to the first group, rows 2 and 3 to the second.
    // Each row carries its indices as JSON; for example, row 3 is EKIndex 1, FuncIndex 1.
    ASSERT_EQ(list->count(), 4) << "two groups of two functions";
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(list->item(2)->text().startsWith("Group 2")) << list->item(2)->text().toStdString();
    EXPECT_EQ(list->item(3)->data(Qt::UserRole).toString().toStdString(),
              R"({"EKIndex":1,"FuncIndex":1})");

    // Row 3 opens the editor on MKey0 with both indices at 1, under the page's MKey owner name.
    ClickEntry(list, 3);
    loop.RunPending();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->OwnerName(), "ZPlateShortcutPage_MKey");
    EXPECT_EQ(editor->KeyId(), "MKey0");
    EXPECT_EQ(editor->Index1(), 1);
    EXPECT_EQ(editor->Index2(), 1);
    QTest::mouseClick(Find(editor, "ZKeySettingPanel2_COptionUI_SwitchPage"), Qt::LeftButton);
    QTest::mouseClick(Find(editor, "ZKeySettingPanel2_COptionUI_SwitchScreen"), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(Commit());
    // The edit lands in group1 key1 only, and group0 key1 keeps a different function.
    const Json::Value mkey = Section()["MKeys"]["MKey0"];
    EXPECT_EQ(mkey["group1"]["key1"]["EKFunc"].asUInt(), 0x04u);
    EXPECT_EQ(mkey["group1"]["key1"]["SwitchFun"].asInt(), 0);
    EXPECT_NE(mkey["group0"]["key1"]["EKFunc"].asUInt(), 0x04u);
    EXPECT_EQ(mkey["MKeyType"].asInt(), 4);

    // With its list closed the page leaves an entry click to the page whose list it was.
    QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // A click at the page's corner closes the side panel.
    ASSERT_FALSE(side->isVisible());
    // With the list closed, a bare MKeyItemClick must not open the editor.
    PostCmdMsg("MKeyItemClick");
    loop.RunPending();
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(ExpressKeyPageEndToEndTest, TheDriversGroupChangeSelectsTheGroupForTheShownProfileOnly) {
    ASSERT_NO_FATAL_FAILURE(Connect(kWheelTablet));
    Find(page, "COptionUI_UsingComplexKey")->click();
    ZSettingsDocument::Instance().AddCurrentProfile("/usr/bin/krita");
    // The key click opens the list at row 0, the first entry of the first group.
    QTest::mouseClick(Key(page, "MKey0"), Qt::LeftButton);
    QListWidget* list = page->SidePanel()->List();
    ASSERT_EQ(list->currentRow(), 0);
    // Both click and row-change signals are counted, because a group change coming from the driver
    // must raise neither.
    int clicks = 0;
    QObject::connect(list, &QListWidget::itemClicked, [&] { ++clicks; });
    QObject::connect(list, &QListWidget::currentRowChanged, [&] { ++clicks; });

    ASSERT_NO_FATAL_FAILURE(MuxKeyDown(R"({"UUID":")" + kWheelTablet +
                                       R"(","appPath":"/usr/bin/inkscape","groupNum":1})"));
    // Group number 1 selects row 2, which is the first entry of the second group.
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(page->CurrentGroup(), 1);
    EXPECT_TRUE(Key(page, "MKey0")->FunctionText().startsWith("]"))
        << "the wheel shows its second group: " << Key(page, "MKey0")->FunctionText().toStdString();
    // Each of these must leave the row and the group unchanged: another profile's path, a group
    // number out of range or negative, and messages that lack appPath or groupNum.
    const char* ignored[] = {
        R"("appPath":"/usr/bin/krita","groupNum":0)",  // another profile than the shown one
        R"("appPath":"","groupNum":2)",                // no such group
        R"("appPath":"","groupNum":-1)",
        R"("groupNum":0)",
        R"("appPath":"")",
    };
    for (const char* members : ignored) {
        // Every message keeps the UUID and adds the listed members after it.
        ASSERT_NO_FATAL_FAILURE(MuxKeyDown(R"({"UUID":")" + kWheelTablet + "\"," + members + "}"));
        EXPECT_EQ(list->currentRow(), 2) << members;
        EXPECT_EQ(page->CurrentGroup(), 1) << members;
    }
    EXPECT_EQ(clicks, 0) << "the selection raises no notification";
    EXPECT_FALSE(editor->isVisible());

    // Reopened, the list starts at the current group.
    QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(page->SidePanel()->isVisible()) << "a click outside closes the list";
    // On reopening, the list starts from the stored group, so row 2 is selected.
    QTest::mouseClick(Key(page, "MKey0"), Qt::LeftButton);
    EXPECT_EQ(page->SidePanel()->List()->currentRow(), 2);
}

// A key edited for the wheel tablet, committed just after the tablet was unplugged with
// another one left: the commit arrives while the other one is current, and its section is
// not the place for the wheel tablet's key.
TEST_F(ExpressKeyPageEndToEndTest, AKeyCommittedAfterItsDeviceLeftIsNotWrittenIntoTheNextOne) {
    ASSERT_NO_FATAL_FAILURE(Connect(kWheelTablet));
    Json::Value catalogue;
    ReadJsonFile(std::string(TABLET_SOURCE_DIR) + "/data/sim/catalogue.json", &catalogue);
    Json::Value plug;
    plug["op"] = "plug";
    // This takes the plain tablet's entry from the simulator catalogue. If several entries shared
    // the UUID, the last one would win.
    for (const Json::Value& device : catalogue) {
        if (device["UUID"].asString() == kPlainTablet) {
            plug["device"] = device;
        }
    }
    ASSERT_TRUE(sim.peer.Control(plug.toStyledString()));
    // Plugging makes the new tablet current, so SwitchDev brings the wheel tablet back before the
    // key is edited.
    ASSERT_TRUE(loop.RunUntil([&] { return CurDevInfo().UUID == kPlainTablet; }));
    Json::Value chosen;
    chosen["UUID"] = kWheelTablet;
    PostCmdMsg("SwitchDev", chosen);
    ASSERT_TRUE(loop.RunUntil([&] { return CurDevInfo().UUID == kWheelTablet; }));
    loop.RunPending();

    QTest::mouseClick(Key(page, "HKey3"), Qt::LeftButton);
    ASSERT_TRUE(editor->isVisible());
    QTest::mouseClick(Find(editor, "ZKeySettingPanel2_COptionUI_MouseKeyPage"), Qt::LeftButton);
    QTest::mouseClick(Find(editor, "ZKeySettingPanel2_COptionUI_RButton"), Qt::LeftButton);
    // The tablet is unplugged while the editor still holds the uncommitted key.
    ASSERT_TRUE(sim.peer.Control(R"({"op":"unplug","UUID":")" + kWheelTablet + R"("})"));
    ASSERT_TRUE(loop.RunUntil([&] { return CurDevInfo().UUID == kPlainTablet; }));
    loop.RunPending();
    // Section now reads the plain tablet's section, because it follows the current device.
    const Json::Value before = Section();
    // A null snapshot would compare equal to a null result later and prove nothing.
    ASSERT_FALSE(before.isNull());
    editor->CommitKeyEditor();
    loop.RunPending();
    EXPECT_EQ(Section(), before);
}

TEST_F(ExpressKeyPageEndToEndTest, ACommitOfAnotherOwnerChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(Connect(kWheelTablet));
    const Json::Value before = Section();
    // The function kind is arbitrary here; only the owner name decides whether the commit is
    // taken.
    KeyFunction fn;
    fn.kinds = 0x02;
    editor->show();
    // The editor is opened directly under another page's owner name, not through a key click.
    editor->OpenKeyEditor("HKey1", 0, 0, fn, "ZPenShortcutPage");
    editor->CommitKeyEditor();
    loop.RunPending();
    EXPECT_EQ(Section(), before);
    // The keyboard page's owner is not the tablet page's either.
    editor->show();
    editor->OpenKeyEditor("HKey1", 0, 0, fn, "ZKeyboardPage");
    editor->CommitKeyEditor();
    loop.RunPending();
    EXPECT_EQ(Section(), before);
}

TEST_F(ExpressKeyPageEndToEndTest, EveryWayInOpensTheEditorOnAKeyAndWorksTheLight) {
    ASSERT_NO_FATAL_FAILURE(Connect(kKeyboard));
    ShowKeyboard();
    auto* light = Find<ZCheckOption>(keyboard, "COptionUI_LightModeSwitch");
    for (const WayIn way : kWaysIn) {
        SCOPED_TRACE(WayName(way));
        // Operate drives the key through the given way in. Each time, the editor must open on
        // HKey7 under the keyboard owner name.
        Operate(Key(keyboard, "HKey7"), way);
        ASSERT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->KeyId(), "HKey7");
        EXPECT_EQ(editor->OwnerName(), "ZKeyboardPage");
        // A commit closes the editor before the light is operated.
        editor->CommitKeyEditor();
        loop.RunPending();

        // The expected values are taken from the state before the toggle, so each way in works
        // from wherever the previous one left the light.
        const bool on = light->isChecked();
        std::size_t from = sim.record.Cmds().size();
        Operate(light, way);
        EXPECT_EQ(Section()["LightEnable"].asBool(), !on);
        // Waiting for this reload keeps it apart from the commands sent by the next toggle.
        ASSERT_TRUE(
            loop.RunUntil([&] { return sim.record.Count(CMD_DRV_ReloadConfig, from) > 0; }));
        // The second toggle returns the light to its starting state.
        Operate(light, way);
        EXPECT_EQ(Section()["LightEnable"].asBool(), on);
        // Breath is chosen first, then colourful, and they are expected to be stored as modes 1
        // and 0.
        for (const auto& [mode, stored] :
             {std::pair{"COptionUI_LightMode_Breath", 1}, {"COptionUI_LightMode_Colorful", 0}}) {
            from = sim.record.Cmds().size();
            Operate(Find(keyboard, mode), way);
            EXPECT_EQ(Section()["LightMode"].asInt(), stored) << mode;
            ASSERT_TRUE(loop.RunUntil(
                [&] { return sim.record.Count(CMD_DRV_ReloadConfig, from) > 0; }));
        }
    }
}

TEST_F(ExpressKeyPageEndToEndTest, TheKeyboardPageStoresItsKeysAndItsLight) {
    ASSERT_NO_FATAL_FAILURE(Connect(kKeyboard));
    EXPECT_TRUE(page->KeyGroup()->Keys().empty()) << "the tablet page leaves keyboards alone";
    ShowKeyboard();
    // The keyboard page must have twelve hard-key options and one dial option, each named with the
    // keyboard page's prefix.
    ASSERT_EQ(keyboard->findChildren<ZKeyOption*>("ZKeyboardPage_COptionUI_TabletKey_H").size(),
              12);
    ASSERT_EQ(keyboard->findChildren<ZKeyOption*>("ZKeyboardPage_COptionUI_TabletKey_M").size(), 1);
    for (const ZKeyOption* option : keyboard->KeyGroup()->Keys()) {
        EXPECT_TRUE(option->isEnabled()) << option->UserData().toStdString();
    }

    QTest::mouseClick(Key(keyboard, "HKey7"), Qt::LeftButton);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->OwnerName(), "ZKeyboardPage");
    QTest::mouseClick(Find(editor, "ZKeySettingPanel2_COptionUI_MouseKeyPage"), Qt::LeftButton);
    QTest::mouseClick(Find(editor, "ZKeySettingPanel2_COptionUI_MButton"), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(Commit());
    // The keyboard's keys are stored under HKeys in its own device section, like the tablet's.
    EXPECT_EQ(Section()["HKeys"]["key7"]["MouseKeyFun"].asInt(), 1);

    // The dial's list, and an entry edited with the keyboard's owner.
    QTest::mouseClick(Key(keyboard, "MKey0"), Qt::LeftButton);
    QListWidget* list = keyboard->SidePanel()->List();
    ASSERT_EQ(list->count(), 4);
    // The keyboard's list is 250 wide, where the tablet page's list is 300.
    EXPECT_EQ(keyboard->SidePanel()->width(), 250);
    // Row 2 is the first entry of the second group, so the edit lands in group1 key0.
    ClickEntry(list, 2);
    loop.RunPending();
    EXPECT_EQ(editor->OwnerName(), "ZKeyboardPage_MKey");
    QTest::mouseClick(Find(editor, "ZKeySettingPanel2_COptionUI_NoFunctionPage"), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(Commit());
    EXPECT_EQ(Section()["MKeys"]["MKey0"]["group1"]["key0"]["EKFunc"].asUInt(), 0u);

    // The light: each control is stored at once and the driver reloads the file.
    auto* light = Find<ZCheckOption>(keyboard, "COptionUI_LightModeSwitch");
    EXPECT_TRUE(light->isChecked());
    std::size_t from = sim.record.Cmds().size();
    light->click();
    EXPECT_FALSE(Section()["LightEnable"].asBool());
    // With the light off, the brightness slider is disabled.
    EXPECT_FALSE(keyboard->Brightness()->isEnabled());
    ASSERT_TRUE(loop.RunUntil([&] { return sim.record.Count(CMD_DRV_ReloadConfig, from) > 0; }));
    // The light is turned back on before a mode is chosen.
    light->click();
    Find(keyboard, "COptionUI_LightMode_Breath")->click();
    EXPECT_EQ(Section()["LightMode"].asInt(), 1);
    loop.RunPending();  // the page hears of the stores above before the user goes on
    // Brightness steps (keys, the wheel) are stored once they pause, a drag when it ends.
    const int stored = Section()["LightBrightness"].asInt();
    // Two steps made within the pause leave the file unchanged.
    keyboard->Brightness()->setValue(35);
    keyboard->Brightness()->setValue(36);
    EXPECT_EQ(Section()["LightBrightness"].asInt(), stored);
    // Advancing the loop by 1000 lets the pending store run with the last value, 36.
    loop.Advance(1000);
    EXPECT_EQ(Section()["LightBrightness"].asInt(), 36);
    EXPECT_TRUE(Section()["LightEnable"].asBool());
    // A press on the track takes the thumb there; the drag goes on and is stored at its end.
    QSlider* brightness = keyboard->Brightness();
    const int y = brightness->height() / 2;
    // A press two pixels from the right end moves the value there, above 90.
    QTest::mousePress(brightness, Qt::LeftButton, {}, QPoint(brightness->width() - 2, y));
    EXPECT_GT(brightness->value(), 90);
    QTest::mouseMove(brightness, QPoint(brightness->width() * 3 / 4, y));
    // Time passing while the button is held stores nothing.
    loop.Advance(1000);
    EXPECT_EQ(Section()["LightBrightness"].asInt(), 36) << "held: not yet";
    QTest::mouseRelease(brightness, Qt::LeftButton, {}, QPoint(brightness->width() * 3 / 4, y));
    // The release at three quarters of the width stores about 75, within 8, and the stored value
    // must equal the slider's own value.
    EXPECT_NEAR(Section()["LightBrightness"].asInt(), 75, 8);
    EXPECT_EQ(Section()["LightBrightness"].asInt(), brightness->value());

    // Hidden, the keyboard page takes no commits.
    keyboard->hide();
    const Json::Value before = Section();
    KeyFunction fn;
    fn.kinds = 0x20;
    editor->show();
    // Even under its own owner name, the hidden page leaves the file unchanged.
    editor->OpenKeyEditor("HKey1", 0, 0, fn, "ZKeyboardPage");
    editor->CommitKeyEditor();
    loop.RunPending();
    EXPECT_EQ(Section(), before);
}

}  // namespace
