// The key value overlays on the offscreen platform with two screens (DISPLAY1 primary at the
// origin, DISPLAY2 to its left), driven by hub messages on the manual main loop as the main
// window and the driver link deliver them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "driver/DriverFakes.h"
#include "driver/DriverLink.h"
#include "i18n/LanguageTable.h"
#include "platform/ManualMainLoop.h"
#include "platform/qt/QtDisplays.h"
#include "settings/DeviceCaps.h"
#include "settings/DeviceLayout.h"
#include "settings/JsonFile.h"
#include "settings/ZSettingsDocument.h"
#include "support/TempDir.h"
#include "ui/overlays/ZHKeyValudeDlg.h"
#include "ui/overlays/ZKeyOverlays.h"
#include "ui/overlays/ZMuxFuncIndexWnd.h"
#include "ui/overlays/ZShowEKeyValueDlg.h"
#include "keys/ExpressKeyPageRules.h"

namespace {

// Build-time folder of the source tree; the shipped catalogue, language pack and factory settings
// are all read from under it.
const std::string kSource = TABLET_SOURCE_DIR;
const std::string kWheel = "VELTRA_T860W";
const std::string kPaint = "/usr/bin/paint";

// When set, TABLET_PROGRAM_DIR overrides the compiled-in program folder from which the capability
// and layout tables load.
std::string ProgramDir() {
    const char* dir = std::getenv("TABLET_PROGRAM_DIR");
    return dir != nullptr ? dir : TABLET_PROGRAM_FOLDER;
}

// Finds a model in the simulator catalogue by its sDevType and parses it. With no match, it
// records a non-fatal failure and returns a default ZDevInfo, so the test goes on with an empty
// device.
ZDevInfo ShippedDevice(const std::string& type) {
    Json::Value catalogue;
    ReadJsonFile(kSource + "/data/sim/catalogue.json", &catalogue);
    for (const Json::Value& device : catalogue) {
        if (device["sDevType"].asString() == type) return ParseDevInfo(device);
    }
    ADD_FAILURE() << "no shipped model " << type;
    return {};
}

// The settings document gets a command sink that discards every command it is sent.
struct NoDriverCommands : IDriverCommands {
    void SendToCurrentDevice(int) override {}
};

// Gives the document the driver link's current device: its type comes from CurDevInfo, and the
// profile index is read and written through the link's current-profile functions.
struct LinkDevice : ICurrentDevice {
    std::string DeviceType() const override { return CurDevInfo().sDevType; }
    std::int32_t ProfileIndex() const override { return CurrentProfileIndex(); }
    void SetProfileIndex(std::int32_t index) override { SetCurrentProfileIndex(index); }
};

// The main window's forwarding of the driver's events.
struct MainWindowRelay : ICmdMsgHandler {
    ZKeyOverlays* overlays = nullptr;
    void OnCmdMsg(const std::string& name, const Json::Value& payload) override {
        if (overlays != nullptr) overlays->OnDriverEvent(name, payload);
    }
};

// A keyboard function sending 'B' whose customName is the text a test then looks for in a label or
// popup.
KeyFunction Named(const std::string& name) {
    KeyFunction f;
    f.kinds = keyfunc::kKeyboard;
    f.keys = {'B'};
    f.customName = name;
    return f;
}

class KeyOverlayTest : public ::testing::Test {
protected:
    // The link is built in the initialiser list from the loop and fakes, which are declared before
    // it; it uses the temp folder for both of its folders and an empty JSON value for its last
    // setting.
    KeyOverlayTest()
        : link(DriverLinkServices{loop, endpoints, processes, defaults, tablet},
               DriverLinkConfig{dir.Path(), dir.Path(), "Veltra", Json::Value()}) {
        hub.Hub().SetHubWindow(&loop);
        std::vector<std::uint8_t> lang;
        // The pack is read once, and the loader lambda ignores the name it is asked for, giving a
        // copy of those bytes each time. Choosing English afterwards makes the labels come from
        // the pack.
        ReadWholeFile(kSource + "/data/pack/Lang.json", &lang);
        language.Table().Load(
            LanguageSources{[lang](const std::string&, std::vector<std::uint8_t>* bytes) {
                                *bytes = lang;
                                return true;
                            },
                            {},
                            dir / "Lang.cfg",
                            "en_US.UTF-8"});
        language.Table().SetCurrentLanguage("English");
        EXPECT_TRUE(LoadCapabilityTable(ProgramDir()));
        EXPECT_TRUE(LoadLayoutTable(ProgramDir()));
        // The document works in a fresh data folder, takes its factory bytes from the shipped
        // EKeySetting.dt, and treats every device type as having a layout.
        SettingsDocumentEnv env;
        env.dataFolder = dir / "data";
        CreateFolders(env.dataFolder);
        env.factoryBytes = [](std::string* bytes) {
            return ReadWholeFile(kSource + "/data/pack/EKeySetting.dt", bytes);
        };
        env.hasLayout = [](const std::string&) { return true; };
        env.log = [](const std::string&) {};
        // The scoped instance is made only here, once its environment, command sink and current
        // device exist. Doc() reaches it through ZSettingsDocument::Instance().
        document = std::make_unique<ZSettingsDocument::ScopedInstance>(env, commands, current);
        EXPECT_TRUE(Doc().LoadSettingsDocument());
        // The overlays are made last, after the document they read has loaded, and the relay
        // forwards to them from then on.
        overlays = std::make_unique<ZKeyOverlays>(loop, displays);
        relay.overlays = overlays.get();
    }

