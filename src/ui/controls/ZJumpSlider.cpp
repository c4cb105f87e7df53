/*
 * Moves the value to the pressed point of the track before the slider handles the press itself, so
 * the press lands on the thumb and turns into a drag.
 */
#include "ui/controls/ZJumpSlider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

ZJumpSlider::ZJumpSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void ZJumpSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect handle =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        const QPoint at = event->position().toPoint();
        if (!handle.contains(at)) {
            const QRect groove =
                style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
            // The thumb's centre travels the groove less one thumb width, and taking half a thumb
            // off the click puts the centre under the pointer. For example, a groove from 0, 220
            // wide, with a 20-pixel thumb: a click at 110 gives position 100 of 200, the middle
            // value.
            const int span = groove.width() - handle.width();
            const int pos = at.x() - groove.x() - handle.width() / 2;
            setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), pos, span,
                                                     option.upsideDown));
        }
    }
    // The thumb now lies under the pointer: the slider's own press starts a drag from there.
    QSlider::mousePressEvent(event);
}
