/*
 * Replaces QSlider's painting and mouse handling. ThumbRect maps the value linearly onto the
 * thumb's left edge over the width minus the thumb, and ValueAt maps a pointer x back; both are
 * mirrored in a right-to-left layout. Press, move and release set the value at the pointer, and
 * setSliderDown marks the drag between press and release. Painting draws the track, the filled
 * part up to the thumb's centre, the thumb, and a dotted ring when the slider has focus.
 */
#include "ui/controls/ZSkinSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "ui/controls/UiSkin.h"

namespace {

constexpr int kThumb = 12;
constexpr int kTrackTop = 4;
constexpr int kTrackHeight = 4;

}  // namespace

ZSkinSlider::ZSkinSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setFixedHeight(kThumb);
    setCursor(Qt::PointingHandCursor);
}

QRect ZSkinSlider::ThumbRect() const {
    // At least 1, so an empty range does not divide by zero.
    const int span = std::max(1, maximum() - minimum());
    // Example: range 0 to 100, width 112 and value 50 give x = 50 * 100 / 100 = 50.
    const int x = (value() - minimum()) * (width() - kThumb) / span;
    // A mirrored interface grows the level from the right, as its other sliders do.
    return {isRightToLeft() ? width() - kThumb - x : x, (height() - kThumb) / 2, kThumb, kThumb};
}

int ZSkinSlider::ValueAt(int x) const {
    const int travel = std::max(1, width() - kThumb);
    if (isRightToLeft()) {
        // Mirrored: the distance is measured from the right edge.
        x = width() - x;
    }
    // Half a thumb is subtracted so the pointer lands on the thumb's centre; the result is clamped
    // to the thumb's travel.
    const int offset = std::clamp(x - kThumb / 2, 0, travel);
    // Rounded to the nearest value: with a travel of 100, a range of 0 to 10 and an offset of 44,
    // the value is (440 + 50) / 100 = 4.
    return minimum() + (offset * (maximum() - minimum()) + travel / 2) / travel;
}

void ZSkinSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        // Other buttons keep QSlider's own handling.
        QSlider::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    setSliderDown(true);
    setValue(ValueAt(event->position().toPoint().x()));
    event->accept();
}

void ZSkinSlider::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging) {
        setValue(ValueAt(event->position().toPoint().x()));
    }
    // Moves are accepted even when not dragging, so QSlider's handler never sees them.
    event->accept();
}

void ZSkinSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        setValue(ValueAt(event->position().toPoint().x()));
        setSliderDown(false);
    }
    event->accept();
}

void ZSkinSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The track starts 4 pixels below the thumb's top, centring the 4-pixel track in the 12-pixel
    // thumb.
    const int top = (height() - kThumb) / 2 + kTrackTop;
    const QRect track(0, top, width(), kTrackHeight);
    const QRect thumb = ThumbRect();
    const QRect filled = isRightToLeft()
                             ? QRect(thumb.center().x(), top, width() - thumb.center().x(), kTrackHeight)
                             : QRect(0, top, thumb.center().x(), kTrackHeight);
    const QPixmap back = UiSkin::Pixmap("UI\\sliderH_bk.png");
    const QPixmap fore = UiSkin::Pixmap("UI\\sliderH_fore.png");
    const QPixmap knob = UiSkin::Pixmap("UI\\slider_Thumb.png");
    if (!back.isNull()) {
        painter.drawPixmap(track, back);
    } else {
        painter.fillRect(track, QColor(0x5A, 0x5A, 0x5A));
    }
    if (!fore.isNull()) {
        // The source width is in proportion to the filled share, so the foreground image is
        // cropped rather than stretched; in a right-to-left layout the crop comes from the image's
        // right end.
        const int part = fore.width() * filled.width() / std::max(1, width());
        painter.drawPixmap(filled, fore,
                           QRect(isRightToLeft() ? fore.width() - part : 0, 0, part, fore.height()));
    } else {
        painter.fillRect(filled, QColor(0xF7, 0x5D, 0x1F));
    }
    if (!knob.isNull()) {
        painter.drawPixmap(thumb, knob);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xDE, 0xDE, 0xDE));
        painter.drawEllipse(thumb);
    }
    // The focus ring sits one pixel outside the thumb.
    if (hasFocus()) {
        painter.setPen(QPen(QColor(0xF7, 0x5D, 0x1F), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(thumb.adjusted(-1, -1, 1, 1));
    }
}