    static ZSettingsDocument& Doc() { return ZSettingsDocument::Instance(); }

    // Adds the shipped model if the link does not have it yet, makes it current, then runs the
    // loop so the resulting messages are handled before the test goes on.
    void Connect(const std::string& type) {
        const ZDevInfo info = ShippedDevice(type);
        link.Device().AddDeviceIfNew(info);
        link.Device().SetCurrentDevice(info);
        loop.RunPending();
    }
    // PostCmdMsg only queues the message; RunPending delivers it, so its effect can be checked as
    // soon as Post returns.
    void Post(const std::string& name, const Json::Value& payload = Json::Value()) {
        PostCmdMsg(name, payload);
        loop.RunPending();
    }
    // The request names the model by DevRDCode; an empty AppPath selects the all-applications
    // profile, as KeyMapShowsTheFunctionsOfTheApplicationsProfile checks.
    void ShowKeyMap(const std::string& type, const std::string& app = {}) {
        Json::Value payload;
        payload["DevRDCode"] = type;
        payload["AppPath"] = app;
        Post("ShowEKeysValue", payload);
    }
    // HKeyIndex is the hard key slot; the model defaults to the wheel tablet.
    void ShowHardKey(int index, const std::string& type = kWheel, const std::string& app = {}) {
        Json::Value payload;
        payload["DevRDCode"] = type;
        payload["AppPath"] = app;
        payload["HKeyIndex"] = index;
        Post("ShowHKeyValue", payload);
    }
    // The group change names the current device by UUID, so callers connect a model first.
    void MuxKeyDown(int group, const std::string& app = {}) {
        Json::Value payload;
        payload["UUID"] = CurDevInfo().UUID;
        payload["appPath"] = app;
        payload["groupNum"] = group;
        Post("MuxKeyDown", payload);
    }
    // Read-modify-write, so that only screenNum changes in the record.
    void SetScreen(const std::string& type, int screen) {
        MappingRecord record;
        Doc().ReadMappingRecord(type, &record);
        record.screenNum = screen;
        ASSERT_TRUE(Doc().WriteMappingRecord(type, record));
    }
    // Hard key 0 of a profile gets this function.
    void SetHardKey0(const std::string& type, int profile, const KeyFunction& fn) {
        // A profile without a record fails the test here instead of writing a fresh record.
        ExpressKeyRecord keys;
        ASSERT_TRUE(Doc().ReadExpressKeyRecord(type, profile, &keys));
        keys.hkeys["key0"] = fn;
        ASSERT_TRUE(Doc().WriteExpressKeyRecord(type, profile, keys));
    }
    bool KeyMapShown() const {
        return overlays->KeyMap() != nullptr && overlays->KeyMap()->isVisible();
    }
    // Same null check as KeyMapShown, for the hard key popup.
    bool PopupShown() const {
        return overlays->HardKeyPopup() != nullptr && overlays->HardKeyPopup()->isVisible();
    }
    // Paints the key map once and returns what it wrote.
    std::vector<ZShowEKeyValueDlg::PaintedLabel> Painted() {
        overlays->KeyMap()->grab();
        return overlays->KeyMap()->PaintedLabels();
    }
    // Checks the flags that keep an overlay from taking focus or activation when it shows: a tool
    // window, frameless, on top, refusing focus, shown without activating. It also checks that the
    // overlay has an accessible name.
    static void ExpectNoFocusTool(QWidget* window) {
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::Tool));
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
        EXPECT_FALSE(window->accessibleName().isEmpty());
    }

    // Declaration order is construction order: the temp folder, hub, language and tables come
    // before the link and document that use them, and the overlays and relay, built last, are
    // destroyed first.
    TempDir dir;
    CmdMsgHub::ScopedInstance hub;
    LanguageTable::ScopedInstance language;
    ZCapabilityTable::ScopedInstance caps;
    ZLayoutTable::ScopedInstance layouts;
    platform::ManualMainLoop loop;
    FakeEndpoints endpoints;
    FakeProcesses processes;
    FakeDefaults defaults;
    FakeTablet tablet;
    DriverLinkScope link;
    NoDriverCommands commands;
    LinkDevice current;
    std::unique_ptr<ZSettingsDocument::ScopedInstance> document;
    platform::qt::QtDisplays displays;
    std::unique_ptr<ZKeyOverlays> overlays;
    MainWindowRelay relay;
};

