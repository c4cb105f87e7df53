/*
 * Makes a checkable button that draws one of three parts of a shared picture, or a plain outlined
 * key when it has no picture. The hover flag comes from the enter and leave events, and each
 * setter or state change asks for a repaint.
 */
#include "ui/controls/EKButton.h"

#include <QPainter>

EKButton::EKButton(QWidget* parent) : QAbstractButton(parent) {
    // Checkable, so each click toggles the button and isChecked chooses the selected part.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
}

void EKButton::SetStatusImage(const QPixmap& picture, const QRect& normal, const QRect& hot,
                              const QRect& selected) {
    m_picture = picture;
    m_normal = normal;
    m_hot = hot;
    m_selected = selected;
    update();
}

void EKButton::enterEvent(QEnterEvent* event) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void EKButton::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void EKButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Selected wins over hover, and hover wins over normal.
    const QRect part = isChecked() ? m_selected : (m_hover ? m_hot : m_normal);
    // A null picture or an invalid part for the current state falls back to the drawn key.
    if (!m_picture.isNull() && part.isValid()) {
        // The chosen part of the picture is scaled to fill the whole button.
        painter.drawPixmap(rect(), m_picture, part);
    } else {
        // Without a picture: an outlined key that fills with the accent colour when chosen.
        const QColor accent(0xF7, 0x5D, 0x1F);
        painter.setPen(QPen(isChecked() || m_hover ? accent : QColor(0x5C, 0x5C, 0x5C), 1.5));
        painter.setBrush(isChecked() ? QColor(0x4A, 0x2A, 0x1C) : QColor(0x33, 0x33, 0x33));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
    // Text is drawn above the picture or the key, brighter when the button is checked.
    if (!text().isEmpty()) {
        painter.setPen(isChecked() ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xDE, 0xDE, 0xDE));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, text());
    }
}
