// The pressure test canvas: the pointer's path, drawn while the button is held into an
// off-screen image as short Bezier segments with the current pen width (raw pressure / 800).
// The image follows the canvas's size; a resize starts a fresh, transparent one.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

#include "pressure/PressureStroke.h"

class ZPressureTestUI : public QWidget {
    Q_OBJECT

public:
    explicit ZPressureTestUI(QWidget* parent);

    // Fills the canvas with its background colour.
    void Clear();
    // A changed raw pressure sets the pen width; the same pressure again changes nothing.
    void SetPressure(std::uint32_t pressure);
    std::uint32_t LastPressure() const { return m_lastPressure; }
    double PenWidth() const { return m_penWidth; }
    const PressureStroke& Stroke() const { return m_stroke; }
    const QImage& Canvas() const { return m_canvas; }
    // Presses are dropped while this says the key function editor is shown.
    void SetKeyEditorShown(std::function<bool()> shown) { m_keyEditorShown = std::move(shown); }

signals:
    // A stroke began (true) or ended (false).
    void StrokeChanged(bool drawing);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void DrawSegment(const StrokeSegment& segment);

    QImage m_canvas;
    PressureStroke m_stroke;
    std::uint32_t m_lastPressure = 0;
    double m_penWidth = 1.0;
    std::function<bool()> m_keyEditorShown;
};
