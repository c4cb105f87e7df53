/*
 * Supplies the filled part of the base bar as a rectangle anchored to the area's bottom edge,
 * rounded to whole pixels.
 */
#include "ui/ZVProgressBarUI.h"

ZVProgressBarUI::ZVProgressBarUI(QWidget* parent) : ZProgress(parent) {}

QRect ZVProgressBarUI::FilledRect(const QRect& area) const {
    // Rounds half up: an area 100 high at fraction 0.425 gives 42.5 + 0.5, so 43 pixels filled.
    const int height = static_cast<int>(area.height() * Fraction() + 0.5);
    return QRect(area.left(), area.bottom() + 1 - height, area.width(), height);
}
