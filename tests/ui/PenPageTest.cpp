// The pen page on the offscreen platform against the real settings document, the driver link
// and the driver simulator: what a control changes lands in the document and reaches the
// driver as command 4.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointingDevice>
#include <QSlider>
#include <QTabletEvent>
#include <QTest>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <memory>

#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "driver/DriverFakes.h"
#include "driver/DriverLink.h"
#include "driver/DriverProtocol.h"
#include "i18n/LanguageTable.h"
#include "platform/ManualMainLoop.h"
#include "platform/posix/PosixEndpoints.h"
#include "platform/posix/PosixProcesses.h"
#include "platform/qt/QtPressureSource.h"
#include "pressure/ZPressureInput.h"
#include "settings/AppConfig.h"
#include "settings/DeviceCaps.h"
#include "settings/DeviceLayout.h"
#include "settings/JsonRead.h"
#include "settings/ZSettingsDriverBridge.h"
#include "support/DriverSimLink.h"
#include "support/SandboxFolder.h"
#include "ui/pages/pen/ZDigitalPenPage.h"
#include "ui/controls/ZKeyOption.h"
#include "ui/controls/ZSkinSlider.h"
#include "ui/dialogs/ZKeySettingPanel2.h"
#include "ui/controls/ZKeyValueLabel.h"
#include "ui/pages/pen/ZPressureControlUI.h"
#include "ui/pages/pen/ZPressurePage.h"
#include "ui/pages/pen/ZPressureTestUI.h"
#include "ui/controls/ZVProgressBarUI.h"
#include "ui/WaysIn.h"

namespace {

constexpr int kMarker = 5;  // a harmless command that marks a point in the record
const char kDevice[] = "VELTRA_T860W";
const char kUuid[] = "VT-T860W-0002";

// Returns an empty string when TABLET_PROGRAM_DIR is unset; SetUp asserts it is not empty before
// reading the capability and layout tables from it.
std::string ProgramDir() {
    const char* dir = std::getenv("TABLET_PROGRAM_DIR");
    return dir != nullptr ? dir : "";
}

// The result of ReadWholeFile is not checked, so the caller gets whatever the vector holds
// afterwards. The config source below treats an empty result as an absent entry.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    ReadWholeFile(path, &bytes);
    return bytes;
}

// A negative maxP is clamped to 0 before the unsigned cast, so -1 gives 0 rather than a huge
// value. ZPressureInput is handed this function, not a fixed number.
std::uint32_t MaxP() {
    return static_cast<std::uint32_t>(std::max(CurDevInfo().maxP, 0));
}