TEST_F(KeyOverlayTest, KeyMapCoversTheMappedScreenAndTheSameDeviceTogglesItOff) {
    // Every geometry below assumes the offscreen two-screen layout named at the top of the file.
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs with the two-screen layout";
    SetScreen(kWheel, 1);
    ShowKeyMap(kWheel);
    ASSERT_TRUE(KeyMapShown());
    ZShowEKeyValueDlg* map = overlays->KeyMap();
    ExpectNoFocusTool(map);
    // Screen 1 is DISPLAY2, left of the primary, so the view takes that whole screen at a negative
    // x: 1280 by 1024 at (-1280, 56).
    EXPECT_EQ(map->geometry(), QRect(-1280, 56, 1280, 1024));
    DeviceLayout layout;
    ASSERT_TRUE(GetDeviceLayout(kWheel, &layout));
    // The device picture is centred in the view. For a layout 800 wide, the left edge is (1280 -
    // 800) / 2 = 240.
    EXPECT_EQ(map->PictureRect(), QRect((1280 - layout.width) / 2, (1024 - layout.height) / 2,
                                        layout.width, layout.height));
    // Eight hard keys with one text, the wheel with the two of its current group.
    const auto painted = Painted();
    // The labels come in key order, with the wheel's label at index 8, after the eight hard keys.
    ASSERT_EQ(painted.size(), 9u);
    EXPECT_EQ(painted[0].texts.size(), 1);
    EXPECT_EQ(painted[8].texts.size(), 2);
    EXPECT_FALSE(painted[0].texts[0].isEmpty());

    ShowKeyMap(kWheel);
    EXPECT_FALSE(KeyMapShown()) << "the second request closes it";
    ShowKeyMap(kWheel);
    EXPECT_TRUE(KeyMapShown()) << "and the third opens it again";

    // Another device moves the open view rather than closing it; a stale screen number
    // falls back to the first display.
    SetScreen("VELTRA_P16", 7);
    ShowKeyMap("VELTRA_P16");
    ASSERT_TRUE(KeyMapShown());
    EXPECT_EQ(map->DevType(), "VELTRA_P16");
    // Screen 7 does not exist, so the view moves to the 1920 by 1080 primary at the origin. map is
    // the same object, now showing the pen display.
    EXPECT_EQ(map->geometry(), QRect(0, 0, 1920, 1080));
    // The pen display's page yields 14 labels.
    EXPECT_EQ(Painted().size(), 14u);
}

TEST_F(KeyOverlayTest, KeyMapClosesOnItsButtonDisconnectionDisplayChangeAndExit) {
    // The empty string stands for the case without a message, in which the view's own close button
    // is clicked.
    for (const char* message : {"DevDisConnected", "DisplaySettingsChanged", "MsgType_Exit", ""}) {
        SCOPED_TRACE(message);
        ShowKeyMap(kWheel);
        ASSERT_TRUE(KeyMapShown());
        // Each pass reopens the view first, so every message and the button are each checked
        // against an open view.
        if (*message != '\0') {
            Post(message);
        } else {
            // The close button is found by its object name and must also carry an accessible name.
            auto* close = overlays->KeyMap()->findChild<QAbstractButton*>(
                "CButtonUI_ZShowEKeyValueDlg_Close");
            ASSERT_NE(close, nullptr);
            EXPECT_FALSE(close->accessibleName().isEmpty());
            close->click();
        }
        EXPECT_FALSE(KeyMapShown());
    }
}

