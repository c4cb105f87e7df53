// Keyboard and assistive technology in the main window: page choice and tabs by every way in,
// no default button anywhere in the window, what Enter and Escape do, the key editor taking
// and giving back the focus, the roles screen readers announce, and the application list
// finished from the keyboard.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

#include "settings/DeviceLayout.h"
#include "ui/WaysIn.h"
#include "ui/controls/ZKeyOption.h"
#include "ui/dialogs/ZAppListDlg.h"
#include "ui/dialogs/ZKeySettingPanel2.h"
#include "ui/pages/pen/ZDigitalPenPage.h"
#include "ui/pages/pen/ZPenShortcutPage.h"
#include "ui/pages/tablet/ZDigitalPlatePage.h"

#include "MainFrameFixture.h"

namespace {

// Objects that have no accessible interface report NoRole.
QAccessible::Role RoleOf(QObject* object) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face != nullptr ? face->role() : QAccessible::NoRole;
}

// Each test runs against a main window connected to a shipped device. The key editor is reached as
// a shared instance that exists only once a key has opened it.
class KeyboardAccessTest : public MainFrameTest {
protected:
    void SetUp() override {
        // The pen buttons come from the layouts of the built data pack.
        const char* program = std::getenv("TABLET_PROGRAM_DIR");
        // A fatal failure in SetUp skips the test body, so later steps can assume the layouts
        // loaded and the device connected.
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(LoadLayoutTable(program));
        Connect(ShippedDevice("VELTRA_P16"));
        window->activateWindow();
        // The window must be active for keyboard focus and key clicks to reach its widgets.
        QApplication::setActiveWindow(window.get());
    }
    ZKeySettingPanel2* Editor() { return ZKeySettingPanel2::Instance(); }
    ZLayoutTable::ScopedInstance layouts;
    // Null when the pen page lists no keys, which callers assert against.
    ZKeyOption* FirstPenKey() {
        const auto keys = window->PenPage()->ShortcutPage()->PenKeys();
        return keys.empty() ? nullptr : keys.front();
    }
    // Opens the editor on the first pen key from the keyboard, as a user would.
    void OpenEditorWithSpace() {
        // The pen page is chosen by mouse; the key itself is then reached with Tab focus and
        // opened with Space, as from the keyboard.
        QTest::mouseClick(Find<QAbstractButton>("COptionUI_DigitalPen"), Qt::LeftButton);
        ZKeyOption* key = FirstPenKey();
        ASSERT_NE(key, nullptr);
        key->setFocus(Qt::TabFocusReason);
        QTest::keyClick(key, Qt::Key_Space);
        ASSERT_NE(Editor(), nullptr);
        ASSERT_TRUE(Editor()->isVisible());
    }
};

TEST_F(KeyboardAccessTest, EveryWayInChoosesThePagesAndTheTabletTabs) {
    // Every way in runs the same sequence. Each round ends on the pen page, so the next way starts
    // from the same page as this one.
    for (const WayIn way : kWaysIn) {
        SCOPED_TRACE(WayName(way));
        const struct {
            const char* option;
            ZMainFrame2::Page page;
        } pages[] = {{"COptionUI_DigitalPlate", ZMainFrame2::kTabletPage},
                     {"COptionUI_SystemSettingPage", ZMainFrame2::kSystemPage},
                     {"COptionUI_DigitalPen", ZMainFrame2::kPenPage}};
        for (const auto& p : pages) {
            Operate(Find<QAbstractButton>(p.option), way);
            EXPECT_EQ(window->PageIndex(), p.page) << p.option;
        }
        // The plate page must be current before its WorkArea tab can be operated.
        Operate(Find<QAbstractButton>("COptionUI_DigitalPlate"), way);
        Operate(Find<QAbstractButton>("COptionUI_WorkArea"), way);
        EXPECT_EQ(window->PlatePage()->CurrentTab(), ZDigitalPlatePage::kWorkAreaTab);
        EXPECT_TRUE(Find<QAbstractButton>("COptionUI_WorkArea")->isChecked());
        Operate(Find<QAbstractButton>("COptionUI_PlateShortcut"), way);
        EXPECT_EQ(window->PlatePage()->CurrentTab(), ZDigitalPlatePage::kShortcutTab);
        Operate(Find<QAbstractButton>("COptionUI_DigitalPen"), way);
    }
}

