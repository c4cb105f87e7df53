/*
 * Keeps an integer value clamped to the range from minimum to maximum. Painting draws the
 * background over the whole widget, then the foreground only over FilledRect, which subclasses
 * override to change the direction of the fill. Images are drawn as nine-patches with the corner
 * margins, and a missing image falls back to a rounded grey or orange rectangle.
 */
#include "ui/controls/ZProgress.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "ui/controls/UiSkin.h"

ZProgress::ZProgress(QWidget* parent) : QWidget(parent) {}

void ZProgress::SetImages(const QString& background, const QString& foreground,
                          const QMargins& corners) {
    m_background = UiSkin::Pixmap(background);
    m_foreground = UiSkin::Pixmap(foreground);
    m_corners = corners;
    update();
}

void ZProgress::SetRange(int minimum, int maximum) {
    m_minimum = minimum;
    // A maximum below the minimum collapses the range to the single value minimum.
    m_maximum = std::max(minimum, maximum);
    // Re-clamps the current value into the new range and repaints if it moved.
    SetValue(m_value);
}

void ZProgress::SetValue(int value) {
    const int clamped = std::clamp(value, m_minimum, m_maximum);
    if (clamped != m_value) {
        m_value = clamped;
        update();
    }
}

double ZProgress::Fraction() const {
    // An empty range reports 0 instead of dividing by zero.
    if (m_maximum == m_minimum) {
        return 0.0;
    }
    return static_cast<double>(m_value - m_minimum) / (m_maximum - m_minimum);
}

QRect ZProgress::FilledRect(const QRect& area) const {
    // Rounded to the nearest pixel: a 200-pixel bar at 0.333 fills 67 pixels.
    return QRect(area.left(), area.top(), static_cast<int>(area.width() * Fraction() + 0.5),
                 area.height());
}

void ZProgress::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = rect();
    const QRect filled = FilledRect(area);
    if (!m_background.isNull()) {
        UiSkin::DrawNinePatch(painter, area, m_background, m_corners);
    } else {
        QPainterPath path;
        path.addRoundedRect(area, 4, 4);
        painter.fillPath(path, QColor(0x44, 0x44, 0x44));
    }
    if (filled.isEmpty()) {
        return;
    }
    if (!m_foreground.isNull()) {
        // The foreground is drawn at full size and clipped, so its shape is cut rather than
        // squeezed into the filled width.
        painter.setClipRect(filled);
        UiSkin::DrawNinePatch(painter, area, m_foreground, m_corners);
    } else {
        QPainterPath path;
        path.addRoundedRect(filled, 4, 4);
        painter.fillPath(path, QColor(0xF7, 0x5D, 0x1F));
    }
}