// Each test gets one sandbox, one settings bridge, one pen page and one simulated driver. Members
// are built in declaration order, so the sandbox exists before the config source takes its path,
// and endpoints and loop exist before the simulator link takes them by reference.
class PenPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(ProgramDir().empty()) << "TABLET_PROGRAM_DIR names the program folder";
        // Set before the bridge and page are built, so the messages they post go to the loop the
        // test drives.
        hub.Hub().SetHubWindow(&loop);
        config.Config().LoadAppConfig();
        config.Config().LoadColors();
        // The language file is read once; the loader then returns the same bytes for any name it
        // is asked for.
        const std::vector<std::uint8_t> lang =
            FileBytes(std::string(TABLET_SOURCE_DIR) + "/data/pack/Lang.json");
        LanguageTable::Instance().Load(
            LanguageSources{[lang](const std::string&, std::vector<std::uint8_t>* bytes) {
                                *bytes = lang;
                                return true;
                            },
                            {},
                            dir / "Lang.cfg",
                            "en_US.UTF-8"});
        LanguageTable::Instance().SetCurrentLanguage("English");
        ASSERT_TRUE(LoadCapabilityTable(ProgramDir()));
        ASSERT_TRUE(LoadLayoutTable(ProgramDir()));

        SettingsDriverConfig cfg;
        cfg.programFolder = ProgramDir();
        cfg.dataFolder = dir / "config/Veltra/data";
        cfg.brandName = "Veltra";
        cfg.customerCode.append("VT001");
        // The bridge shares the fixture's loop, endpoints, processes and pressure input. TearDown
        // releases it only after the page is gone and the simulator has stopped.
        bridge = std::make_unique<ZSettingsDriverBridge>(
            cfg, SettingsDriverServices{loop, endpoints, processes, input});
        ZPenShortcutPage::Services services;
        services.loop = &loop;
        // The page has no parent: the fixture owns it. Editors created with the page as parent are
        // deleted along with it.
        page = std::make_unique<ZDigitalPenPage>(nullptr, services);
        page->resize(1000, 760);
        page->show();
        // The client side is opened before the simulator starts. SetUp then waits until the
        // simulator's device is current, so every test begins with kUuid selected.
        ASSERT_NO_FATAL_FAILURE(sim.OpenClient());
        ASSERT_NO_FATAL_FAILURE(sim.StartSimulator());
        ASSERT_TRUE(loop.RunUntil([] { return CurDevInfo().UUID == kUuid; }));
        Settle();
        // Start-up messages are dropped, so each test counts only what it causes.
        names.messages.clear();
    }

    void TearDown() override {
        // The page is destroyed first, the simulator is stopped next, and the bridge is released
        // last.
        page.reset();
        sim.Shutdown();
        bridge.reset();
    }

    // Everything posted is handled and the simulator has recorded all it was sent.
    void Settle() {
        // Pending loop work runs first, then the Qt events that work may have queued, then loop
        // work those events posted.
        loop.RunPending();
        QApplication::processEvents();
        loop.RunPending();
        // The marker count is taken before sending. The wait needs one more marker than were
        // already recorded, so an earlier marker cannot end it.
        const int markers = sim.record.Count(kMarker);
        DriverSendCmd(kMarker);
        ASSERT_TRUE(loop.RunUntil([&] { return sim.record.Count(kMarker) > markers; }));
    }
    // Counts reload commands in the record from index from onward. Tests take RecordSize() just
    // before acting, so only the reloads their own step caused are counted.
    int Reloads(std::size_t from) const { return sim.record.Count(CMD_DRV_ReloadConfig, from); }
    std::size_t RecordSize() const { return sim.record.Received().size(); }

    // The device section as saved on disk.
    Json::Value Saved() const {
        std::string text;
        ReadWholeFile(dir / "config/Veltra/data/EKeySetting.dt", &text);
        Json::Value doc;
        ParseJsonText(text, &doc);
        return doc[kDevice];
    }
    // Changes the document behind the page and tells the pages.
    void EditDocument(const std::function<void(PenRecord*)>& change) {
        PenRecord pen;
        ASSERT_TRUE(bridge->Document().ReadCurrentPenRecord(&pen));
        change(&pen);
        ASSERT_TRUE(bridge->Document().WriteCurrentPenRecord(pen));
        PostCmdMsg("DevConfigChanged");
        Settle();
        names.messages.clear();
    }
    template <typename T>
    T* Find(const char* name) {
        T* found = page->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    ZPressurePage* Pressure() { return page->ShortcutPage()->PressurePage(); }

    SandboxFolder dir;
    ScopedEnv noDevices{"TABLETSIM_DEVICES", std::nullopt};  // the built-in catalogue
    CmdMsgHub::ScopedInstance hub;
    LanguageTable::ScopedInstance language;
    // Config entries come from the source tree's data/cfg folder. An empty read returns false, the
    // same as an absent entry.
    AppConfig::ScopedInstance config{AppConfigSources{
        [](const std::string& entry, std::vector<std::uint8_t>* bytes) {
            *bytes = FileBytes(std::string(TABLET_SOURCE_DIR) + "/data/cfg/" + entry);
            return !bytes->empty();
        },
        dir.Path(),
        dir.Path(),
        {}}};
    ZCapabilityTable::ScopedInstance caps;
    ZLayoutTable::ScopedInstance layouts;
    platform::posix::PosixEndpoints endpoints{[](const std::string&) {}};
    platform::posix::PosixProcesses processes;
    platform::ManualMainLoop loop;
    DriverSimLink sim{endpoints, loop, dir.RecordPath()};
    platform::QtPressureSource pressureSource;
    ZPressureInput input{pressureSource, MaxP};
    std::unique_ptr<ZSettingsDriverBridge> bridge;
    std::unique_ptr<ZDigitalPenPage> page;
    // Keeps each hub message as a name and payload pair. Tests clear it before the step whose
    // messages they count.
    HubRecorder names;
};

// Each case is clicked twice for every way in, on and then off. Ending off matters because the
// next pass expects the box to start unchecked.
TEST_F(PenPageTest, EachOptionIsStoredSavedAndSentToTheDriver) {
    EditDocument([](PenRecord* pen) {
        pen->winInk = 0;
        pen->disablePenKey0 = 0;
        pen->mouseMode = 0;
    });
    // storedInverted marks a key that is saved as the opposite of the box. With the mouse model
    // box checked, on is true and inverted is true, and true != true is false, so AbsoluteMode is
    // saved false.
    const struct {
        const char* control;
        const char* key;
        bool storedInverted;
    } cases[] = {
        {"COptionUI_WindowsInk", "WinInk", false},
        {"COptionUI_DisablePenKey0DownEvent", "DisablePenKey0", false},
        {"COptionUI_MouseModel", "AbsoluteMode", true},
    };
    for (const WayIn way : kWaysIn) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " by " + WayName(way));
        auto* option = Find<QCheckBox>(c.control);
        ASSERT_NE(option, nullptr);
        EXPECT_FALSE(option->isChecked());
        for (const bool on : {true, false}) {
            // Each click must give exactly one UIConfigChanged and one reload recorded after this
            // point.
            const std::size_t before = RecordSize();
            Operate(option, way);
            Settle();
            EXPECT_EQ(option->isChecked(), on);
            EXPECT_EQ(Saved()[c.key].asBool(), on != c.storedInverted);
            EXPECT_EQ(names.Count("UIConfigChanged"), 1);
            EXPECT_EQ(Reloads(before), 1);
            names.messages.clear();
        }
    }
    }
}

