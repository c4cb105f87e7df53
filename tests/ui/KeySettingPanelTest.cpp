// The key function editor on the offscreen platform: opened for a record, changed through its
// controls found by name, committed by its close button or a click outside, and its key
// capture fed with key events as the window system delivers them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "app/CmdMsgHub.h"
#include "app/ICmdMsgHandler.h"
#include "app/SysUtils.h"
#include "i18n/LanguageNames.h"
#include "i18n/LanguageTable.h"
#include "platform/ManualMainLoop.h"
#include "support/TempDir.h"
#include "ui/dialogs/ZKeySettingPanel2.h"

namespace {

// Root of the source tree as the build defines it; the fixture constructor reads
// data/pack/Lang.json beneath it.
const std::string kSource = TABLET_SOURCE_DIR;

// Counts commits only. Each message named ZKeySettingPanel_OK is kept with its payload and every
// other name is dropped, so the size of got equals the number of commits the hub delivered.
struct Receiver : ICmdMsgHandler {
    std::vector<std::pair<std::string, Json::Value>> got;
    void OnCmdMsg(const std::string& name, const Json::Value& payload) override {
        if (name == "ZKeySettingPanel_OK") {
            got.emplace_back(name, payload);
        }
    }
};

// A hook the window system refuses: key events go nowhere.
struct RefusedHook : platform::IInputHook {
    // Failing Start makes the panel's key capture get no events. The panel then logs LastError's
    // text, which the refused-hook test expects as "Hook_Start fail:grab refused". Stop reports
    // success, so tearing down raises nothing further.
    bool Start(platform::InputHookProc, bool) override { return false; }
    bool Stop() override { return true; }
    std::string LastError() const override { return "grab refused"; }
};

// XKB key codes of a US keyboard.
constexpr quint32 kLeftCtrl = 37, kLeftShift = 50, kLeftAlt = 64, kRightCtrl = 105, kKeyA = 38,
                  kKeyB = 56, kF13 = 191, kKeyQ = 24, kKeyX = 53;

// Each test builds a fresh host window holding an outside button and the panel. Messages posted to
// the hub wait on the manual loop until Posted() runs them, so a test can check that nothing was
// committed before a given step.
class KeySettingPanelTest : public ::testing::Test {
protected:
    // Runs before every test: it loads the language pack once and makes English current, which the
    // label checks rely on. It also routes the hub to the manual loop.
    KeySettingPanelTest() {
        std::vector<std::uint8_t> lang;
        ReadWholeFile(kSource + "/data/pack/Lang.json", &lang);
        // The loader ignores the name it is asked for and always fills in the same bytes and
        // returns true. The language config file goes into the test's own temporary directory.
        language.Table().Load(
            LanguageSources{[lang](const std::string&, std::vector<std::uint8_t>* bytes) {
                                *bytes = lang;
                                return true;
                            },
                            {},
                            dir / "Lang.cfg",
                            "en_US.UTF-8"});
        language.Table().SetCurrentLanguage("English");
        // With the manual loop as hub window, posted commands queue up instead of being delivered
        // at once; only RunPending, called from Posted(), hands them to receivers.
        hub.Hub().SetHubWindow(&loop);
        receiver = std::make_unique<Receiver>();
    }

