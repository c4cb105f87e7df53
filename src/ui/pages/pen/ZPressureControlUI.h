// The curve editor of the pressure page: an 8 x 8 grid, the pressure curve and its two
// control points, dragged with the mouse. The drag rules live in PressureCurveEditor; this
// view paints, forwards the mouse and posts "PressureControlPointChanged" when a drag ends.
// From the keyboard the arrow keys move the chosen point (Shift: ten pixels), Tab goes from
// the first point to the second and on, and the points are posted once the keys are released.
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
    int KeyPoint() const { return m_keyPoint; }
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
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void PaintGrid(class QPainter& painter, const QRect& inner) const;
    void PaintCurve(QPainter& painter, const QRect& inner) const;
    void PaintPoint(QPainter& painter, const CurvePixel& point, QRgb colour) const;
    void PaintLiveDot(QPainter& painter, const QRect& inner) const;
    void PostPoints(const CurvePixels& points);
    void StoreKeyMoves();

    PressureCurveEditor m_editor;
    std::function<bool()> m_keyEditorShown;
    std::uint32_t m_livePressure = 0;
    std::uint32_t m_liveMaxP = 0;
    int m_keyPoint = 0;         // the point the arrow keys move
    bool m_keyMoved = false;    // moved by keys since the last store
};