// Showing the document after a reload must not look like a user change. A second DevConfigChanged
// yields no reload command and no UIConfigChanged.
TEST_F(PenPageTest, AReloadShowsTheDocumentAndSendsNothing) {
    EditDocument([](PenRecord* pen) {
        pen->winInk = 1;
        pen->disablePenKey0 = 1;
        pen->mouseMode = 1;
    });
    EXPECT_TRUE(Find<QCheckBox>("COptionUI_WindowsInk")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("COptionUI_DisablePenKey0DownEvent")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("COptionUI_MouseModel")->isChecked());
    const std::size_t before = RecordSize();
    PostCmdMsg("DevConfigChanged");
    Settle();
    EXPECT_EQ(Reloads(before), 0);
    EXPECT_EQ(names.Count("UIConfigChanged"), 0);
}

TEST_F(PenPageTest, EveryWayInOpensTheEditorOnAPenButtonAndNamesTheKey) {
    // Created with the page as parent. Each way in must open it on the first pen button, and
    // committing ends each pass before the keys are looked up again.
    ZKeySettingPanel2 editor(page.get());
    for (const WayIn way : kWaysIn) {
        SCOPED_TRACE(WayName(way));
        // A stored edit rebuilds the keys: find the first one afresh.
        const auto keys = page->ShortcutPage()->PenKeys();
        ASSERT_FALSE(keys.empty());
        Operate(keys[0], way);
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.KeyId(), keys[0]->UserData().toStdString());
        // The first button's accessible name begins with its position, whatever function follows
        // the colon.
        EXPECT_TRUE(keys[0]->accessibleName().startsWith("Pen button 1: "))
            << keys[0]->accessibleName().toStdString();
        editor.CommitKeyEditor();
        Settle();
    }
}

TEST_F(PenPageTest, TheSpeedRowFollowsMouseModeAndADragIsStoredOnceWhenItEnds) {
    // mouseMode 0 hides the speed row. Clicking the mouse model box sets mode 1 and shows the row.
    EditDocument([](PenRecord* pen) {
        pen->mouseMode = 0;
        pen->mouseSpeed = 0;  // below 1: shown as 10
    });
    auto* row = Find<QWidget>("ZHorizontalBox_MouseSpeed");
    auto* slider = Find<ZSkinSlider>("CSliderUI_MouseSpeed");
    auto* label = Find<QLabel>("ClableUI_MouseSpeed");
    EXPECT_TRUE(row->isHidden());
    EXPECT_EQ(slider->value(), 10);
    EXPECT_EQ(label->text(), "10");
    QTest::mouseClick(Find<QCheckBox>("COptionUI_MouseModel"), Qt::LeftButton);
    Settle();
    EXPECT_FALSE(row->isHidden());
    names.messages.clear();

    // The pointer passing over the slider stores nothing.
    std::size_t before = RecordSize();
    // The pointer sweeps the whole width in 7-pixel steps with no button held. Advance then lets
    // any delayed save fire before the counts are checked.
    const int y = slider->height() / 2;
    for (int x = 0; x < slider->width(); x += 7) {
        QTest::mouseMove(slider, QPoint(x, y));
    }
    loop.Advance(2000);
    Settle();
    EXPECT_EQ(names.Count("UIConfigChanged"), 0);
    EXPECT_EQ(Reloads(before), 0);

    // A drag over the whole track and back to the far end: the label follows every step,
    // and the document is saved and the driver told once, at the release.
    before = RecordSize();
    // The press starts on the thumb, so the moves drag it. Moving right to left in steps of 5,
    // with Advance(1000) between steps, gives any delay time to pass; a save during the drag would
    // push the counts below above 1.
    QTest::mousePress(slider, Qt::LeftButton, {}, slider->ThumbRect().center());
    for (int x = slider->width() - 1; x >= 0; x -= 5) {
        QTest::mouseMove(slider, QPoint(x, y));
        loop.Advance(1000);
    }
    // The leftmost position shows 5 and the far right 15, the ends of the range seen in this test.
    EXPECT_EQ(label->text(), "5");
    QTest::mouseMove(slider, QPoint(slider->width() - 1, y));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() - 1, y));
    loop.Advance(2000);
    Settle();
    // Only where the drag was released, the far end, is stored: one save and one reload for the
    // whole drag.
    EXPECT_EQ(slider->value(), 15);
    EXPECT_EQ(label->text(), "15");
    EXPECT_EQ(Saved()["MouseSpeed"].asInt(), 15);
    EXPECT_EQ(names.Count("UIConfigChanged"), 1);
    EXPECT_EQ(Reloads(before), 1);

    // A click on the track moves the thumb to that point; a drag that ends where it began
    // stores nothing.
    names.messages.clear();
    // A click at x 0 jumps the value to 5 and is stored just like a finished drag.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(0, y));
    Settle();
    EXPECT_EQ(slider->value(), 5);
    EXPECT_EQ(Saved()["MouseSpeed"].asInt(), 5);
    EXPECT_EQ(names.Count("UIConfigChanged"), 1);
    names.messages.clear();
    // Press, move away and come back to the same value: nothing changed, so nothing is posted.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(0, y));
    QTest::mouseMove(slider, QPoint(slider->width() / 2, y));
    QTest::mouseMove(slider, QPoint(0, y));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(0, y));
    Settle();
    EXPECT_EQ(names.Count("UIConfigChanged"), 0);
}

