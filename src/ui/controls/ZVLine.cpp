/*
 * A widget one pixel wide plus its horizontal margins that stretches vertically and fills a
 * one-pixel column at the left edge of its contents rectangle in its colour.
 */
#include "ui/controls/ZVLine.h"

#include <QPainter>

ZVLine::ZVLine(QWidget* parent, const QColor& colour, const QMargins& margins)
    : QWidget(parent), m_colour(colour) {
    setContentsMargins(margins);
    setFixedWidth(1 + margins.left() + margins.right());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void ZVLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = contentsRect();
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), m_colour);
}
