// The pieces the key pages share: key options floated on a device picture in one group with
// its placeholder, the label beside a key, and the check options of the options rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include "app/CmdMsgHub.h"
#include "i18n/LanguageTable.h"
#include "settings/KeyFunction.h"
#include "ui/controls/ZCheckOption.h"
#include "ui/controls/ZCheckOptionRow.h"
#include "ui/controls/ZKeyOption.h"
#include "ui/controls/ZKeyOptionGroup.h"
#include "ui/controls/ZKeyValueLabel.h"

namespace {

TEST(KeyOptionGroupTest, KeysFloatAtTheirRectanglesAndThePlaceholderTakesTheHighlight) {
    QWidget area;
    area.resize(600, 400);
    // Two groups for the same page share one area, to check that their names differ.
    ZKeyOptionGroup group(&area, "ZPenShortcutPage");
    ZKeyOptionGroup other(&area, "ZPenShortcutPage");
    // A group's name is a fixed prefix, the page name and a per-group number, so two groups of one
    // page never share a name.
    EXPECT_TRUE(group.Name().startsWith("GroupName:ZPenShortcutPage_"));
    EXPECT_NE(group.Name(), other.Name()) << "each group has its own number";

    // Each key is a child of the area, placed at its rectangle, with user data naming the key;
    // KeyClicked reports that data.
    auto* first = new ZKeyOption(&area, "COptionUI_PenKey", QRect(40, 60, 30, 20), "HKey1");
    auto* second = new ZKeyOption(&area, "COptionUI_PenKey", QRect(40, 100, 30, 20), "HKey2");
    group.AddKey(first);
    group.AddKey(second);
    EXPECT_EQ(first->geometry(), QRect(40, 60, 30, 20));
    EXPECT_EQ(second->UserData(), "HKey2");
    // AddKey stores the group's name in each key's "group" property.
    EXPECT_EQ(second->property("group").toString(), group.Name());
    area.show();

    std::vector<QString> clicked;
    QObject::connect(&group, &ZKeyOptionGroup::KeyClicked,
                     [&](ZKeyOption* option) { clicked.push_back(option->UserData()); });
    // The accessible name is the function text alone until a key name is set, and then becomes
    // "name: function".
    first->SetFunctionText("Ctrl+Z");
    EXPECT_EQ(first->accessibleName(), "Ctrl+Z");
    EXPECT_EQ(first->FunctionText(), "Ctrl+Z");
    first->SetKeyName("Express key 1");
    EXPECT_EQ(first->accessibleName(), "Express key 1: Ctrl+Z");

    // A click checks that key, unchecks the one checked before, and emits KeyClicked with it, in
    // click order.
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(group.Checked(), first);
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_EQ(group.Checked(), second);
    EXPECT_FALSE(first->isChecked());
    EXPECT_EQ(clicked, (std::vector<QString>{"HKey1", "HKey2"}));
    // ClearHighlight leaves no key checked; the placeholder stays hidden, disabled and 10 by 10.
    group.ClearHighlight();
    EXPECT_EQ(group.Checked(), nullptr);
    EXPECT_FALSE(second->isChecked());
    EXPECT_TRUE(group.Placeholder()->isHidden());
    EXPECT_FALSE(group.Placeholder()->isEnabled());
    EXPECT_EQ(group.Placeholder()->size(), QSize(10, 10));

    // RemoveKeys deletes the key widgets from the area but keeps the placeholder.
    group.RemoveKeys();
    EXPECT_TRUE(group.Keys().empty());
    EXPECT_EQ(area.findChildren<ZKeyOption*>("COptionUI_PenKey").size(), 0);
    EXPECT_NE(group.Placeholder(), nullptr);
}

TEST(KeyOptionTest, HoverOutlinesAKeyWithoutTextAndReportsEnterAndLeave) {
    QWidget area;
    auto* key = new ZKeyOption(&area, "COptionUI_TabletKey_H", QRect(0, 0, 40, 40), "HKey0");
    auto* labelled = new ZKeyOption(&area, "COptionUI_TabletKey_H", QRect(50, 0, 40, 40), "HKey1");
    labelled->setText("K1");
    std::vector<std::pair<ZKeyOption*, bool>> hovers;
    for (ZKeyOption* option : {key, labelled}) {
        QObject::connect(option, &ZKeyOption::Hovered,
                         [&](ZKeyOption* o, bool entered) { hovers.emplace_back(o, entered); });
    }
    // The same enter event is sent to both keys.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(key, &enter);
    // Hovering draws a 1-pixel border only on a key without text; the labelled key keeps 0, and
    // leaving drops the border again.
    EXPECT_EQ(key->BorderWidth(), 1);
    QApplication::sendEvent(labelled, &enter);
    EXPECT_EQ(labelled->BorderWidth(), 0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(key, &leave);
    EXPECT_EQ(key->BorderWidth(), 0);
    const std::vector<std::pair<ZKeyOption*, bool>> expected{
        {key, true}, {labelled, true}, {key, false}};
    // Hovered is emitted for each enter and leave with the key and whether it was entered, in
    // event order.
    EXPECT_EQ(hovers, expected);
}

TEST(KeyValueLabelTest, LabelSitsBesideTheKeyAsWideAsItsTextPlusFortyAndAtLeast152) {
    LanguageTable::ScopedInstance language;
    QWidget area;
    ZKeyValueLabel label(&area);
    EXPECT_TRUE(label.isHidden());
    // Before its first use, the label is hidden at 300 by 36.
    EXPECT_EQ(label.size(), QSize(300, 36));
    label.ShowBeside(QRect(100, 40, 30, 20), 10, "A");
    // Short text takes the 152-pixel floor at height 36; x is 140, the key's right edge 130 plus
    // the 10 passed in.
    EXPECT_EQ(label.geometry(), QRect(140, 82, 152, 36));
    EXPECT_FALSE(label.isHidden());
    const QString longText = "Ctrl+Shift+Alt+PageDown; Show Driver Settings";
    label.ShowBeside(QRect(100, 40, 30, 20), 10, longText);
    // Longer text sets the width to its advance plus 40.
    EXPECT_EQ(label.width(), label.fontMetrics().horizontalAdvance(longText) + 40);
    EXPECT_GT(label.width(), 152);
    EXPECT_EQ(label.text(), longText);

    KeyFunction record;
    record.kinds = keyfunc::kMouse;
    record.customName = "Brush";
    // With no language loaded, the custom name in parentheses comes before the function's source
    // text.
    EXPECT_EQ(ZKeyValueLabel::FunctionText(record), QString::fromUtf8("(Brush)鼠标左键"))
        << "no language chosen: the source text";
}

// A list of functions makes a tall label; the one-line label shown after it is as tall as
// ever. The compact label (every key's function at once) takes less room around its text.
TEST(KeyValueLabelTest, OneLineLabelKeepsItsHeightAfterAListAndTheCompactOneIsSmaller) {
    LanguageTable::ScopedInstance language;
    QWidget area;
    ZKeyValueLabel label(&area);
    // SetFunctionText returns the size the label wants; a seven-item list needs more than one
    // line, so it is taller than 36.
    const QSize list = label.SetFunctionText("A / B / C / D / E / F / G");
    EXPECT_GT(list.height(), 36);
    // The label is resized to the tall size first, to show that the next one-line size does not
    // keep that height.
    label.resize(list);
    EXPECT_EQ(label.SetFunctionText("Ctrl+Z"), QSize(152, 36));

    ZKeyValueLabel compact(&area);
    compact.SetCompact(true);
    const QSize line = compact.SetFunctionText("Ctrl+Z");
    // The compact label's width is the advance plus 20, and its height is under 36 but at least
    // one line of the font.
    EXPECT_EQ(line.width(), compact.fontMetrics().horizontalAdvance("Ctrl+Z") + 20);
    EXPECT_LT(line.height(), 36);
    EXPECT_GE(line.height(), compact.fontMetrics().height());
    // A single character is still given 40 pixels of width.
    EXPECT_EQ(compact.SetFunctionText("B").width(), 40) << "room for the rounded ends";
    // The same list in the compact label comes out smaller in both directions than in the normal
    // label.
    const QSize columns = compact.SetFunctionText("A / B / C / D / E / F / G");
    EXPECT_LT(columns.width(), list.width());
    EXPECT_LT(columns.height(), list.height());
}

TEST(CheckOptionTest, OptionsOfARowAreAsWideAsTheirTextAndToggle) {
    LanguageTable::ScopedInstance language;
    // A row with no parent, shown as its own window.
    ZCheckOptionRow row(nullptr, "ZHorizontalBox_Options");
    ZCheckOption* ink = row.AddOption("COptionUI_WindowsInk", "启用WindowsInk");
    ZCheckOption* nib = row.AddOption("COptionUI_DisablePenKey0DownEvent", "禁用笔尖");
    row.resize(600, 40);
    row.show();
    // The width hint is the text advance plus a fixed 16 + 6 + 2 = 24 pixels.
    EXPECT_EQ(ink->sizeHint().width(),
              16 + 6 + ink->fontMetrics().horizontalAdvance(ink->text()) + 2);
    EXPECT_LT(nib->sizeHint().width(), ink->sizeHint().width());
    EXPECT_FALSE(ink->isChecked());
    // The click lands near the right end, on the text rather than the box, and still toggles the
    // option.
    QTest::mouseClick(ink, Qt::LeftButton, {}, QPoint(ink->width() - 3, ink->height() / 2));
    EXPECT_TRUE(ink->isChecked()) << "the text toggles the option as well as the box";
}

}  // namespace