TEST_F(PenPageTest, PenButtonsSitOnThePictureAndAbsentOnesAreLeftOut) {
    DeviceLayout layout;
    // Layout entry 0 is the nib and gets no button, so n entries give n-1 buttons. Button i
    // matches entry i+1.
    ASSERT_TRUE(GetDeviceLayout(CurDevInfo().sPenType, &layout));
    ASSERT_GE(layout.hardKeys.size(), 2U);
    auto keys = page->ShortcutPage()->PenKeys();
    ASSERT_EQ(keys.size(), layout.hardKeys.size() - 1);  // the first entry is the nib
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const LayoutRect& r = layout.hardKeys[i + 1].rect;
        EXPECT_EQ(keys[i]->objectName(), "COptionUI_PenKey");
        // The layout rect is left, top, right, bottom, while QRect takes width and height. For
        // example, left 10 and right 40 give a width of 30.
        EXPECT_EQ(keys[i]->geometry(), QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
        EXPECT_EQ(keys[i]->UserData().toStdString(), layout.hardKeys[i + 1].name);
        EXPECT_FALSE(keys[i]->accessibleName().isEmpty());
    }
    // The first pen button is marked absent in the document. After the reload it is left out, so
    // there are two fewer buttons than layout entries.
    const std::string absent = layout.hardKeys[1].name;
    EditDocument([&](PenRecord* pen) {
        KeyFunction gone;
        gone.kinds = keyfunc::kAbsentKey;
        SetPenKey(pen, absent, gone);
    });
    keys = page->ShortcutPage()->PenKeys();
    EXPECT_EQ(keys.size(), layout.hardKeys.size() - 2);
    for (ZKeyOption* key : keys) {
        EXPECT_NE(key->UserData().toStdString(), absent);
    }
}

// The label beside a pen button is never narrower than 152, covers none of the other buttons
// and lets a click through to what lies under it.
TEST_F(PenPageTest, TheFunctionLabelIsNeverNarrowerThan152AndCoversNoButton) {
    const auto keys = page->ShortcutPage()->PenKeys();
    ASSERT_GE(keys.size(), 2u);
    auto* label = Find<QLabel>("CLabelUI_KeyValue");
    // The label lets clicks through, so it never blocks a button under it.
    EXPECT_TRUE(label->testAttribute(Qt::WA_TransparentForMouseEvents));
    for (ZKeyOption* key : keys) {
        // A synthetic enter event at (2,2) inside the key shows the label. The Leave event below
        // hides it again before the next key is tried.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), key->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(key, &enter);
        EXPECT_TRUE(label->isVisible());
        EXPECT_GE(label->width(), 152);
        EXPECT_EQ(label->text(), key->FunctionText());
        const QRect shown(label->mapToGlobal(QPoint(0, 0)), label->size());
        // Every key is checked, the hovered one included, so the label must also sit clear of its
        // own button.
        for (ZKeyOption* other : keys) {
            const QRect button(other->mapToGlobal(QPoint(0, 0)), other->size());
            EXPECT_FALSE(shown.intersects(button))
                << key->UserData().toStdString() << "'s label covers "
                << other->UserData().toStdString();
        }
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(key, &leave);
        EXPECT_FALSE(label->isVisible());
    }
}

TEST_F(PenPageTest, APenButtonEditedInTheKeyEditorLandsInTheCurrentProfilesPenRecordOnly) {
    // Owned by the page through its Qt parent. A profile for a program is added and made current;
    // the pen button edit must land in that profile's record and leave the record read with index
    // -1 untouched.
    auto* editor = new ZKeySettingPanel2(page.get());
    const std::int32_t app = bridge->Document().AddCurrentProfile("/usr/bin/krita");
    ASSERT_GE(app, 0);
    SetCurrentProfileIndex(app);
    PostCmdMsg("ConfigIndexChanged");
    Settle();
    PenRecord defaultBefore;
    ASSERT_TRUE(bridge->Document().ReadPenRecord(kDevice, -1, &defaultBefore));
    ZKeyOption* key = page->ShortcutPage()->PenKeys().front();
    const std::string keyId = key->UserData().toStdString();

    // Another page's editor closing changes no pen button.
    std::size_t before = RecordSize();
    editor->show();
    // An editor owned by another page is opened and committed on the same key id. The pen page
    // must ignore it, so there is no reload.
    editor->OpenKeyEditor(keyId, 0, 0, KeyFunction(), "ZExpressKeyPage");
    editor->CommitKeyEditor();
    Settle();
    EXPECT_EQ(Reloads(before), 0);

    QTest::mouseClick(key, Qt::LeftButton);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->KeyId(), keyId);
    EXPECT_EQ(editor->OwnerName(), "ZPenShortcutPage");
    // Opening the multimedia page and choosing PusePlay picks a function whose multimedia field is
    // non-zero, which is checked below.
    for (const char* control :
         {"ZKeySettingPanel2_COptionUI_MultimediaPage", "ZKeySettingPanel2_COptionUI_PusePlay"}) {
        auto* button = editor->findChild<QAbstractButton*>(control);
        ASSERT_NE(button, nullptr) << control;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    before = RecordSize();
    // Closing commits the edit: there is one reload, and the stored function equals the editor's
    // record.
    QTest::mouseClick(editor->findChild<QAbstractButton*>("ZKeySettingPanel2_ButtonUI_Close"),
                      Qt::LeftButton);
    Settle();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(Reloads(before), 1);
    PenRecord appPen;
    ASSERT_TRUE(bridge->Document().ReadPenRecord(kDevice, app, &appPen));
    KeyFunction stored;
    ASSERT_TRUE(FindPenKey(appPen, keyId, &stored));
    EXPECT_EQ(stored, editor->Record());
    EXPECT_NE(stored.multimedia, 0);
    PenRecord defaultAfter;
    ASSERT_TRUE(bridge->Document().ReadPenRecord(kDevice, -1, &defaultAfter));
    EXPECT_EQ(defaultAfter, defaultBefore);
    // The button shows its new function.
    EXPECT_EQ(page->ShortcutPage()->PenKeys().front()->FunctionText(),
              ZKeyValueLabel::FunctionText(stored));
    // Back to index -1, the index these reads use for the default record.
    SetCurrentProfileIndex(-1);
}

