// The main window's application list: adding a running program as a profile through the list
// dialog, by its Add action only, and the dialog on its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "support/TempDir.h"
#include "ui/dialogs/ZAppListDlg.h"
#include "ui/shell/ZMainFrame2.h"

#include "MainFrameFixture.h"

namespace {

// The list dialog runs modally; the test acts on it once it is shown.
void WhenListShown(const std::function<void(ZAppListDlg*)>& act) {
    // A zero delay only queues the search, so it has to be armed before the command that opens the
    // list. It runs on a later pass of Qt's event loop, which the modal list's own loop provides
    // while it waits for input.
    QTimer::singleShot(0, [act] {
        // Only top-level widgets are searched. The first visible list gets the act, and the return
        // keeps any other list from getting it too.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // The visibility check skips a list that an earlier round already ended and hid.
            if (auto* list = qobject_cast<ZAppListDlg*>(widget); list != nullptr && list->isVisible()) {
                act(list);
                return;
            }
        }
        // This is reached only when no visible list exists as the timer fires. The failure is
        // recorded and the test goes on, so the command's result is still checked.
        ADD_FAILURE() << "the application list is not shown";
    });
}

// Three rounds post the same command. The profile store keeps what each round added, so each later
// check counts from the single entry the first round added.
TEST_F(MainFrameTest, AddApplicationThroughTheListDialog) {
    // Making VELTRA_T860W current means that anything added lands under that type's key in
    // profiles.apps.
    Connect(ShippedDevice("VELTRA_T860W"));
    const std::string program = dir / "paint";
    // The first running program is a real file on disk, made executable just below. The second
    // entry names a path that is never created.
    WriteWholeFile(program, "#!/bin/sh\n");
    ::chmod(program.c_str(), 0755);
    // services.runningApps returns this vector, so the list shows these two entries in this order:
    // paint, then gone-since.
    runningApps = {{program, "paint"}, {"/usr/bin/gone-since", "gone"}};

    // Double click on an entry ends the list with it; the profile is added.
    WhenListShown([](ZAppListDlg* list) {
        // Entries are found by object name, in the order of runningApps.
        const auto items = list->findChildren<QPushButton*>("ButtonUI_AppItem");
        // A failed ASSERT here returns from the lambda only. The command still runs, and its check
        // below reports the outcome.
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0]->text(), "paint");
        QTest::mouseDClick(items[0], Qt::LeftButton);
    });
    // Posting the command and then running the manual loop delivers it. The list it opens is then
    // served by the timer armed just above.
    PostCmdMsg("CMD_AddApp");
    loop.RunPending();
    // Exactly one path has been added, the one that exists.
    EXPECT_EQ(profiles.apps["VELTRA_T860W"], std::vector<std::string>{program});

    // A listed program that no longer exists is not added.
    WhenListShown([](ZAppListDlg* list) {
        // Entry 1 is the path that was never written, so double clicking it must leave the
        // profiles as they were.
        QTest::mouseDClick(list->findChildren<QPushButton*>("ButtonUI_AppItem")[1], Qt::LeftButton);
    });
    PostCmdMsg("CMD_AddApp");
    loop.RunPending();
    // The count is still 1: only paint from the first round.
    EXPECT_EQ(profiles.apps["VELTRA_T860W"].size(), 1u);

    // Close ends with 2 and nothing is added, even after a single click.
    WhenListShown([](ZAppListDlg* list) {
        // A single click chooses an entry without ending the list. Close then ends it, and the
        // chosen entry must not be added.
        QTest::mouseClick(list->findChildren<QPushButton*>("ButtonUI_AppItem")[0], Qt::LeftButton);
        QTest::mouseClick(list->findChild<QAbstractButton*>("ButtonUI_Close"), Qt::LeftButton);
    });
    PostCmdMsg("CMD_AddApp");
    loop.RunPending();
    // The count is still 1 after the close.
    EXPECT_EQ(profiles.apps["VELTRA_T860W"].size(), 1u);
}

