/*
 * Checks the shared dialog base and four small controls through what they show from outside. After
 * Create, ZBaseDialog is expected to have minimise and close buttons over a stacked client area,
 * take its font face from the language table, and treat only bare caption background as a drag
 * point. It should also close with a result code from its close button and follow the maximise
 * switch. The edit, the multiline label, the vertical progress bar and the menu each get one test
 * of their rule. Each dialog test calls Create before it looks up children by object name.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "i18n/LanguageTable.h"
#include "ui/controls/CMultilineLableUI.h"
#include "ui/dialogs/ZBaseDialog.h"
#include "ui/controls/ZEditUI.h"
#include "ui/controls/ZMenuUI.h"
#include "ui/controls/ZVProgressBarUI.h"

namespace {

// Brings the inherited ClientTab accessor into public reach, so the test can compare it with the
// stacked widget found by name.
class ProbeDialog : public ZBaseDialog {
public:
    using ZBaseDialog::ClientTab;
};

TEST(ZBaseDialogTest, BuildsTheCaptionButtonsOverTheClientTab) {
    ProbeDialog dialog;
    dialog.Create();
    EXPECT_NE(dialog.findChild<QPushButton*>("btnMin"), nullptr);
    EXPECT_NE(dialog.findChild<QPushButton*>("btnClose"), nullptr);
    ASSERT_NE(dialog.findChild<QStackedWidget*>("MainWndClientTab"), nullptr);
    EXPECT_EQ(dialog.ClientTab(), dialog.findChild<QStackedWidget*>("MainWndClientTab"));
    // The opening size and the minimum size are both 800 by 600, so the dialog cannot be shrunk
    // below the size it opens at.
    EXPECT_EQ(dialog.size(), QSize(800, 600));
    EXPECT_EQ(dialog.minimumSize(), QSize(800, 600));
}

TEST(ZBaseDialogTest, DialogsUseTheInterfaceFaceTheLanguageNames) {
    LanguageTable::ScopedInstance language;
    // Maps the default Chinese face name to one face per language; the loader below ignores the
    // file name it is asked for and always hands back these bytes.
    const std::string table = R"({"微软雅黑": {"English": "Segoe UI", "Japan": "Meiryo UI"}})";
    const std::vector<std::uint8_t> bytes(table.begin(), table.end());
    language.Table().Load(LanguageSources{[bytes](const std::string&, std::vector<std::uint8_t>* out) {
                                              *out = bytes;
                                              return true;
                                          },
                                          {}, "/nonexistent/Lang.cfg", "ja_JP.UTF-8"});
    ZBaseDialog dialog;
    dialog.Create();
    EXPECT_EQ(dialog.font().pixelSize(), 13);
    EXPECT_EQ(dialog.font().families().front(), "Meiryo UI");
    // After switching to English, UiFont reads the English face, and its second argument makes the
    // font bold.
    language.Table().SetCurrentLanguage("English");
    EXPECT_EQ(ZBaseDialog::UiFont(18, true).families().front(), "Segoe UI");
    EXPECT_TRUE(ZBaseDialog::UiFont(18, true).bold());
}

TEST(ZBaseDialogTest, CaptionDragsOnEmptyBackgroundButNotOnItsButtons) {
    ZBaseDialog dialog;
    dialog.Create();
    dialog.show();
    // The test waits until the window is exposed, so that the button's mapped position is its real
    // place on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* close = dialog.findChild<QPushButton*>("btnClose");
    // The close button's centre, in dialog coordinates, is a point in the caption strip that a
    // button covers.
    const QPoint onButton = close->mapTo(&dialog, close->rect().center());
    EXPECT_FALSE(dialog.IsCaptionPoint(onButton));
    EXPECT_TRUE(dialog.IsCaptionPoint(QPoint(200, 10)));
    EXPECT_FALSE(dialog.IsCaptionPoint(QPoint(200, 200))) << "below the caption strip";
}

TEST(ZBaseDialogTest, CloseButtonEndsWithCodeTwo) {
    ZBaseDialog dialog;
    dialog.Create();
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>("btnClose"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), ZBaseDialog::kClosedByButton);
}

TEST(ZBaseDialogTest, MaximiseIsRefusedUnlessAllowed) {
    // The same steps run with maximising refused and then allowed; each time, the outcome must
    // equal the flag.
    for (const bool allowed : {false, true}) {
        ZBaseDialog dialog;
        dialog.Create();
        dialog.SetMaximiseAllowed(allowed);
        dialog.show();
        dialog.setWindowState(Qt::WindowMaximized);
        QApplication::processEvents();
        EXPECT_EQ(dialog.isMaximized(), allowed);
        // A double click on the caption toggles only where maximising is allowed.
        dialog.showNormal();
        QApplication::processEvents();
        QTest::mouseDClick(&dialog, Qt::LeftButton, {}, QPoint(200, 10));
        QApplication::processEvents();
        EXPECT_EQ(dialog.isMaximized(), allowed);
    }
}

TEST(ZEditUITest, PlaceholderIsNeverReadAsText) {
    // The second argument becomes the placeholder, not the initial text.
    ZEditUI edit(nullptr, "输入按键");
    EXPECT_EQ(edit.text(), "");
    EXPECT_EQ(edit.placeholderText(), "输入按键");
    // Input methods start off and are turned on only by SetInputMethodAllowed.
    EXPECT_FALSE(edit.testAttribute(Qt::WA_InputMethodEnabled));
    edit.SetInputMethodAllowed(true);
    EXPECT_TRUE(edit.testAttribute(Qt::WA_InputMethodEnabled));
}

TEST(CMultilineLableUITest, WrapsOnlyWhenTheTextIsWiderThanTheLabel) {
    CMultilineLableUI label;
    label.resize(200, 60);
    label.show();
    label.SetText("short");
    EXPECT_FALSE(label.IsWrapped());
    label.SetText("a considerably longer sentence that cannot fit into two hundred pixels");
    EXPECT_TRUE(label.IsWrapped());
    // Widening the label, with no new text, is enough to clear the wrapped state.
    label.resize(2000, 60);
    EXPECT_FALSE(label.IsWrapped());
}

TEST(ZVProgressBarUITest, FillsFromTheBottomAndClampsToItsRange) {
    ZVProgressBarUI bar;
    bar.resize(23, 200);
    // With the range 0 to 200, the value 50 gives 50 / 200 = 0.25.
    bar.SetRange(0, 200);
    bar.SetValue(50);
    EXPECT_DOUBLE_EQ(bar.Fraction(), 0.25);
    // Values outside the range clamp to its ends: 500 becomes 200 and -3 becomes 0.
    bar.SetValue(500);
    EXPECT_EQ(bar.Value(), 200);
    bar.SetValue(-3);
    EXPECT_EQ(bar.Value(), 0);
}

TEST(ZMenuUITest, ItemReportsMenuAndItemIdsToTheOwner) {
    QWidget owner;
    int menuSeen = 0;
    int itemSeen = 0;
    // 1024 is the top menu's id, which its own items report as menuId.
    ZMenuUI menu(&owner, 1024, [&](int menuId, int itemId) {
        menuSeen = menuId;
        itemSeen = itemId;
    });
    QAction* exit = menu.AddItem("退出", 2);
    // The submenu carries its own id, 7, and its items report that instead of the parent's 1024.
    ZMenuUI* sub = menu.AddSubMenu("more", 7);
    QAction* inner = sub->AddItem("x", 3);
    exit->trigger();
    EXPECT_EQ(menuSeen, 1024);
    EXPECT_EQ(itemSeen, 2);
    inner->trigger();
    EXPECT_EQ(menuSeen, 7);
    EXPECT_EQ(itemSeen, 3);
}

}  // namespace