// The pen button was being edited for the tablet when it was unplugged with a pen display
// left: the edit is the tablet's, and the pen display's record is not the place for it.
TEST_F(PenPageTest, APenButtonClosedAfterItsDeviceLeftIsNotWrittenIntoTheNextOne) {
    const char display[] = "VT-P16-0004";
    auto* editor = new ZKeySettingPanel2(page.get());
    // The display is plugged in and becomes current. SwitchDev then returns to the tablet, so the
    // edit starts on the tablet's pen button.
    ASSERT_TRUE(sim.peer.Control(std::string(R"({"op":"plug","UUID":")") + display + "\"}"));
    ASSERT_TRUE(loop.RunUntil([&] { return CurDevInfo().UUID == display; }));
    Json::Value chosen;
    chosen["UUID"] = kUuid;
    PostCmdMsg("SwitchDev", chosen);
    ASSERT_TRUE(loop.RunUntil([] { return CurDevInfo().UUID == kUuid; }));
    Settle();
    const std::string displayType = "VELTRA_P16";
    ZKeyOption* key = page->ShortcutPage()->PenKeys().front();
    QTest::mouseClick(key, Qt::LeftButton);
    ASSERT_TRUE(editor->isVisible());
    for (const char* control :
         {"ZKeySettingPanel2_COptionUI_MultimediaPage", "ZKeySettingPanel2_COptionUI_PusePlay"}) {
        QTest::mouseClick(editor->findChild<QAbstractButton*>(control), Qt::LeftButton);
    }
    // The tablet is unplugged while its editor is still open, so the display is current by the
    // time the editor closes.
    ASSERT_TRUE(sim.peer.Control(std::string(R"({"op":"unplug","UUID":")") + kUuid + "\"}"));
    ASSERT_TRUE(loop.RunUntil([&] { return CurDevInfo().UUID == display; }));
    Settle();
    // The display's default record is read before and after the close. The tablet's edit must
    // leave it unchanged.
    PenRecord before;
    ASSERT_TRUE(bridge->Document().ReadPenRecord(displayType, -1, &before));
    QTest::mouseClick(editor->findChild<QAbstractButton*>("ZKeySettingPanel2_ButtonUI_Close"),
                      Qt::LeftButton);
    Settle();
    PenRecord after;
    ASSERT_TRUE(bridge->Document().ReadPenRecord(displayType, -1, &after));
    EXPECT_EQ(after, before);
}

TEST_F(PenPageTest, DraggingACurvePointStoresItAndResetRestoresTheDefault) {
    auto* editor = Pressure()->CurveEditor();
    const CurvePixels start = editor->Editor().Points();
    // The stored y of a point counts up from the bottom, so the widget y is the height minus it.
    const QPoint second(start.pt1.x, editor->height() - start.pt1.y);
    std::size_t before = RecordSize();
    QTest::mousePress(editor, Qt::LeftButton, {}, second);
    QTest::mouseMove(editor, QPoint(150, 100));
    QTest::mouseRelease(editor, Qt::LeftButton, {}, QPoint(150, 100));
    Settle();
    EXPECT_EQ(editor->Editor().Points().pt1, (CurvePixel{150, 100}));
    // Pixels are scaled by 8191/200: 150 gives int(6143.25) = 6143, and 100 gives about 4095.5,
    // truncated to 4095.
    EXPECT_EQ(Saved()["Ctr1X"].asInt(), static_cast<int>(150 * (8191.0F / 200.0F)));
    EXPECT_EQ(Saved()["Ctr1Y"].asInt(), static_cast<int>(100 * (8191.0F / 200.0F)));
    EXPECT_EQ(Reloads(before), 1);

    // A press on empty space posts nothing.
    names.messages.clear();
    // (60, 20) is on neither point, so no point is picked and nothing is posted.
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(60, 20));
    Settle();
    EXPECT_EQ(names.Count("PressureControlPointChanged"), 0);

    before = RecordSize();
    // Reset restores fixed values: 819, 7289 and 7371 stored, shown as pixels (19,19) and
    // (177,179).
    QTest::mouseClick(Find<QAbstractButton>("CButtonUI_DefualtCoefficient"), Qt::LeftButton);
    Settle();
    EXPECT_EQ(Saved()["Ctr0X"].asInt(), 819);
    EXPECT_EQ(Saved()["Ctr1X"].asInt(), 7289);
    EXPECT_EQ(Saved()["Ctr1Y"].asInt(), 7371);
    EXPECT_EQ(editor->Editor().Points(), (CurvePixels{{19, 19}, {177, 179}}));
    EXPECT_EQ(Reloads(before), 1);
    // The shaped curve was replaced whole, so it was kept first, however soon after its save.
    std::string kept;
    ASSERT_TRUE(ReadWholeFile(bridge->Document().LastReplacedBackup(), &kept));
    Json::Value keptDoc;
    ASSERT_TRUE(ParseJsonText(kept, &keptDoc));
    EXPECT_EQ(keptDoc[kDevice]["Ctr1X"].asInt(), static_cast<int>(150 * (8191.0F / 200.0F)));
}