// Only the add action adds: a selected entry is not added when the list ends otherwise.
TEST_F(MainFrameTest, TheApplicationListAddsOnlyByItsAddAction) {
    // The device is kept so the "device chosen away" case can make it current again.
    const ZDevInfo device = ShippedDevice("VELTRA_T860W");
    Connect(device);
    std::vector<std::string> programs;
    // Both programs exist and are executable, and runningApps gets them in this order. Entry 0 is
    // paint and entry 1 is sketch.
    for (const char* name : {"paint", "sketch"}) {
        programs.push_back(dir / name);
        WriteWholeFile(programs.back(), "#!/bin/sh\n");
        ::chmod(programs.back().c_str(), 0755);
        runningApps.emplace_back(programs.back(), name);
    }
    // Entries are looked up afresh for each list that is shown, rather than held across cases.
    const auto items = [](ZAppListDlg* list) {
        return list->findChildren<QPushButton*>("ButtonUI_AppItem");
    };
    // This is a plain pointer so the case lambdas can reach the main window's widgets through
    // their reference captures.
    ZMainFrame2* main = window.get();
    struct Case {
        const char* what;
        std::function<void(ZAppListDlg*)> act;
        std::vector<std::string> added;  // what the profiles hold afterwards
    };
    // The cases run in order against one profile store, so each `added` is cumulative. The add
    // button stores sketch, and then Enter appends paint after it.
    const std::vector<Case> cases = {
        {"a press on the main window",
         [&](ZAppListDlg* list) {
             // Choose an entry first, so the later check shows that a chosen entry alone is not
             // enough to add it.
             QTest::mouseClick(items(list)[0], Qt::LeftButton);
             // A press on the main window's page area while the list is open must end the list
             // without adding.
             QTest::mouseClick(main->findChild<QWidget*>("ZMainFrame2_PageLayout"),
                               Qt::LeftButton);
         },
         {}},
        {"switching to another program",
         [&](ZAppListDlg* list) {
             QTest::mouseClick(items(list)[0], Qt::LeftButton);
             // Sending activation and then deactivation straight to the list mimics focus moving
             // to another program's window.
             QEvent activate(QEvent::WindowActivate);
             QApplication::sendEvent(list, &activate);
             QEvent deactivate(QEvent::WindowDeactivate);
             QApplication::sendEvent(list, &deactivate);
         },
         {}},
        {"the device chosen away",
         [&](ZAppListDlg* list) {
             QTest::mouseClick(items(list)[0], Qt::LeftButton);
             // The list is told of a connect while another model is current. The original device
             // is made current again at once, so later cases still add under VELTRA_T860W.
             link.Device().SetCurrentDevice(ShippedDevice("VELTRA_P16"));
             list->OnCmdMsg("DevConnected", Json::Value());
             link.Device().SetCurrentDevice(device);
         },
         {}},
        {"the add button, which waits for a choice",
         [&](ZAppListDlg* list) {
             auto* add = list->findChild<QPushButton*>("ButtonUI_Add");
             // Add stays disabled until an entry is chosen, and it carries an accessible name even
             // while disabled.
             EXPECT_FALSE(add->isEnabled());
             EXPECT_FALSE(add->accessibleName().isEmpty());
             // Choosing entry 1 (sketch) enables Add, and the click then adds sketch.
             QTest::mouseClick(items(list)[1], Qt::LeftButton);
             EXPECT_TRUE(add->isEnabled());
             QTest::mouseClick(add, Qt::LeftButton);
         },
         {programs[1]}},
        {"Enter on an entry",
         [&](ZAppListDlg* list) {
             // Enter on the focused entry 0 adds paint, appended after sketch from the previous
             // case.
             items(list)[0]->setFocus();
             QTest::keyClick(items(list)[0], Qt::Key_Return);
         },
         {programs[1], programs[0]}},
    };
    for (const Case& c : cases) {
        // Each failure is labelled with the case's description.
        SCOPED_TRACE(c.what);
        // `shown` proves the list opened at all. Without it, a case whose list never appeared
        // would pass on the empty profiles it expects.
        bool shown = false;
        WhenListShown([&](ZAppListDlg* list) {
            shown = true;
            c.act(list);
            // If the act left the list open, it is ended with kCancelled. The modal wait then
            // returns and the next case can run, and the case still fails.
            if (list->isVisible()) {
                ADD_FAILURE() << "the list is still open";
                list->done(ZAppListDlg::kCancelled);
            }
        });
        PostCmdMsg("CMD_AddApp");
        loop.RunPending();
        EXPECT_TRUE(shown);
        EXPECT_EQ(profiles.apps["VELTRA_T860W"], c.added);
        // No list may remain visible between cases. Otherwise the next round's timer could act on
        // the wrong one.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            EXPECT_FALSE(qobject_cast<ZAppListDlg*>(widget) != nullptr && widget->isVisible());
        }
    }
}