    // Only a chooseProgram the caller left empty gets the counting default, but log is always
    // replaced, so log collects the panel's lines in every test. The panel is placed at (100,50);
    // at 553x329 it covers y 50 to 379, so the outside button at y 500 to 530 lies wholly outside
    // it.
    void Build(ZKeySettingPanel2::Services services = {}) {
        if (!services.chooseProgram) {
            // Counts each browse and returns whatever chosen holds. Leaving chosen empty acts as a
            // cancel, which the browse test expects to leave the path field unchanged.
            services.chooseProgram = [this](QWidget*) {
                ++browsed;
                return chosen;
            };
        }
        services.log = [this](const std::string& line) { log.push_back(line); };
        host = std::make_unique<QWidget>();
        host->setObjectName("Host");
        host->resize(900, 600);
        outside = new QPushButton("outside", host.get());
        outside->setObjectName("Outside");
        outside->setGeometry(10, 500, 100, 30);
        // The panel is a child of host, so host's destruction deletes it; the raw pointer is valid
        // only while host lives.
        panel = new ZKeySettingPanel2(host.get(), std::move(services));
        panel->move(100, 50);
        host->show();
        host->activateWindow();
        // A failed ASSERT here ends only Build, and the calling test carries on with whatever was
        // built.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }

    // Showing the panel comes before OpenKeyEditor. Every record is opened as key "HKey1" with
    // indices 2 and 3, which the close-button test reads back through KeyId, Index1 and Index2.
    void Open(const KeyFunction& record, const std::string& owner = "ZPenShortcutPage") {
        panel->show();
        panel->OpenKeyEditor("HKey1", 2, 3, record, owner);
    }

    template <typename T = QAbstractButton>
    T* Find(const char* name) {
        // findChild searches the whole child tree by object name. A missing name is recorded as a
        // failure tagged with that name, and null comes back.
        T* found = panel->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void Click(const char* name) { QTest::mouseClick(Find(name), Qt::LeftButton); }
    QLineEdit* Edit(const char* name) { return Find<QLineEdit>(name); }
    QLineEdit* Keys() { return Edit("ZKeySettingPanel2_ZEdit_Keys"); }

    // Builds the event by hand so that the XKB scan code reaches the panel as the window system
    // would deliver it; native virtual key and native modifiers are zero. The event goes straight
    // to the focused widget, so a test must have given something focus first. Down and Up pass no
    // modifier flags, so any held Ctrl, Shift or Alt must come from the panel tracking the earlier
    // presses itself.
    void Key(QEvent::Type type, int key, quint32 scanCode, Qt::KeyboardModifiers modifiers = {}) {
        QKeyEvent event(type, key, modifiers, scanCode, 0, 0);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QApplication::sendEvent(focus, &event);
    }
    void Down(int key, quint32 scanCode) { Key(QEvent::KeyPress, key, scanCode); }
    void Up(int key, quint32 scanCode) { Key(QEvent::KeyRelease, key, scanCode); }
    // The keyboard page is chosen first so that the keys field is shown and can take focus. Focus
    // given for a mouse reason lets the field capture at once, whereas focus reached by Tab waits
    // for Space.
    void FocusKeys() {
        Click("ZKeySettingPanel2_COptionUI_KeyBordPage");
        Keys()->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), Keys());
    }

    // Runs queued messages and then returns the running total of commits since the fixture began,
    // not the number since the last call. That is why a later check can still expect 1.
    int Posted() {
        loop.RunPending();
        return static_cast<int>(receiver->got.size());
    }

