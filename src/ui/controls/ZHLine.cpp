/*
 * Fills one pixel row of the given colour along the top of the contents rectangle. The widget's
 * fixed height is that pixel plus the top and bottom margins, so margins of 2 and 2 give 5, while
 * its width expands freely.
 */
#include "ui/controls/ZHLine.h"

#include <QPainter>

ZHLine::ZHLine(QWidget* parent, const QColor& colour, const QMargins& margins)
    : QWidget(parent), m_colour(colour) {
    setContentsMargins(margins);
    setFixedHeight(1 + margins.top() + margins.bottom());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ZHLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(contentsRect().adjusted(0, 0, 0, 0).intersected(
                         QRect(contentsRect().left(), contentsRect().top(), contentsRect().width(), 1)),
                     m_colour);
}