// The dialog is tested alone, with no main window. The running programs are passed directly, and
// the browse callback returns whatever `browsed` holds at each click.
TEST(AppListDlgTest, ChoosingBrowsingAndEnding) {
    TempDir dir;
    const std::string tool = dir / "tool";
    WriteWholeFile(tool, "#!/bin/sh\n");
    ::chmod(tool.c_str(), 0755);
    WriteWholeFile(dir / "notes.txt", "text");
    QString browsed;
    ZAppListDlg list(nullptr, {{"/usr/bin/krita", "krita"}, {"/opt/w/Setup.EXE", "setup"}},
                     [&browsed](QWidget*) { return browsed; });
    // Create has to run before the size check and before any entry exists to be found.
    list.Create();
    // The list has a fixed size of 355 by 420.
    EXPECT_EQ(list.size(), QSize(355, 420));
    int result = 0;
    // `result` records the code the list finished with, for the checks after each ending.
    QObject::connect(&list, &QDialog::finished, [&result](int code) { result = code; });
    list.show();
    const auto items = list.findChildren<QPushButton*>("ButtonUI_AppItem");
    ASSERT_EQ(items.size(), 2);
    // The entry's text comes out as "Setup", not the lower-case name it was given.
    EXPECT_EQ(items[1]->text(), "Setup");
    EXPECT_FALSE(items[0]->accessibleName().isEmpty());

    // A single click chooses and keeps the list open.
    QTest::mouseClick(items[1], Qt::LeftButton);
    EXPECT_TRUE(list.isVisible());
    // ChosenPath holds the program's path, not its shown name.
    EXPECT_EQ(list.ChosenPath(), "/opt/w/Setup.EXE");

    // Browsing: cancelled, or a file that is not a program, keeps the list open.
    auto* browse = list.findChild<QPushButton*>("ButtonUI_Browse");
    // An empty string stands for a cancelled browse, and notes.txt is a file that is not
    // executable. Neither may replace the earlier choice or close the list.
    for (const QString& file : {QString(), QString::fromStdString(dir / "notes.txt")}) {
        browsed = file;
        QTest::mouseClick(browse, Qt::LeftButton);
        EXPECT_TRUE(list.isVisible());
        EXPECT_EQ(list.ChosenPath(), "/opt/w/Setup.EXE");
    }
    // An executable file from browsing ends the list with kChosen. Its path replaces the earlier
    // choice.
    browsed = QString::fromStdString(tool);
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(result, ZAppListDlg::kChosen);
    EXPECT_EQ(list.ChosenPath(), tool);

    // A device that goes away ends the list without a choice.
    list.show();
    QTest::mouseClick(items[0], Qt::LeftButton);
    // A disconnect ends the list with kCancelled even though an entry was just chosen.
    list.OnCmdMsg("DevDisConnected", Json::Value());
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(result, ZAppListDlg::kCancelled);
}

}  // namespace