// Files of this process are limited to a size below the settings document's while it lives:
// every save fails as on a full disk, whoever runs the test.
class FileSizeLimit {
public:
    // Only the soft limit changes; the hard limit is copied from the current one. SIGXFSZ is
    // ignored, so a write past the limit fails with an error instead of the signal's default
    // action ending the test process.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is restored first, then the previous handler.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    // The limit and handler in force before construction, put back by the destructor.
    rlimit m_before{};
    void (*m_handler)(int) = nullptr;
};

TEST_F(PenPageTest, AChangeTheDiskRefusesIsReportedAndThePageShowsWhatIsOnDisk) {
    // Starting from winInk 0, one click would turn Windows Ink on if the save succeeded.
    EditDocument([](PenRecord* pen) {
        pen->winInk = 0;
        pen->mouseMode = 1;
    });
    const Json::Value before = Saved();
    auto* option = Find<QCheckBox>("COptionUI_WindowsInk");
    ASSERT_NE(option, nullptr);
    const std::size_t from = RecordSize();
    {
        // The limit holds only inside this block, so the second click below has room again.
        FileSizeLimit full(1024);
        QTest::mouseClick(option, Qt::LeftButton);
        Settle();
    }
    // The failed save leaves both the file and the in-memory record at winInk 0, and the box is
    // set back to match them.
    EXPECT_FALSE(option->isChecked()) << "the page shows what the file holds";
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(Reloads(from), 0) << "the driver is not asked to read a change that is not there";
    // Exactly one failure report is expected, and its text must contain cannot write.
    ASSERT_EQ(names.Count("ConfigSaveFailed"), 1);
    for (const auto& [name, payload] : names.messages) {
        if (name == "ConfigSaveFailed") {
            EXPECT_NE(payload.asString().find("cannot write"), std::string::npos)
                << payload.asString();
        }
    }
    PenRecord pen;
    ASSERT_TRUE(bridge->Document().ReadCurrentPenRecord(&pen));
    EXPECT_EQ(pen.winInk, 0);

    // With room again the same click is saved as usual.
    names.messages.clear();
    QTest::mouseClick(option, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(option->isChecked());
    EXPECT_TRUE(Saved()["WinInk"].asBool());
    EXPECT_EQ(names.Count("ConfigSaveFailed"), 0);
}

TEST_F(PenPageTest, AStoredCurveWithoutItsSecondPointIsReplacedOnReload) {
    // The second point is given as 0, 0. On reload it is replaced by the reset values: 7289
    // stored, and (19,19) and (177,179) shown.
    EditDocument([](PenRecord* pen) { SetCurve(pen, {100, 200, 0, 0}); });
    EXPECT_EQ(Saved()["Ctr1X"].asInt(), 7289);
    EXPECT_EQ(Pressure()->CurveEditor()->Editor().Points(), (CurvePixels{{19, 19}, {177, 179}}));
}

// Synthetic tablet events through the same source the program uses.
void SendTablet(QWidget* target, QEvent::Type type, double pressure) {
    // Pressure is a fraction of full scale. A move has no triggering button, a release leaves no
    // button held, and a press both triggers and holds the left button.
    const QPointF at(100, 100);
    QTabletEvent event(type, QPointingDevice::primaryPointingDevice(), at, target->mapToGlobal(at),
                       pressure, 0, 0, 0, 0, 0, Qt::NoModifier,
                       type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
                       type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
    QApplication::sendEvent(target, &event);
}

TEST_F(PenPageTest, TabletPressureDrivesTheBarTheReadoutsAndThePenWidth) {
    bool over = true;
    // The lambda reads over by reference, so setting it false later makes the page treat the pen
    // as outside the canvas.
    Pressure()->SetPointerOverCanvas([&over] { return over; });
    auto* canvas = Pressure()->Canvas();
    auto* bar = Find<ZVProgressBarUI>("ZVProgressBarUI_PenPressure");
    // 100, 100, 200 in device units post two messages.
    const double unit = 1.0 / 8191.0;
    SendTablet(canvas, QEvent::TabletPress, 100 * unit);
    SendTablet(canvas, QEvent::TabletMove, 100 * unit);
    SendTablet(canvas, QEvent::TabletMove, 200 * unit);
    Settle();
    EXPECT_EQ(names.Count("PenPreesureChanged"), 2);
    EXPECT_EQ(canvas->LastPressure(), 200U);
    EXPECT_DOUBLE_EQ(canvas->PenWidth(), 200.0 / 800.0);
    EXPECT_EQ(bar->Value(), static_cast<int>(200.0F / 8191.0F * 200.0F));

    // Half pressure puts the bar at 100 and the raw readout at 4096.
    SendTablet(canvas, QEvent::TabletMove, 0.5);
    Settle();
    EXPECT_EQ(bar->Value(), 100);
    EXPECT_EQ(Find<QLabel>("ZPressurePage_CLabelUI_RawPressure")->text(), "4096");
    EXPECT_FALSE(Find<QLabel>("ZPressurePage_CLabelUI_CurvedPressure")->text().isEmpty());

    // Outside the canvas the bar drops to 0 and the pen keeps its width.
    over = false;
    SendTablet(canvas, QEvent::TabletMove, 0.75);
    Settle();
    EXPECT_EQ(bar->Value(), 0);
    EXPECT_EQ(canvas->LastPressure(), 4096U);

    // Messages without a usable pressure change nothing.
    over = true;
    // A missing key, a negative value, a string and null are all ignored, so the bar and the last
    // pressure keep 0 and 4096.
    for (const char* text :
         {R"({"Other": 5})", R"({"Preesure": -4})", R"({"Preesure": "7"})", "null"}) {
        Json::Value payload;
        ParseJsonText(text, &payload);
        PostCmdMsg("PenPreesureChanged", payload);
    }
    Settle();
    EXPECT_EQ(bar->Value(), 0);
    EXPECT_EQ(canvas->LastPressure(), 4096U);
}

TEST_F(PenPageTest, StrokesOnTheCanvas) {
    auto* canvas = Pressure()->Canvas();
    // Cleared first, so the snapshot is of a known image.
    canvas->Clear();
    const QImage blank = canvas->Canvas();
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(20, 20));
    // Moves from (30,30) to (60,60) draw nothing; the fifth, at (90,90), is the first that draws.
    for (int n = 0; n < 4; ++n) {
        QTest::mouseMove(canvas, QPoint(30 + 10 * n, 30 + 10 * n));
    }
    EXPECT_EQ(canvas->Canvas(), blank);  // four moves draw nothing
    QTest::mouseMove(canvas, QPoint(90, 90));
    EXPECT_NE(canvas->Canvas(), blank);  // the fifth draws the first segment
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(90, 90));

    // Clear paints the background colour; a resize starts a fresh transparent image.
    canvas->Clear();
    EXPECT_EQ(canvas->Canvas().pixelColor(50, 50).rgba(),
              QColor::fromRgba(AppConfig::Instance().GetColor("PressureTestUI_BkColor")).rgba());
    // A new size replaces the image with a transparent one, not with the cleared background
    // colour.
    canvas->setFixedSize(150, 120);
    EXPECT_EQ(canvas->Canvas().size(), QSize(150, 120));
    EXPECT_EQ(canvas->Canvas().pixelColor(50, 50).alpha(), 0);
}

