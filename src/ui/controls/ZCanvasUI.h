// A control painted by a callback; without one it paints nothing of its own.
#pragma once

#include <QWidget>

#include <functional>

class ZCanvasUI : public QWidget {
    Q_OBJECT

public:
    using PaintCallback = std::function<void(QPainter& painter, const QRect& area)>;

    explicit ZCanvasUI(QWidget* parent = nullptr);
    void SetPaintCallback(PaintCallback callback);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaintCallback m_paint;
};
