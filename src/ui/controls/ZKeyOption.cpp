/*
 * Paints a key highlight in layers. A disabled key gets only a dark rounded veil. Otherwise a
 * checked key gets an accent fill and frame, a hovered key a white frame of the current border
 * width, and any text is drawn on top. The border goes to 1 when the pointer enters a key without
 * text, and to 0 on leave, release and focus loss. The function text and the key name together
 * make the accessible name.
 */
#include "ui/controls/ZKeyOption.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/controls/UiText.h"

ZKeyOption::ZKeyOption(QWidget* container, const QString& objectName, const QRect& rect,
                       const QString& userData)
    : QAbstractButton(container), m_userData(userData) {
    setObjectName(objectName);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setGeometry(rect);
}

void ZKeyOption::SetFunctionText(const QString& text) {
    m_functionText = text;
    UpdateAccessibleName();
}

void ZKeyOption::SetKeyName(const QString& name) {
    m_keyName = name;
    UpdateAccessibleName();
}

void ZKeyOption::UpdateAccessibleName() {
    // A key without a function still says so: silence would read as a missing name.
    const QString function = m_functionText.isEmpty() ? UiText::Tr("无功能") : m_functionText;
    // With the name "Express key 3" and no function, the key reads as "Express key 3: " followed
    // by the translated no-function text; with no name, only the function is read.
    setAccessibleName(m_keyName.isEmpty() ? function : m_keyName + ": " + function);
}

void ZKeyOption::SetBorder(int width) {
    if (m_border != width) {
        m_border = width;
        update();
    }
}

void ZKeyOption::enterEvent(QEnterEvent* event) {
    // A key that shows its own text is outlined by it already.
    if (text().isEmpty()) {
        SetBorder(1);
    }
    emit Hovered(this, true);
    QAbstractButton::enterEvent(event);
}

void ZKeyOption::leaveEvent(QEvent* event) {
    SetBorder(0);
    emit Hovered(this, false);
    QAbstractButton::leaveEvent(event);
}

void ZKeyOption::mouseReleaseEvent(QMouseEvent* event) {
    // Release and focus loss clear the frame as well, so a key that was clicked or left by focus
    // keeps no outline.
    SetBorder(0);
    QAbstractButton::mouseReleaseEvent(event);
}

void ZKeyOption::focusOutEvent(QFocusEvent* event) {
    SetBorder(0);
    QAbstractButton::focusOutEvent(event);
}

void ZKeyOption::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The one-pixel inset keeps the 2-pixel accent pen inside the widget's edges.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (!isEnabled()) {
        // A key switched off is dimmed on the picture.
        QPainterPath path;
        path.addRoundedRect(box, 4, 4);
        painter.fillPath(path, QColor(0x10, 0x10, 0x12, 150));
        return;
    }
    if (isChecked()) {
        QPainterPath path;
        path.addRoundedRect(box, 4, 4);
        painter.fillPath(path, QColor(0xF7, 0x5D, 0x1F, 60));
        painter.setPen(QPen(QColor(0xF7, 0x5D, 0x1F), 2));
        painter.drawPath(path);
    }
    if (m_border > 0) {
        painter.setPen(QPen(Qt::white, m_border));
        // The half-pixel inset puts the white pen on pixel centres, so a 1-pixel frame comes out
        // sharp.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
    if (!text().isEmpty()) {
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
}
