/*
 * Paints through a stored callback, which gets an antialiased painter and the contents rectangle;
 * with no callback set, only the base widget's painting runs.
 */
#include "ui/controls/ZCanvasUI.h"

#include <QPainter>

ZCanvasUI::ZCanvasUI(QWidget* parent) : QWidget(parent) {}

void ZCanvasUI::SetPaintCallback(PaintCallback callback) {
    m_paint = std::move(callback);
    update();
}

void ZCanvasUI::paintEvent(QPaintEvent* event) {
    if (!m_paint) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_paint(painter, contentsRect());
}
