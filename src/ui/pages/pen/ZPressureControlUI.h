// The curve editor of the pressure page: an 8 x 8 grid, the pressure curve and its two
// control points, dragged with the mouse. The drag rules live in PressureCurveEditor; this
// view paints, forwards the mouse and posts "PressureControlPointChanged" when a drag ends.
// While the pen is down it also marks the live pressure as a dot on the curve.
#pragma once

#include <QWidget>

#include <functional>

#include "pressure/PressureCurveEditor.h"

class ZPressureControlUI : public QWidget {
    Q_OBJECT

public:
    explicit ZPressureControlUI(QWidget* parent);

    // Places the stored points (pressure units of a pen with levels 0..maxP).
    void SetPoints(const CurvePoints& curve, std::uint32_t maxP);
    const PressureCurveEditor& Editor() const { return m_editor; }
    // Presses are dropped while this says the key function editor is shown.
    void SetKeyEditorShown(std::function<bool()> shown) { m_keyEditorShown = std::move(shown); }
    // The live pressure dot; a pressure of 0 hides it.
    void ShowLivePressure(std::uint32_t pressure, std::uint32_t maxP);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void PaintGrid(class QPainter& painter, const QRect& inner) const;
    void PaintCurve(QPainter& painter, const QRect& inner) const;
    void PaintPoint(QPainter& painter, const CurvePixel& point, QRgb colour) const;
    void PaintLiveDot(QPainter& painter, const QRect& inner) const;

    PressureCurveEditor m_editor;
    std::function<bool()> m_keyEditorShown;
    std::uint32_t m_livePressure = 0;
    std::uint32_t m_liveMaxP = 0;
};