    // Declared first, so it is built before the constructor body uses it and is destroyed last.
    TempDir dir;
    CmdMsgHub::ScopedInstance hub;
    LanguageTable::ScopedInstance language;
    platform::ManualMainLoop loop;
    std::unique_ptr<Receiver> receiver;
    // Declared after the loop, hub and language table, so host, and the panel with it, is
    // destroyed before any of them.
    std::unique_ptr<QWidget> host;
    QPushButton* outside = nullptr;
    ZKeySettingPanel2* panel = nullptr;
    // Path returned by the default chooseProgram; empty unless a test sets it.
    QString chosen;
    int browsed = 0;
    std::vector<std::string> log;
};

TEST_F(KeySettingPanelTest, OpensOnTheFirstKindsPageAndShowsTheRecord) {
    Build();
    const struct {
        std::uint32_t kinds;
        const char* pageOption;
    } cases[] = {
        {0x12, "ZKeySettingPanel2_COptionUI_MouseKeyPage"},
        {0x28, "ZKeySettingPanel2_COptionUI_ShowUIWndPage"},
        {0x08, "ZKeySettingPanel2_COptionUI_RunAppPage"},
        {0x3F, "ZKeySettingPanel2_COptionUI_KeyBordPage"},
        {0x00, "ZKeySettingPanel2_COptionUI_NoFunctionPage"},
        {0x40000000, "ZKeySettingPanel2_COptionUI_NoFunctionPage"},
    };
    // The same panel is reopened for every row without closing, so each Open must fully replace
    // the previous page choice.
    for (const auto& c : cases) {
        KeyFunction record;
        record.kinds = c.kinds;
        Open(record);
        // 0x28 contains the 0x08 bit that alone selects the run-app page, yet it opens the
        // show-window page. The first page therefore follows a fixed order of kinds rather than
        // the lowest set bit. A mask with no known bit, such as 0 or 0x40000000, gives the
        // no-function page. CurrentPage is checked against PageForKinds, the same rule in function
        // form.
        EXPECT_TRUE(Find(c.pageOption)->isChecked()) << std::hex << c.kinds;
        EXPECT_EQ(panel->CurrentPage(), PageForKinds(c.kinds)) << std::hex << c.kinds;
    }

    KeyFunction record;
    record.kinds = 0x12;
    record.mouseFunc = 5;
    record.multimedia = 3;
    record.switchFunc = 1;
    record.showFunc = 0;
    // As traced by the expectations below, modifiers 3 shows as Ctrl+Shift, and key 0x41 shows as
    // A. The custom name is shown with its surrounding spaces trimmed, and the keys field's cursor
    // is left at the end of its text.
    record.modifiers = 3;
    record.keys = {0x41};
    record.appPath = "/usr/bin/krita";
    record.customName = "  Brush ";
    Open(record);
    EXPECT_TRUE(Find("ZKeySettingPanel2_COptionUI_DoubleClick")->isChecked());
    EXPECT_FALSE(Find("ZKeySettingPanel2_COptionUI_LButton")->isChecked());
    EXPECT_TRUE(Find("ZKeySettingPanel2_COptionUI_Previous")->isChecked());
    EXPECT_TRUE(Find("ZKeySettingPanel2_COptionUI_SwitchBrush")->isChecked());
    EXPECT_TRUE(Find("ZKeySettingPanel2_COptionUI_ShowDriverWnd")->isChecked());
    EXPECT_EQ(Keys()->text(), "Ctrl+Shift+A");
    EXPECT_EQ(Keys()->cursorPosition(), Keys()->text().size());
    EXPECT_EQ(Edit("ZKeySettingPanel2_ZEdit_AppPath")->text(), "/usr/bin/krita");
    EXPECT_EQ(Edit("ZKeySettingPanel2_ZEdit_CustomKeyName")->text(), "Brush");
}

TEST_F(KeySettingPanelTest, OpeningAnotherKeyShowsItsRecordWhereverTheFocusWas) {
    Build();
    KeyFunction first;
    first.kinds = keyfunc::kKeyboard;
    first.customName = "Undo";
    first.keys = {0x5A};
    KeyFunction second;
    second.kinds = keyfunc::kMouse;
    second.mouseFunc = 5;
    second.appPath = "/usr/bin/krita";
    // The second record has no custom name, so "Undo" must vanish whether the keys field or the
    // name field held the focus when the new record was opened.
    for (const char* focus :
         {"ZKeySettingPanel2_ZEdit_Keys", "ZKeySettingPanel2_ZEdit_CustomKeyName"}) {
        Open(first);
        Edit(focus)->setFocus();
        Open(second);
        EXPECT_TRUE(Edit("ZKeySettingPanel2_ZEdit_CustomKeyName")->text().isEmpty()) << focus;
        EXPECT_TRUE(Find("ZKeySettingPanel2_COptionUI_DoubleClick")->isChecked()) << focus;
        EXPECT_EQ(Edit("ZKeySettingPanel2_ZEdit_AppPath")->text(), "/usr/bin/krita") << focus;
        outside->setFocus();
        Click("ZKeySettingPanel2_ButtonUI_Close");
        EXPECT_EQ(panel->Record().mouseFunc, 5) << focus;
        EXPECT_TRUE(panel->Record().customName.empty()) << focus;
    }
}

TEST_F(KeySettingPanelTest, CloseButtonCommitsTheControlsAndTheReceiverReadsTheRecord) {
    Build();
    KeyFunction record;
    record.kinds = keyfunc::kKeyboard;
    record.modifiers = 3;
    record.keys = {0x41};
    record.mekIndex = 9;
    // Kept through the commit below only as a check value; the panel replaces it with 1.
    record.switchFunc = 7;  // no option stands for it
    Open(record, "ZPlateShortcutPage_MKey");
    Click("ZKeySettingPanel2_COptionUI_MultimediaPage");
    EXPECT_EQ(panel->CurrentPage(), KeyEditorPage::Multimedia);
    Click("ZKeySettingPanel2_COptionUI_PusePlay");
    // Options chosen on another page survive: the ShowEKView choice made here is still committed
    // as showFunc 2 even though the committed kind is multimedia alone. The kind comes from the
    // page shown when the panel closes.
    Click("ZKeySettingPanel2_COptionUI_ShowUIWndPage");
    Click("ZKeySettingPanel2_COptionUI_ShowEKView");
    Click("ZKeySettingPanel2_COptionUI_MultimediaPage");
    QLineEdit* name = Edit("ZKeySettingPanel2_ZEdit_CustomKeyName");
    name->setFocus();
    QTest::keyClicks(name, "  Volume ");
    // Page changes and typing post nothing; only a close commits.
    EXPECT_EQ(Posted(), 0);

    Click("ZKeySettingPanel2_ButtonUI_Close");
    EXPECT_FALSE(panel->isVisible());
    ASSERT_EQ(Posted(), 1);
    // The commit's payload is the number 0, and the receiver reads the committed values from the
    // panel through Record rather than from the message.
    EXPECT_EQ(receiver->got[0].second, Json::Value(0));
    const KeyFunction& out = panel->Record();
    EXPECT_EQ(out.kinds, keyfunc::kMultimedia);
    EXPECT_EQ(out.multimedia, 4);
    EXPECT_EQ(out.showFunc, 2);
    EXPECT_EQ(out.mouseFunc, 0);
    EXPECT_EQ(out.switchFunc, 1) << "switch brush when no switch option is chosen";
    EXPECT_EQ(out.customName, "Volume");
    // No keyboard control was touched, so the stored keys, modifiers and mekIndex pass through
    // unchanged.
    EXPECT_EQ(out.keys, std::vector<std::uint8_t>{0x41});
    EXPECT_EQ(out.modifiers, 3);
    EXPECT_EQ(out.mekIndex, 9);
    EXPECT_EQ(panel->OwnerName(), "ZPlateShortcutPage_MKey");
    EXPECT_EQ(panel->KeyId(), "HKey1");
    EXPECT_EQ(panel->Index1(), 2);
    EXPECT_EQ(panel->Index2(), 3);
}

TEST_F(KeySettingPanelTest, AClickOutsideCommitsLikeTheCloseButtonAndAClickInsideDoesNot) {
    Build();
    KeyFunction record;
    record.kinds = keyfunc::kShowWindow;
    Open(record);
    Click("ZKeySettingPanel2_COptionUI_MouseKeyPage");
    // (300,20) is in panel coordinates, inside its 553x329 area, so this click counts as inside
    // and must not commit.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(300, 20));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(Posted(), 0);

    int pressed = 0;
    QObject::connect(outside, &QPushButton::clicked, [&pressed] { ++pressed; });
    // This press both closes the panel and is consumed: the outside button's clicked signal must
    // not fire. The next click, with the panel hidden, reaches the button normally.
    QTest::mouseClick(outside, Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    ASSERT_EQ(Posted(), 1);
    EXPECT_EQ(panel->Record().kinds, keyfunc::kMouse);
    // No mouse option was clicked, so the committed mouseFunc falls back to 0.
    EXPECT_EQ(panel->Record().mouseFunc, 0) << "left button when no mouse option is chosen";
    EXPECT_EQ(pressed, 0) << "the press that closes the panel reaches nothing under it";

    QTest::mouseClick(outside, Qt::LeftButton);
    EXPECT_EQ(Posted(), 1) << "a hidden panel commits nothing";
    EXPECT_EQ(pressed, 1);
}

TEST_F(KeySettingPanelTest, TheKeysFieldTakesKeysOnlyOnceStartedAndEscapeEndsTheCapture) {
    Build();
    KeyFunction record;
    record.kinds = keyfunc::kKeyboard;
    record.keys = {0x41};
    Open(record);
    // Reached by Tab, the field lets Tab pass on.
    Keys()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), Keys());
    // Before capture starts, a typed letter leaves the stored "A" in place.
    QTest::keyClick(Keys(), Qt::Key_B);
    EXPECT_EQ(Keys()->text(), "A");
    QTest::keyClick(Keys(), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), Keys());
    EXPECT_TRUE(panel->isAncestorOf(QApplication::focusWidget())) << "Tab stays in the panel";

    // Space starts the capture; Escape alone ends it and keeps what was stored.
    Keys()->setFocus(Qt::TabFocusReason);
    // Space starts the capture, after which keys arrive through the scan-code path used by Down
    // and Up.
    QTest::keyClick(Keys(), Qt::Key_Space);
    Down(Qt::Key_B, 56);
    Up(Qt::Key_B, 56);
    EXPECT_EQ(Keys()->text(), "B");
    Down(Qt::Key_Escape, 9);
    Up(Qt::Key_Escape, 9);
    EXPECT_EQ(Keys()->text(), "B");
    EXPECT_TRUE(panel->isVisible()) << "the first Escape only ends the capture";
    // With the capture ended, Escape goes to the panel itself, which closes and commits the key
    // captured while capture was on.
    QTest::keyClick(Keys(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    ASSERT_EQ(Posted(), 1);
    EXPECT_EQ(panel->Record().keys, std::vector<std::uint8_t>{0x42});
}

TEST_F(KeySettingPanelTest, RecordsWithUnknownBitsOrCodesKeepWhatNoControlCovers) {
    Build();
    KeyFunction record;
    // 0x100 is not a known kind and is dropped on commit, leaving only the run-app bit.
    record.kinds = 0x100 | keyfunc::kRunApp;
    record.mouseFunc = 42;
    record.showFunc = 1;
    record.keys = {0x7C};  // F13: stored by someone else, not capturable here
    record.modifiers = 0x30;
    record.mekIndex = -4;
    Open(record);
    EXPECT_EQ(panel->CurrentPage(), KeyEditorPage::RunApp);
    // mouseFunc 42 and showFunc 1 match no option, so none of these may be checked.
    for (const char* option :
         {"ZKeySettingPanel2_COptionUI_LButton", "ZKeySettingPanel2_COptionUI_ShowDriverWnd",
          "ZKeySettingPanel2_COptionUI_ShowEKView"}) {
        EXPECT_FALSE(Find(option)->isChecked()) << option;
    }
    Click("ZKeySettingPanel2_ButtonUI_Close");
    const KeyFunction& out = panel->Record();
    EXPECT_EQ(out.kinds, keyfunc::kRunApp);
    EXPECT_EQ(out.keys, record.keys);
    EXPECT_EQ(out.modifiers, record.modifiers);
    EXPECT_EQ(out.mekIndex, record.mekIndex);

    // A record with no keys shows an empty field rather than leftover text from the record before
    // it.
    KeyFunction noKeys;
    noKeys.kinds = keyfunc::kKeyboard;
    Open(noKeys);
    EXPECT_TRUE(Keys()->text().isEmpty());
}

TEST_F(KeySettingPanelTest, CustomNameTakesFifteenCharactersAndALongerStoredNameOnlyShrinks) {
    Build();
    Open(KeyFunction{});
    QLineEdit* name = Edit("ZKeySettingPanel2_ZEdit_CustomKeyName");
    name->setFocus();
    // Seventeen letters are typed and the first fifteen are kept.
    QTest::keyClicks(name, "abcdefghijklmnopq");
    EXPECT_EQ(name->text(), "abcdefghijklmno");
    name->clear();
    const QString chinese = QString::fromUtf8("一二三四五六七八九十一二三四五六");
    // Inserting one character at a time, as an input method does, must hit the same limit: sixteen
    // characters are inserted and fifteen are kept.
    for (const QChar c : chinese) {
        name->insert(QString(c));  // typed through an input method
    }
    EXPECT_EQ(name->text(), chinese.left(15)) << "characters are counted, not bytes";

    KeyFunction stored;
    stored.customName = "A stored name of 28 letters";
    // A stored name longer than the limit is shown whole. At its end a typed Z is refused; after
    // Backspace the name is still over the limit, so a second Z is refused too.
    Open(stored);
    EXPECT_EQ(name->text(), "A stored name of 28 letters");
    name->setFocus();
    name->end(false);
    QTest::keyClick(name, Qt::Key_Z);
    EXPECT_EQ(name->text(), "A stored name of 28 letters");
    QTest::keyClick(name, Qt::Key_Backspace);
    QTest::keyClick(name, Qt::Key_Z);
    EXPECT_EQ(name->text(), "A stored name of 28 letter") << "a shortened name does not grow back";
    Click("ZKeySettingPanel2_ButtonUI_Close");
    EXPECT_EQ(panel->Record().customName, "A stored name of 28 letter");
}

TEST_F(KeySettingPanelTest, KeyCaptureStoresCombinationsAndSwallowsEveryKey) {
    Build();
    int shortcuts = 0;
    // Ctrl+Q is a shortcut on the host window. It checks that keys sent to the capturing field
    // never trigger shortcuts, while the same keys elsewhere do.
    auto* quit = new QShortcut(QKeySequence("Ctrl+Q"), host.get());
    QObject::connect(quit, &QShortcut::activated, [&] { ++shortcuts; });
    Open(KeyFunction{});
    FocusKeys();

    Down(Qt::Key_Control, kLeftCtrl);
    Down(Qt::Key_Shift, kLeftShift);
    EXPECT_EQ(Keys()->text(), "Ctrl+Shift+");
    Down(Qt::Key_A, kKeyA);
    EXPECT_EQ(Keys()->text(), "Ctrl+Shift+A");
    // Once a key is stored the held-modifier flags return to 0, so they are not carried into the
    // next key.
    EXPECT_EQ(panel->HeldModifiers(), 0) << "the flags are cleared once a key is stored";
    Click("ZKeySettingPanel2_ButtonUI_Close");
    EXPECT_EQ(panel->Record().modifiers, 3);
    EXPECT_EQ(panel->Record().keys, std::vector<std::uint8_t>{0x41});

    Open(KeyFunction{});
    FocusKeys();
    Down(Qt::Key_Control, kLeftCtrl);
    Down(Qt::Key_Shift, kLeftShift);
    // Ctrl and Shift stay physically down, but their flags were cleared when A was stored. B is
    // therefore stored alone and shows as "B".
    Down(Qt::Key_A, kKeyA);
    Up(Qt::Key_A, kKeyA);
    Down(Qt::Key_B, kKeyB);  // Ctrl and Shift still held
    EXPECT_EQ(Keys()->text(), "B");
    Up(Qt::Key_Shift, kLeftShift);
    Up(Qt::Key_Control, kLeftCtrl);

    // A modifier on its own shows with a trailing plus.
    Down(Qt::Key_Alt, kLeftAlt);
    EXPECT_EQ(Keys()->text(), "Alt+");
    Up(Qt::Key_Alt, kLeftAlt);
    // After Alt is released, right Ctrl alone shows as "Ctrl+".
    Down(Qt::Key_Control, kRightCtrl);
    Down(Qt::Key_F13, kF13);
    Up(Qt::Key_F13, kF13);
    EXPECT_EQ(Keys()->text(), "Ctrl+") << "F13 changes nothing";
    Down(Qt::Key_VolumeUp, 123);
    EXPECT_EQ(Keys()->text(), "Ctrl+") << "media keys change nothing";
    Up(Qt::Key_Control, kRightCtrl);
    Click("ZKeySettingPanel2_ButtonUI_Close");
    EXPECT_EQ(panel->Record().modifiers, 1);
    // A commit with only a modifier held stores modifiers 1 and a single zero key.
    EXPECT_EQ(panel->Record().keys, std::vector<std::uint8_t>{0});

    // Keys typed the ordinary way reach neither the field's text nor a shortcut.
    Open(KeyFunction{});
    FocusKeys();
    // Keys sent the ordinary way are captured as well: Ctrl+Q becomes the stored combination
    // instead of firing the shortcut.
    QTest::keyClick(Keys(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(shortcuts, 0);
    EXPECT_EQ(Keys()->text(), "Ctrl+Q");
    // Each key replaces the one before it, and the key is shown in capitals, so typing "xy" ends
    // as "Y".
    QTest::keyClicks(Keys(), "xy");
    EXPECT_EQ(Keys()->text(), "Y");

    // Away from the field, the shortcut works again.
    outside->setFocus();
    QTest::keyClick(outside, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(shortcuts, 1);
}

TEST_F(KeySettingPanelTest, LeavingTheApplicationClearsTheHeldModifiers) {
    Build();
    Open(KeyFunction{});
    FocusKeys();
    Down(Qt::Key_Control, kLeftCtrl);
    Down(Qt::Key_Shift, kLeftShift);
    EXPECT_EQ(panel->HeldModifiers(), 3);
    // Leaving the application must drop the held flags, because the matching key releases will
    // arrive in another program.
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &deactivate);
    EXPECT_EQ(panel->HeldModifiers(), 0);

    // The keys came up in the other application; back here a key is stored alone.
    Down(Qt::Key_A, kKeyA);
    EXPECT_EQ(Keys()->text(), "A");

    Down(Qt::Key_Alt, kLeftAlt);
    EXPECT_EQ(panel->HeldModifiers(), 4);
    // Clearing the active window drops the flags in the same way as deactivation. The focus is
    // then restored before typing again.
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(panel->HeldModifiers(), 0);
    QApplication::setActiveWindow(host.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    FocusKeys();
    Down(Qt::Key_X, kKeyX);
    EXPECT_EQ(Keys()->text(), "X");
}

TEST_F(KeySettingPanelTest, ClearButtonShowsWithTheFieldsFocusAndEmptiesTheKeys) {
    Build();
    KeyFunction record;
    record.kinds = keyfunc::kKeyboard;
    // Per the mappings above, modifiers 5 is Ctrl with Alt. Clearing empties both the keys and the
    // modifiers.
    record.modifiers = 5;
    record.keys = {0x51};
    Open(record);
    QAbstractButton* clear = Find("ZKeySettingPanel2_ButtonUI_ClearKeys");
    // The clear button is hidden until the field has focus or the pointer is over it. Enter and
    // Leave are sent by hand to stand in for the pointer.
    EXPECT_TRUE(clear->isHidden());
    FocusKeys();
    EXPECT_FALSE(clear->isHidden());
    outside->setFocus();
    EXPECT_TRUE(clear->isHidden());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(Keys(), &enter);
    EXPECT_FALSE(clear->isHidden()) << "the pointer is over the field";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Keys(), &leave);
    EXPECT_TRUE(clear->isHidden());

    FocusKeys();
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(Keys()->text().isEmpty());
    Click("ZKeySettingPanel2_ButtonUI_Close");
    EXPECT_TRUE(panel->Record().keys.empty());
    EXPECT_EQ(panel->Record().modifiers, 0);
}

TEST_F(KeySettingPanelTest, BrowseSetsTheProgramPathAndACancelChangesNothing) {
    Build();
    KeyFunction record;
    record.kinds = keyfunc::kRunApp;
    record.appPath = "/opt/old";
    Open(record);
    // The empty choice is the cancel case: the browse runs, but the path stays as it was.
    chosen = "";
    Click("ZKeySettingPanel2_ButtonUI_Browse");
    EXPECT_EQ(browsed, 1);
    EXPECT_EQ(Edit("ZKeySettingPanel2_ZEdit_AppPath")->text(), "/opt/old");
    chosen = "/usr/bin/gimp";
    Click("ZKeySettingPanel2_ButtonUI_Browse");
    EXPECT_EQ(Edit("ZKeySettingPanel2_ZEdit_AppPath")->text(), "/usr/bin/gimp");
    Click("ZKeySettingPanel2_ButtonUI_Close");
    EXPECT_EQ(panel->Record().appPath, "/usr/bin/gimp");

    // A path typed into the field is taken as it stands.
    Open(record);
    QLineEdit* path = Edit("ZKeySettingPanel2_ZEdit_AppPath");
    path->setFocus();
    path->selectAll();
    QTest::keyClicks(path, "/usr/bin/inkscape");
    Click("ZKeySettingPanel2_ButtonUI_Close");
    EXPECT_EQ(panel->Record().appPath, "/usr/bin/inkscape");
}

TEST_F(KeySettingPanelTest, ARefusedHookIsLoggedAndTheRestOfThePanelWorks) {
    ZKeySettingPanel2::Services services;
    services.hook = std::make_unique<RefusedHook>();
    Build(std::move(services));
    Open(KeyFunction{});
    FocusKeys();
    // By the time the field has focus the failed start has been logged exactly once.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "Hook_Start fail:grab refused");
    QTest::keyClicks(Keys(), "abc");
    // Even with no hook the field puts no typed text into itself, while the page options and the
    // close still work.
    EXPECT_TRUE(Keys()->text().isEmpty()) << "the field never types keys itself";
    Click("ZKeySettingPanel2_COptionUI_SwitchPage");
    Click("ZKeySettingPanel2_COptionUI_SwitchScreen");
    Click("ZKeySettingPanel2_ButtonUI_Close");
    EXPECT_EQ(Posted(), 1);
    EXPECT_EQ(panel->Record().kinds, keyfunc::kSwitch);
    // Picking SwitchScreen commits switchFunc 0.
    EXPECT_EQ(panel->Record().switchFunc, 0);
}

TEST_F(KeySettingPanelTest, ResetHidesWithoutACommitAndForgetsTheKey) {
    Build();
    KeyFunction record;
    record.kinds = keyfunc::kMouse;
    Open(record);
    // Reset hides the panel without posting anything and forgets the owner, the key id and the
    // record. A later outside click therefore has nothing to commit.
    panel->Reset();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(Posted(), 0);
    EXPECT_TRUE(panel->OwnerName().empty());
    EXPECT_TRUE(panel->KeyId().empty());
    EXPECT_EQ(panel->Record(), KeyFunction{});
    QTest::mouseClick(outside, Qt::LeftButton);
    EXPECT_EQ(Posted(), 0);
}

TEST_F(KeySettingPanelTest, EveryControlHasANameFromTheLanguageTable) {
    Build();
    Open(KeyFunction{});
    // The panel's fixed size; Build's placement of the outside button relies on it.
    EXPECT_EQ(panel->size(), QSize(553, 329));
    for (QAbstractButton* button : panel->findChildren<QAbstractButton*>()) {
        // A button passes if it has either an accessible name or visible text; line edits must
        // carry an accessible name.
        const QString name =
            button->accessibleName().isEmpty() ? button->text() : button->accessibleName();
        EXPECT_FALSE(name.isEmpty()) << button->objectName().toStdString();
    }
    for (QLineEdit* edit : panel->findChildren<QLineEdit*>()) {
        EXPECT_FALSE(edit->accessibleName().isEmpty()) << edit->objectName().toStdString();
    }
    EXPECT_EQ(Find("ZKeySettingPanel2_COptionUI_KeyBordPage")->text(), "Keystroke");
    // Switches through the flag of the German row. The option must then show the table's
    // translation of its source string, and the close button's accessible name must change with
    // the language too.
    for (const LanguageRow& row : LanguageList()) {
        if (row.name == "German") {
            language.Table().SwitchLanguage(row.flag);
        }
    }
    EXPECT_EQ(Find("ZKeySettingPanel2_COptionUI_KeyBordPage")->text().toStdString(),
              language.Table().Translate("键盘按键"));
    EXPECT_EQ(Find("ZKeySettingPanel2_ButtonUI_Close")->accessibleName(), "Schließen");
}

}  // namespace