TEST_F(PenPageTest, ArrowKeysMoveTheChosenCurvePointAndTheReleaseStoresIt) {
    auto* editor = Pressure()->CurveEditor();
    // The editor accepts Tab focus and starts on point 0.
    EXPECT_EQ(editor->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    editor->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->KeyPoint(), 0);
    const CurvePixels start = editor->Editor().Points();

    // Shift moves ten pixels; a held key repeats, and only its release stores.
    std::size_t before = RecordSize();
    // Shift+Up moves 10, and the auto-repeat without Shift moves 1 more, so y rises by 11 in all.
    // Only the release stores it, once.
    QTest::keyPress(editor, Qt::Key_Up, Qt::ShiftModifier);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(editor, &repeat);
    Settle();
    EXPECT_EQ(names.Count("PressureControlPointChanged"), 0) << "nothing stored while held";
    QTest::keyRelease(editor, Qt::Key_Up);
    Settle();
    EXPECT_EQ(editor->Editor().Points().pt0, (CurvePixel{start.pt0.x, start.pt0.y + 11}));
    EXPECT_EQ(names.Count("PressureControlPointChanged"), 1);
    EXPECT_EQ(Saved()["Ctr0Y"].asInt(), static_cast<int>((start.pt0.y + 11) * (8191.0F / 200.0F)));
    EXPECT_EQ(Reloads(before), 1);

    // Tab goes to the second point, then on out of the editor.
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->KeyPoint(), 1);
    names.messages.clear();
    // Left on point 1 moves x by 1, and as a single click it is stored on its release.
    QTest::keyClick(editor, Qt::Key_Left);
    Settle();
    EXPECT_EQ(editor->Editor().Points().pt1, (CurvePixel{start.pt1.x - 1, start.pt1.y}));
    EXPECT_EQ(Saved()["Ctr1X"].asInt(), static_cast<int>((start.pt1.x - 1) * (8191.0F / 200.0F)));
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_FALSE(editor->hasFocus()) << "the curve is no keyboard trap";
    Settle();
    // Only the Left click stored anything; tabbing out posted nothing more.
    EXPECT_EQ(names.Count("PressureControlPointChanged"), 1);
}

