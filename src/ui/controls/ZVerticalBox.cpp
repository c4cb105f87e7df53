/*
 * A widget that owns a margin-free vertical layout with the given spacing; the styled-background
 * attribute lets style sheets paint it.
 */
#include "ui/controls/ZVerticalBox.h"

ZVerticalBox::ZVerticalBox(QWidget* parent, int spacing)
    : QWidget(parent), m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    setAttribute(Qt::WA_StyledBackground);
}
