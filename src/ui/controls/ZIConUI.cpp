/*
 * Holds an icon and, on each paint, has QIcon draw it scaled into the contents rectangle; a null
 * icon paints nothing.
 */
#include "ui/controls/ZIConUI.h"

#include <QPainter>

ZIConUI::ZIConUI(QWidget* parent) : QWidget(parent) {}

void ZIConUI::SetIcon(const QIcon& icon) {
    m_icon = icon;
    update();
}

void ZIConUI::paintEvent(QPaintEvent*) {
    if (m_icon.isNull()) {
        return;
    }
    QPainter painter(this);
    m_icon.paint(&painter, contentsRect());
}