// Both show the current device's keys; when another device becomes current they close,
// while news of their own device leaves them open.
TEST_F(KeyOverlayTest, KeyMapAndGroupListCloseWhenTheirDeviceStopsBeingCurrent) {
    // Kept for its UUID, which the SwitchDev message and the reconciling below need.
    const ZDevInfo display = ShippedDevice("VELTRA_P16");
    // Both models are connected, the wheel tablet last, so it is the current device when the views
    // open.
    Connect("VELTRA_P16");
    Connect(kWheel);
    ZMuxFuncIndexWnd* groups = overlays->GroupWindow();
    // The pen display has no multi-function key, so no group list opens for it.
    const auto open = [&](bool withGroups) {
        ShowKeyMap(kWheel);
        MuxKeyDown(1);
        ASSERT_TRUE(KeyMapShown());
        ASSERT_EQ(groups->isVisible(), withGroups);
    };
    ASSERT_NO_FATAL_FAILURE(open(true));
    // A connection message that leaves the current device unchanged keeps both windows open.
    Post("DevConnected");
    EXPECT_TRUE(KeyMapShown());
    EXPECT_TRUE(groups->isVisible());

    // SwitchDev with the pen display's UUID makes it current, so both windows for the wheel tablet
    // close.
    Json::Value chosen;
    chosen["UUID"] = display.UUID;
    Post("SwitchDev", chosen);
    ASSERT_EQ(CurDevInfo().UUID, display.UUID);
    EXPECT_FALSE(KeyMapShown());
    EXPECT_FALSE(groups->isVisible());

    // Opened for the pen display, and the pen display unplugged with the wheel tablet left.
    ASSERT_NO_FATAL_FAILURE(open(false));
    // A device list holding only the wheel tablet, as the driver would report after the pen
    // display is unplugged.
    Json::Value list;
    list["devs"] = Json::Value(Json::arrayValue);
    Json::Value wheel;
    wheel["UUID"] = ShippedDevice(kWheel).UUID;
    wheel["sDevType"] = kWheel;
    list["devs"].append(wheel);
    // Both types are listed as known to the fake defaults; reconciling then drops the pen display
    // and leaves the wheel tablet current.
    defaults.known = {kWheel, "VELTRA_P16"};
    link.Device().ReconcileDeviceList(list);
    loop.RunPending();
    ASSERT_EQ(CurDevInfo().sDevType, kWheel);
    EXPECT_FALSE(KeyMapShown());
    EXPECT_FALSE(groups->isVisible());
}

TEST_F(KeyOverlayTest, KeyMapClosesOnEscapeAndOnAClick) {
    ShowKeyMap(kWheel);
    ASSERT_TRUE(KeyMapShown());
    ZShowEKeyValueDlg* map = overlays->KeyMap();
    // The grab is checked both ways: it is held while the view shows and released as soon as the
    // view closes.
    EXPECT_EQ(QWidget::keyboardGrabber(), map) << "Escape reaches the view without the focus";
    QTest::keyClick(map, Qt::Key_Escape);
    EXPECT_FALSE(KeyMapShown());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr) << "the keyboard goes back";

    ShowKeyMap(kWheel);
    ASSERT_TRUE(KeyMapShown());
    // A left click inside the view, here a third across and a third down, closes it.
    QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(map->width() / 3, map->height() / 3));
    EXPECT_FALSE(KeyMapShown());
    ShowKeyMap(kWheel);
    EXPECT_TRUE(KeyMapShown()) << "and it opens again";
}