TEST_F(KeyboardAccessTest, RolesSayWhatThingsAre) {
    QTest::mouseClick(Find<QAbstractButton>("COptionUI_DigitalPlate"), Qt::LeftButton);
    QTest::mouseClick(Find<QAbstractButton>("COptionUI_SystemSettingPage"), Qt::LeftButton);
    // The main window must report a plain window role, not a dialog role.
    EXPECT_EQ(RoleOf(window.get()), QAccessible::Window) << "a frame, not a dialog";
    for (const char* tab : {"COptionUI_DigitalPen", "COptionUI_DigitalPlate", "COptionUI_WorkArea",
                            "COptionUI_PlateShortcut", "ZSysSettingPage_COptionUI_About",
                            "COptionUI_PenShortcut"}) {
        auto* option = Find<QAbstractButton>(tab);
        ASSERT_NE(option, nullptr) << tab;
        EXPECT_EQ(RoleOf(option), QAccessible::PageTab) << tab;
        EXPECT_EQ(RoleOf(option->parentWidget()), QAccessible::PageTabList) << tab;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(option);
        // Each tab's selected state must match its checked state, for whichever tab is current.
        EXPECT_EQ(face->state().selected, option->isChecked()) << tab;
    }
    EXPECT_EQ(RoleOf(Find<QAbstractButton>("ZSysSettingPage_COptionUI_BootAutomatically")),
              QAccessible::CheckBox);

    // Pen buttons say which button they are, and what they do or that they do nothing.
    QTest::mouseClick(Find<QAbstractButton>("COptionUI_DigitalPen"), Qt::LeftButton);
    ZKeyOption* key = FirstPenKey();
    ASSERT_NE(key, nullptr);
    const QString name = QAccessible::queryAccessibleInterface(key)->text(QAccessible::Name);
    // The name is "Pen button 1: " followed by a function text, which must not be empty. With the
    // text cleared, "No Function" is used in its place.
    EXPECT_TRUE(name.startsWith("Pen button 1: ")) << name.toStdString();
    EXPECT_GT(name.size(), QString("Pen button 1: ").size()) << name.toStdString();
    key->SetFunctionText(QString());
    EXPECT_EQ(key->accessibleName(), "Pen button 1: No Function");

    // The pressure readouts and the bar carry their numbers.
    for (const char* readout : {"ZPressurePage_CLabelUI_RawPressure", "ZVProgressBarUI_PenPressure"}) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(Find<QWidget>(readout));
        ASSERT_NE(face, nullptr) << readout;
        ASSERT_NE(face->valueInterface(), nullptr) << readout;
        // The readouts report a value of 0 here along with a non-empty name.
        EXPECT_EQ(face->valueInterface()->currentValue().toInt(), 0) << readout;
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty()) << readout;
    }
}

TEST_F(KeyboardAccessTest, NoButtonOfTheWindowIsADefaultAndEnterActsOnTheFocusedOneOnly) {
    // Visit every page so that each is built and shown.
    for (const char* page : {"COptionUI_DigitalPlate", "COptionUI_SystemSettingPage",
                             "COptionUI_DigitalPen"}) {
        QTest::mouseClick(Find<QAbstractButton>(page), Qt::LeftButton);
    }
    OpenEditorWithSpace();
    // With every page built and the editor open, no push button anywhere in the window may be a
    // default button.
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
    }
    // Closes the editor with a commit and delivers the queued message, so the editor is hidden
    // before the Enter checks.
    Editor()->CommitKeyEditor();
    loop.RunPending();

    // Enter on something that is not a button opens nothing ("Add Application" was the
    // dialog's default); Enter on a focused button presses it.
    int added = 0;
    HubRecorder names;
    auto* add = Find<QAbstractButton>("CButtonUI_AddApp");
    ASSERT_NE(add, nullptr);
    QObject::connect(add, &QAbstractButton::clicked, [&added] { ++added; });
    auto* profiles = Find<QWidget>("CComboUI_AppList");
    profiles->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), profiles);
    // Return on the window and Enter on the focused combo must neither press Add nor reopen the
    // editor.
    QTest::keyClick(window.get(), Qt::Key_Return);
    QTest::keyClick(profiles, Qt::Key_Enter);
    EXPECT_EQ(added, 0);
    EXPECT_FALSE(Editor()->isVisible());
    add->setFocus(Qt::TabFocusReason);
    // Return on the focused Add button presses it exactly once.
    QTest::keyClick(add, Qt::Key_Return);
    EXPECT_EQ(added, 1);
}