TEST_F(PenPageTest, ThePressThatClosesTheKeyEditorNeitherDragsNorDraws) {
    ZKeySettingPanel2 keyEditor(page.get());
    Pressure()->SetKeyEditorShown([&] { return keyEditor.isVisible(); });
    auto* curve = Pressure()->CurveEditor();
    auto* canvas = Pressure()->Canvas();
    // At (0,0) the editor is checked to overlap neither the curve nor the canvas, so every press
    // below lands outside it.
    keyEditor.move(0, 0);
    const QRect editorArea = keyEditor.geometry();
    ASSERT_FALSE(editorArea.intersects(QRect(curve->mapTo(page.get(), QPoint()), curve->size())));
    ASSERT_FALSE(editorArea.intersects(QRect(canvas->mapTo(page.get(), QPoint()), canvas->size())));
    const CurvePixels start = curve->Editor().Points();
    const QPoint second(start.pt1.x, curve->height() - start.pt1.y);

    keyEditor.show();
    keyEditor.OpenKeyEditor("PenKey1", 0, 0, KeyFunction{}, "Nobody");
    // The press closes the editor and is used for nothing else: the drag that follows leaves the
    // points as they were and posts nothing.
    QTest::mousePress(curve, Qt::LeftButton, {}, second);
    EXPECT_FALSE(keyEditor.isVisible()) << "the press closes the editor";
    QTest::mouseMove(curve, QPoint(100, 100));
    QTest::mouseRelease(curve, Qt::LeftButton, {}, QPoint(100, 100));
    Settle();
    EXPECT_EQ(curve->Editor().Points(), start);
    EXPECT_EQ(names.Count("PressureControlPointChanged"), 0);

    keyEditor.show();
    // On the canvas, the press that closes the editor starts no stroke.
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(keyEditor.isVisible());
    EXPECT_FALSE(canvas->Stroke().Drawing());
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(20, 20));

    // Once it is closed, the next press works as ever.
    QTest::mousePress(curve, Qt::LeftButton, {}, second);
    QTest::mouseMove(curve, QPoint(150, 100));
    QTest::mouseRelease(curve, Qt::LeftButton, {}, QPoint(150, 100));
    Settle();
    EXPECT_EQ(curve->Editor().Points().pt1, (CurvePixel{150, 100}));
}

TEST_F(PenPageTest, ClicksAreDroppedWhileTheKeyEditorIsShown) {
    // The editor counts as always shown, so every press is dropped: no point moves and no stroke
    // starts.
    Pressure()->SetKeyEditorShown([] { return true; });
    auto* editor = Pressure()->CurveEditor();
    const CurvePixels start = editor->Editor().Points();
    QTest::mousePress(editor, Qt::LeftButton, {},
                      QPoint(start.pt1.x, editor->height() - start.pt1.y));
    QTest::mouseMove(editor, QPoint(100, 100));
    QTest::mouseRelease(editor, Qt::LeftButton, {}, QPoint(100, 100));
    auto* canvas = Pressure()->Canvas();
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(20, 20));
    Settle();
    EXPECT_EQ(editor->Editor().Points(), start);
    EXPECT_FALSE(canvas->Stroke().Drawing());
    EXPECT_EQ(names.Count("PressureControlPointChanged"), 0);
}

}  // namespace

namespace {

TEST_F(PenPageTest, EveryControlHasANameForAssistiveTechnology) {
    std::vector<QWidget*> controls;
    // The candidates are visible buttons, all sliders, the curve, the canvas and the pressure bar.
    // A button with no accessible name may fall back to its text.
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        if (!button->isHidden()) controls.push_back(button);
    }
    for (QSlider* slider : page->findChildren<QSlider*>()) controls.push_back(slider);
    controls.push_back(Pressure()->CurveEditor());
    controls.push_back(Pressure()->Canvas());
    controls.push_back(Find<QWidget>("ZVProgressBarUI_PenPressure"));
    for (QWidget* control : controls) {
        const auto* button = qobject_cast<QAbstractButton*>(control);
        const QString name = control->accessibleName().isEmpty() && button != nullptr
                                 ? button->text()
                                 : control->accessibleName();
        EXPECT_FALSE(name.isEmpty()) << control->objectName().toStdString();
    }
}

}  // namespace

namespace {

TEST_F(PenPageTest, KeyStepsOnTheSpeedAreStoredOnceTheyPause) {
    // Mode 1 shows the speed row, and a speed of 12 means three Right steps reach 15.
    EditDocument([](PenRecord* pen) {
        pen->mouseMode = 1;
        pen->mouseSpeed = 12;
    });
    auto* slider = Find<QSlider>("CSliderUI_MouseSpeed");
    slider->setFocus();
    const std::size_t before = RecordSize();
    // Steps 100 apart are too close together to be stored. The label follows each one at once, but
    // the value is stored only after Advance(1000), and then once.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(slider, Qt::Key_Right);
        loop.Advance(100);
    }
    Settle();
    EXPECT_EQ(Find<QLabel>("ClableUI_MouseSpeed")->text(), "15");
    EXPECT_EQ(names.Count("UIConfigChanged"), 0) << "still stepping";
    loop.Advance(1000);
    Settle();
    EXPECT_EQ(Saved()["MouseSpeed"].asInt(), 15);
    EXPECT_EQ(Reloads(before), 1);
    EXPECT_EQ(names.Count("UIConfigChanged"), 1);

    // At the end of the range a key moves nothing and stores nothing.
    names.messages.clear();
    // At 15 a Right step changes nothing, so even after the pause nothing is posted.
    QTest::keyClick(slider, Qt::Key_Right);
    loop.Advance(1000);
    Settle();
    EXPECT_EQ(names.Count("UIConfigChanged"), 0);
}

}  // namespace