// Every shipped model: the map draws a label for every key its page shows, each over its
// lines (no line colour inside a label), the labels keep to the window.
TEST_F(KeyOverlayTest, KeyMapDrawsEveryShownKeyOfEveryModelWithLinesUnderTheLabels) {
    // Runs over every model in the shipped catalogue; SCOPED_TRACE puts the model's type on any
    // failure inside the loop.
    Json::Value catalogue;
    ReadJsonFile(kSource + "/data/sim/catalogue.json", &catalogue);
    for (const Json::Value& device : catalogue) {
        const std::string type = device["sDevType"].asString();
        SCOPED_TRACE(type);
        // Default settings are made before connecting, so every model has a key record to read.
        ASSERT_TRUE(Doc().EnsureDeviceDefaults(type));
        Connect(type);
        // Screen 0 for every model, so each map opens on the primary.
        SetScreen(type, 0);
        ShowKeyMap(type);
        if (!KeyMapShown()) {
            ShowKeyMap(type);  // it was open for this type: the request closed it
        }
        ASSERT_TRUE(KeyMapShown());
        DeviceLayout layout;
        ASSERT_TRUE(GetDeviceLayout(type, &layout));
        ExpressKeyRecord keys;
        ASSERT_TRUE(Doc().ReadExpressKeyRecord(type, -1, &keys));
        const auto painted = Painted();
        // The label count must equal the number of keys PageKeys gives for that layout and the
        // all-applications record.
        EXPECT_EQ(painted.size(), PageKeys(layout, keys).size());
        const QImage shot = overlays->KeyMap()->grab().toImage();
        for (const auto& label : painted) {
            EXPECT_FALSE(label.texts.isEmpty());
            for (const QString& text : label.texts) {
                EXPECT_FALSE(text.isEmpty());
            }
            int linePixels = 0;
            // Shrinks each label area by one pixel on every side, so its border is not counted,
            // and clips it to the image so no pixel outside the grab is read.
            const QRect inside = label.area.adjusted(1, 1, -1, -1) & shot.rect();
            for (int y = inside.top(); y <= inside.bottom(); ++y) {
                for (int x = inside.left(); x <= inside.right(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    // Counts pixels of exactly this colour inside the label; any count above zero
                    // fails the check below.
                    linePixels += c.red() == 237 && c.green() == 101 && c.blue() == 14;
                }
            }
            EXPECT_EQ(linePixels, 0) << label.texts.join(" | ").toStdString();
        }
        // Toggles the view off for this type before the next model.
        ShowKeyMap(type);
    }
}

TEST_F(KeyOverlayTest, KeyMapShowsTheFunctionsOfTheApplicationsProfile) {
    // Profile -1 is the all-applications profile.
    SetHardKey0(kWheel, -1, Named("AllApps"));
    // AddProfile returns the new profile's index; a negative value means failure.
    const int paint = Doc().AddProfile(kWheel, kPaint);
    ASSERT_GE(paint, 0);
    SetHardKey0(kWheel, paint, Named("PaintOnly"));
    ShowKeyMap(kWheel, kPaint);
    ASSERT_TRUE(KeyMapShown());
    EXPECT_TRUE(Painted()[0].texts[0].contains("PaintOnly"));
    // Closes the view so the next request opens it instead of toggling it off.
    ShowKeyMap(kWheel);
    // An application without a profile of its own falls back to the all-applications profile.
    ShowKeyMap(kWheel, "/usr/bin/unknown");
    EXPECT_TRUE(Painted()[0].texts[0].contains("AllApps")) << "no profile: all applications";
}

TEST_F(KeyOverlayTest, KeyMapIgnoresEventsWithoutADeviceOrLayoutAndDrawsNoLinesWithoutEntries) {
    // Each of these must be ignored: no payload, a bare string as payload, an empty type, an
    // unknown type, and a DevRDCode that is a number.
    Post("ShowEKeysValue", Json::Value());
    Post("ShowEKeysValue", Json::Value("VELTRA_T860W"));
    ShowKeyMap("");
    ShowKeyMap("VELTRA_UNKNOWN");
    Json::Value wrongType;
    wrongType["DevRDCode"] = 7;
    Post("ShowEKeysValue", wrongType);
    EXPECT_FALSE(KeyMapShown());
    // A pen has a layout and a picture but no key settings: no labels.
    ShowKeyMap("VELTRA_PEN_P05");
    ASSERT_TRUE(KeyMapShown());
    EXPECT_TRUE(Painted().empty());
    EXPECT_FALSE(overlays->KeyMap()->PictureRect().isEmpty());
}

TEST_F(KeyOverlayTest, PopupWidthHasAFloorAndTheScreenAsCeilingAndSitsAboveTheBottom) {
    // A one-letter name, so the popup takes its minimum width.
    SetHardKey0(kWheel, -1, Named("A"));
    ShowHardKey(0);
    ASSERT_TRUE(PopupShown());
    ZHKeyValudeDlg* popup = overlays->HardKeyPopup();
    ExpectNoFocusTool(popup);
    // Short text gets the 237-pixel floor, centred on the 1920 by 1080 primary and placed 50 above
    // its bottom: x = (1920 - 237) / 2 = 841, y = 1030, height 40.
    EXPECT_EQ(popup->geometry(), QRect((1920 - 237) / 2, 1080 - 50, 237, 40));

    // Four hundred wide letters, far wider than the screen.
    const std::string longName(400, 'W');
    SetHardKey0(kWheel, -1, Named(longName));
    ShowHardKey(0);
    // The width is capped at the screen less 50 on each side, giving 1920 - 2 * 50 = 1820 at x =
    // 50, with the same 1030 top.
    EXPECT_EQ(popup->geometry(), QRect(50, 1030, 1820, 40));
    EXPECT_TRUE(popup->Text().contains(QString::fromStdString(longName)));
    // Text() keeps the whole name, while ShownText() is shortened and ends with the ellipsis
    // character U+2026.
    EXPECT_LT(popup->ShownText().size(), popup->Text().size()) << "elided, not overflowing";
    EXPECT_TRUE(popup->ShownText().endsWith(QChar(0x2026)));
}

TEST_F(KeyOverlayTest, PopupHidesAfterTwentyTicksRestartsOnNewTextAndAtOnceOnKeyUp) {
    ShowHardKey(0);
    ASSERT_TRUE(PopupShown());
    // Fifteen one-second ticks pass without a hide; new text for key 1 then resets the count to 0.
    for (int tick = 1; tick <= 15; ++tick) loop.Advance(1000);
    ShowHardKey(1);
    EXPECT_EQ(overlays->HardKeyPopup()->Ticks(), 0);
    // After the reset, the popup stays through ticks 1 to 19 and hides at the twentieth, and its
    // timer stops with it.
    for (int tick = 1; tick <= 19; ++tick) {
        loop.Advance(1000);
        ASSERT_TRUE(PopupShown()) << "tick " << tick;
    }
    loop.Advance(1000);
    EXPECT_FALSE(PopupShown());
    EXPECT_FALSE(loop.IsTimerRunning(overlays->HardKeyPopup()->TimerId()));

    ShowHardKey(0);
    ASSERT_TRUE(PopupShown());
    // A key-up without DevRDCode is ignored; the next one names the model and hides the popup at
    // once.
    Post("TouchHKeyUP", Json::Value(Json::objectValue));
    EXPECT_TRUE(PopupShown()) << "no device code: ignored";
    Json::Value up;
    up["DevRDCode"] = kWheel;
    Post("TouchHKeyUP", up);
    EXPECT_FALSE(PopupShown());
}

TEST_F(KeyOverlayTest, KeyLetGoBeforeTheTextArrivesLeavesThePopupHidden) {
    // Both events queued at once, as a quick press and release reach the hub.
    Json::Value down;
    down["DevRDCode"] = kWheel;
    down["HKeyIndex"] = 0;
    PostCmdMsg("ShowHKeyValue", down);
    Json::Value up;
    up["DevRDCode"] = kWheel;
    PostCmdMsg("TouchHKeyUP", up);
    // Both messages are delivered in a single run, the press first.
    loop.RunPending();
    // The release is handled before the popup could show, so it stays hidden and no hide timer is
    // left running.
    EXPECT_FALSE(PopupShown());
    EXPECT_FALSE(loop.IsTimerRunning(overlays->HardKeyPopup()->TimerId()));
    ShowHardKey(0);
    EXPECT_TRUE(PopupShown()) << "the next press shows it again";
}

TEST_F(KeyOverlayTest, PopupShowsNothingForKeysOutsideTheModelOrWithoutAFunction) {
    // Ignored: a negative index, the first index past kKeySlots, a slot the profile lacks, an
    // empty type and an unknown type. The string "0" below is ignored too, since the index is not
    // a number.
    ShowHardKey(-1);
    ShowHardKey(kKeySlots);
    ShowHardKey(20);  // a slot the wheel tablet's profile does not hold
    ShowHardKey(0, "");
    ShowHardKey(0, "VELTRA_UNKNOWN");
    Json::Value text;
    text["DevRDCode"] = kWheel;
    text["HKeyIndex"] = "0";
    Post("ShowHKeyValue", text);
    EXPECT_FALSE(PopupShown());
    // Slot 7 has a function and shows, so the requests above were refused for their own content.
    ShowHardKey(7);
    EXPECT_TRUE(PopupShown());
}

TEST_F(KeyOverlayTest, GroupWindowHighlightsTheReportedGroupAndHidesAfterThreeTicks) {
    ZMuxFuncIndexWnd* groups = overlays->GroupWindow();
    ExpectNoFocusTool(groups);
    EXPECT_FALSE(groups->isEnabled()) << "never takes input";
    Connect(kWheel);
    // Connecting builds the list for the wheel tablet's two groups with the first highlighted, but
    // does not show it.
    EXPECT_EQ(groups->Groups().size(), 2) << "built on connection";
    EXPECT_EQ(groups->Highlighted(), 0);
    EXPECT_FALSE(groups->isVisible()) << "but not shown";

    MuxKeyDown(1);
    ASSERT_TRUE(groups->isVisible());
    EXPECT_EQ(groups->Highlighted(), 1);
    // The window is 130 high and placed 140 above the bottom, so y = 1080 - 140 = 940. It is
    // centred across the primary and at least as wide as the popup's 237-pixel floor.
    EXPECT_EQ(groups->height(), 130);
    EXPECT_EQ(groups->y(), 1080 - 140);
    EXPECT_EQ(groups->x(), (1920 - groups->width()) / 2);
    EXPECT_GE(groups->width(), 237);
    auto* second = groups->findChild<QLabel*>("MuxFunc:1");
    ASSERT_NE(second, nullptr);
    // Rows are found by the object name "MuxFunc:" plus the group index; each one-line row is 30
    // high.
    EXPECT_EQ(second->height(), 30);

    MuxKeyDown(9);  // a group the key does not have: the list without a highlight
    EXPECT_TRUE(groups->isVisible());
    EXPECT_EQ(groups->Highlighted(), -1);
    EXPECT_EQ(groups->Groups().size(), 2);

    // Two seconds in, a new change restarts the three-second count, so two more seconds keep the
    // window up and the third second after the restart hides it.
    loop.Advance(2000);
    MuxKeyDown(0);  // restarts the count
    loop.Advance(2000);
    EXPECT_TRUE(groups->isVisible());
    loop.Advance(1000);
    EXPECT_FALSE(groups->isVisible());
}

// A touch pad's thirteen functions make a block of columns, not a line wider than a screen;
// a model without a multi-function key shows no empty window.
TEST_F(KeyOverlayTest, GroupWindowSetsLongGroupsInColumnsAndShowsNothingWithoutGroups) {
    // A touch pad model whose single group lists thirteen functions.
    ASSERT_TRUE(Doc().EnsureDeviceDefaults("VELTRA_T1060S"));
    Connect("VELTRA_T1060S");
    MuxKeyDown(0);
    ZMuxFuncIndexWnd* groups = overlays->GroupWindow();
    ASSERT_TRUE(groups->isVisible());
    ASSERT_FALSE(groups->Groups().isEmpty());
    // Thirteen functions joined by " / " give twelve separators in the first group's text.
    EXPECT_EQ(groups->Groups()[0].count(" / "), 12) << "every function is listed";
    auto* first = groups->findChild<QLabel*>("MuxFunc:0");
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->height(), 30) << "several lines";
    // The row fits inside its window, and the window stays under 900 wide because the text wraps
    // into several lines.
    EXPECT_LE(first->sizeHint().width(), groups->width());
    EXPECT_LT(groups->width(), 900);

    // A model without a multi-function key: the group change shows nothing and the list stays
    // empty.
    ASSERT_TRUE(Doc().EnsureDeviceDefaults("VELTRA_T430"));
    Connect("VELTRA_T430");
    MuxKeyDown(0);
    EXPECT_FALSE(groups->isVisible());
    EXPECT_TRUE(groups->Groups().isEmpty());
}