TEST_F(KeyboardAccessTest, TheEditorTakesTheFocusTabWalksItAndEscapeCommitsAndGivesItBack) {
    OpenEditorWithSpace();
    ZKeyOption* key = FirstPenKey();
    ZKeySettingPanel2* editor = Editor();
    QWidget* first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr);
    // Opening with Space moves the focus into the editor, onto the option of the chosen function.
    EXPECT_TRUE(editor->isAncestorOf(first)) << "the focus moved into the editor";
    const auto* chosen = qobject_cast<QAbstractButton*>(first);
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->isChecked()) << "onto the chosen function";

    // Tab goes round the editor's own controls and never leaves it.
    std::vector<QWidget*> visited{first};
    // Twelve Tab presses must keep the focus inside the editor, and along the way they must reach
    // the name field and the close button.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        ASSERT_NE(now, nullptr);
        EXPECT_TRUE(editor->isAncestorOf(now)) << now->objectName().toStdString();
        visited.push_back(now);
    }
    const auto seen = [&](const char* name) {
        return std::any_of(visited.begin(), visited.end(),
                           [name](QWidget* w) { return w->objectName() == name; });
    };
    EXPECT_TRUE(seen("ZKeySettingPanel2_ZEdit_CustomKeyName"));
    EXPECT_TRUE(seen("ZKeySettingPanel2_ButtonUI_Close"));

    // Enter in the name field keeps the name and closes nothing; Escape commits.
    auto* name = editor->findChild<QLineEdit*>("ZKeySettingPanel2_ZEdit_CustomKeyName");
    name->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(name, "Eraser");
    // Return in the name field already stores the name in the record but leaves the editor open.
    // Escape then commits, posting exactly one OK message.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->Record().customName, "Eraser");
    HubRecorder names;
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    loop.RunPending();
    EXPECT_EQ(names.Count("ZKeySettingPanel_OK"), 1);
    // After the commit the focus returns to the key that opened the editor.
    EXPECT_EQ(QApplication::focusWidget(), key) << "the focus is back on the key";
    // The stored edit makes the keys anew; the focus stays on the same button.
    PostCmdMsg("DevConfigChanged");
    loop.RunPending();
    ASSERT_NE(FirstPenKey(), nullptr);
    EXPECT_EQ(window->focusWidget(), FirstPenKey());
}

TEST_F(KeyboardAccessTest, SwitchingPagesOrTabsClosesTheEditorAsItsCloseButtonDoes) {
    for (const char* away : {"COptionUI_DigitalPlate", "COptionUI_SystemSettingPage"}) {
        SCOPED_TRACE(away);
        OpenEditorWithSpace();
        HubRecorder names;
        // Choosing another page through its accessibility default action must close the editor
        // with exactly one commit, just as its close button does.
        UiAccess::DoDefaultAction(Find<QAbstractButton>(away));
        EXPECT_FALSE(Editor()->isVisible());
        loop.RunPending();
        EXPECT_EQ(names.Count("ZKeySettingPanel_OK"), 1);
    }
}

TEST(AppListKeyboardTest, EnterAddsTheFocusedProgramThroughTheVisibleAddButton) {
    // A list of two programs given as path and label; the second is "/usr/bin/gimp".
    ZAppListDlg list(nullptr, {{"/usr/bin/krita", "krita"}, {"/usr/bin/gimp", "gimp"}});
    list.Create();
    EXPECT_FALSE(list.windowTitle().isEmpty());
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(&list)->text(QAccessible::Name).isEmpty());
    int result = 0;
    QObject::connect(&list, &QDialog::finished, [&result](int code) { result = code; });
    list.show();
    auto* add = list.findChild<QPushButton*>("ButtonUI_Add");
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(add->isHidden());
    EXPECT_FALSE(add->text().isEmpty());
    auto* close = list.findChild<QAbstractButton*>("ButtonUI_Close");
    // The close button must be reachable by Tab.
    EXPECT_EQ(close->focusPolicy() & Qt::TabFocus, Qt::TabFocus);

    // Enter with nothing chosen and no program focused keeps the list open.
    add->setFocus(Qt::TabFocusReason);
    // With nothing chosen, Return on Add leaves the list open.
    QTest::keyClick(add, Qt::Key_Return);
    EXPECT_TRUE(list.isVisible());

    const auto items = list.findChildren<QPushButton*>("ButtonUI_AppItem");
    ASSERT_EQ(items.size(), 2);
    items[1]->setFocus(Qt::TabFocusReason);
    // Return on the focused second item finishes the dialog with kChosen and that item's path.
    QTest::keyClick(items[1], Qt::Key_Return);
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(result, ZAppListDlg::kChosen);
    EXPECT_EQ(list.ChosenPath(), "/usr/bin/gimp");
}

}  // namespace
