// The floating device list: its title, one option per device with the current one selected
// and those without settings greyed out, a choice reported and a press outside closing it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "ui/shell/ZDevListPanel.h"

namespace {

// Device entries are the radio buttons named COptionUI_DevItem; title and other children are left
// out.
QList<QRadioButton*> Items(const ZDevListPanel& panel) {
    return panel.findChildren<QRadioButton*>("COptionUI_DevItem");
}

TEST(DevListPanelTest, EntriesShowTheCurrentDeviceAndGreyOutDevicesWithoutSettings) {
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    ZDevListPanel panel(&owner);
    const auto* title = panel.findChild<QLabel*>("ZDevListPanel_Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->height(), 30);

    // Each entry is a UUID, a display name and whether the device has settings; "C" is the current
    // device, so its entry starts checked.
    panel.Fill({{"A", "Tablet A", true}, {"B", "Tablet B", false}, {"C", "Display C", true}}, "C");
    QList<QRadioButton*> items = Items(panel);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "Tablet A");
    EXPECT_EQ(items[1]->property("UUID").toString(), "B");
    EXPECT_FALSE(items[1]->isEnabled()) << "no settings section: shown, not choosable";
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_TRUE(items[2]->isChecked());
    EXPECT_FALSE(items[0]->isChecked());

    // A new fill replaces the old entries.
    panel.Fill({{"A", "Tablet A", true}}, "Z");
    items = Items(panel);
    ASSERT_EQ(items.size(), 1);
    EXPECT_FALSE(items[0]->isChecked()) << "the current device is not listed";

    QSignalSpy chosen(&panel, &ZDevListPanel::DeviceChosen);
    // PopUp takes a global point near the owner's lower-left corner.
    panel.PopUp(owner.mapToGlobal(QPoint(10, 290)));
    ASSERT_TRUE(panel.isVisible());
    // Clicking an enabled entry emits DeviceChosen once with that entry's UUID and hides the
    // panel.
    QTest::mouseClick(items[0], Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), "A");
    EXPECT_FALSE(panel.isVisible());
}

TEST(DevListPanelTest, APressOutsideTheOpenPanelHidesIt) {
    QWidget owner;
    owner.resize(600, 400);
    owner.show();
    ZDevListPanel panel(&owner);
    panel.Fill({{"A", "Tablet A", true}}, "A");
    panel.PopUp(owner.mapToGlobal(QPoint(10, 390)));
    ASSERT_TRUE(panel.isVisible());
    // A press near the owner's far right corner, away from the panel, closes it.
    QTest::mousePress(&owner, Qt::LeftButton, Qt::NoModifier, QPoint(590, 390));
    EXPECT_FALSE(panel.isVisible());
}

}  // namespace
