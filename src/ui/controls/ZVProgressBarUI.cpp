/*
 * Subclasses ZProgress so that the fill grows upward from the bottom by overriding FilledRect, and
 * draws a 2-pixel line at the mark value over the base painting.
 */
#include "ui/controls/ZVProgressBarUI.h"

#include <QPainter>

ZVProgressBarUI::ZVProgressBarUI(QWidget* parent) : ZProgress(parent) {}

QRect ZVProgressBarUI::FilledRect(const QRect& area) const {
    const int height = static_cast<int>(area.height() * Fraction() + 0.5);
    // bottom() + 1 is the row just below the bar, so the fill covers the last `height` rows.
    return QRect(area.left(), area.bottom() + 1 - height, area.width(), height);
}

void ZVProgressBarUI::SetMark(int value) {
    if (value != m_mark) {
        m_mark = value;
        update();
    }
}

void ZVProgressBarUI::paintEvent(QPaintEvent* event) {
    ZProgress::paintEvent(event);
    // No line when the mark is at or below the minimum or the range is empty; a mark above the
    // maximum is pinned to the top by the min below.
    if (m_mark <= m_minimum || m_maximum <= m_minimum) {
        return;
    }
    const double share =
        std::min(1.0, static_cast<double>(m_mark - m_minimum) / (m_maximum - m_minimum));
    // Example: a bar 100 pixels high with a share of 0.5 gives y = 99 - 49 = 50.
    const int y = rect().bottom() - static_cast<int>(share * (rect().height() - 1));
    QPainter painter(this);
    painter.setPen(QPen(QColor(0xFF, 0x54, 0x00), 2));
    painter.drawLine(1, y, width() - 2, y);
}
