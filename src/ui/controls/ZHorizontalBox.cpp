/*
 * Wraps a horizontal layout with no margins and the given spacing; the styled-background attribute
 * lets a style sheet paint the box's background.
 */
#include "ui/controls/ZHorizontalBox.h"

ZHorizontalBox::ZHorizontalBox(QWidget* parent, int spacing)
    : QWidget(parent), m_layout(new QHBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    setAttribute(Qt::WA_StyledBackground);
}
