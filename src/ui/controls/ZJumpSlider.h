// A horizontal slider drawn by the style sheet whose track takes the thumb to the point
// pressed, as users expect of a level control, instead of stepping a page towards it; the
// press then drags on from there.
#pragma once

#include <QSlider>

class ZJumpSlider : public QSlider {
    Q_OBJECT

public:
    explicit ZJumpSlider(QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