TEST_F(KeyOverlayTest, TheFirstGroupChangeMakesTheGroupWindowAndShowsIt) {
    Connect(kWheel);
    MuxKeyDown(1);
    // Made by the message it then shows; asking for it afterwards makes no second one.
    ZMuxFuncIndexWnd* groups = overlays->GroupWindow();
    EXPECT_TRUE(groups->isVisible());
    EXPECT_EQ(groups->Highlighted(), 1);
    EXPECT_EQ(groups->Groups().size(), 2);
    // The second change uses the same window, and its highlight follows the new group.
    MuxKeyDown(0);
    EXPECT_EQ(overlays->GroupWindow(), groups);
    EXPECT_EQ(groups->Highlighted(), 0) << "it hears the hub itself from then on";
}

TEST_F(KeyOverlayTest, GroupWindowReadsTheApplicationsProfileAndRebuildsOnlyWhileShown) {
    Connect(kWheel);
    ZMuxFuncIndexWnd* groups = overlays->GroupWindow();
    const QStringList shipped = groups->Groups();
    const int paint = Doc().AddProfile(kWheel, kPaint);
    ExpressKeyRecord keys;
    ASSERT_TRUE(Doc().ReadExpressKeyRecord(kWheel, paint, &keys));
    // Only the paint profile's group1 changes, so its group texts differ from the shipped ones.
    keys.mkeys["MKey0"].groups["group1"]["key0"] = Named("Zoom");
    ASSERT_TRUE(Doc().WriteExpressKeyRecord(kWheel, paint, keys));

    // Naming kPaint as the application makes the list come from the paint profile.
    MuxKeyDown(1, kPaint);
    EXPECT_TRUE(groups->Groups()[1].contains("Zoom"));
    EXPECT_EQ(groups->Highlighted(), 1);
    // While the window shows, UIConfigChanged rebuilds it from the profile the settings show, here
    // the shipped one, and resets the highlight to 0.
    Post("UIConfigChanged");
    EXPECT_EQ(groups->Groups(), shipped) << "rebuilt for the profile shown in the settings";
    EXPECT_EQ(groups->Highlighted(), 0);

    loop.Advance(3000);
    ASSERT_FALSE(groups->isVisible());
    // Shown with group 1 for paint, then hidden again after three seconds, so the next message
    // arrives while it is hidden.
    MuxKeyDown(1, kPaint);
    loop.Advance(3000);
    Post("ConfigIndexChanged");
    EXPECT_EQ(groups->Highlighted(), 1) << "hidden: left as it was";
}

}  // namespace

