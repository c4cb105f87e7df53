// The three ways a user works a button: the mouse, the Space key on the focused button and the
// action a screen reader or switch device sends. Tests run a case each way and expect one
// outcome.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ui/controls/UiAccess.h"

enum class WayIn { kMouse, kSpace, kAccessible };

inline constexpr WayIn kWaysIn[] = {WayIn::kMouse, WayIn::kSpace, WayIn::kAccessible};

inline std::string WayName(WayIn way) {
    switch (way) {
    case WayIn::kMouse: return "mouse";
    case WayIn::kSpace: return "Space";
    case WayIn::kAccessible: return "accessible action";
    }
    return "?";
}

inline void Operate(QAbstractButton* button, WayIn way) {
    switch (way) {
    case WayIn::kMouse: {
        // A check box or radio button may be wider than its box and text: aim at the box.
        const bool boxed = qobject_cast<QCheckBox*>(button) != nullptr ||
                           qobject_cast<QRadioButton*>(button) != nullptr;
        const QPoint at = boxed ? QPoint(std::min(8, button->width() / 2), button->height() / 2)
                                : button->rect().center();
        QTest::mouseClick(button, Qt::LeftButton, {}, at);
        break;
    }
    case WayIn::kSpace:
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        break;
    case WayIn::kAccessible:
        ASSERT_TRUE(UiAccess::DoDefaultAction(button)) << button->objectName().toStdString();
        break;
    }
}
