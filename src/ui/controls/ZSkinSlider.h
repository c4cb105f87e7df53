// A horizontal slider drawn from skin images: the track ("UI\sliderH_bk.png") and its filled
// part ("UI\sliderH_fore.png") 4 pixels high across the middle, and a 12 x 12 thumb
// ("UI\slider_Thumb.png"). Without the images it draws plain shapes in the same places.
#pragma once

#include <QSlider>

class ZSkinSlider : public QSlider {
    Q_OBJECT

public:
    explicit ZSkinSlider(QWidget* parent);

    // The thumb's rectangle at the current value.
    QRect ThumbRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int ValueAt(int x) const;
    bool m_dragging = false;
};