namespace {

// Pictures of the windows for a look by eye, written when TABLET_SHOTS_DIR names a folder.
class KeyOverlayScreenshots : public KeyOverlayTest {
protected:
    void SetUp() override {
        const char* folder = std::getenv("TABLET_SHOTS_DIR");
        // Without the folder, every test of this fixture is skipped and no pictures are written.
        if (folder == nullptr) GTEST_SKIP() << "TABLET_SHOTS_DIR names the folder for the pictures";
        shots = folder;
        const char* language = std::getenv("TABLET_SHOTS_LANGUAGE");
        // An optional language for the pictures; without it, the fixture's English stays.
        if (language != nullptr) language_->SetCurrentLanguage(language);
    }
    void Shoot(QWidget* widget, const std::string& name) {
        // Lets pending Qt events run so the widget's layout and paint are up to date before the
        // grab is saved.
        QApplication::processEvents();
        ASSERT_TRUE(widget->grab().save(QString::fromStdString(shots + "/" + name + ".png")));
    }
    // Refers to the language table that the fixture's scoped instance installed.
    LanguageTable* language_ = &LanguageTable::Instance();
    std::string shots;
};

TEST_F(KeyOverlayScreenshots, HardKeyPopupAndGroupWindow) {
    ShowHardKey(0);
    ASSERT_TRUE(PopupShown());
    Shoot(overlays->HardKeyPopup(), "overlay-hardkey-popup");
    SetHardKey0(kWheel, -1, Named(std::string(60, 'W') + " very long custom name"));
    ShowHardKey(0);
    Shoot(overlays->HardKeyPopup(), "overlay-hardkey-popup-long");
    // Connecting builds the group list before the group change shows it.
    Connect(kWheel);
    MuxKeyDown(1);
    ASSERT_TRUE(overlays->GroupWindow()->isVisible());
    Shoot(overlays->GroupWindow(), "overlay-group-window");
}

}  // namespace
