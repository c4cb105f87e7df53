// The state and drag rules of the curve editor: the two control points in pixels (origin at
// the editor's bottom-left corner, y up), which point is held, and where a drag may take it.
// Coordinates given to it are the editor's own, (0, 0) at its top-left corner. The view paints
// and forwards the mouse; the page stores what a finished drag reports.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pressure/PressureCurve.h"

class PressureCurveEditor {
public:
    // Margin that keeps the second point (and the first on the right) off the edges.
    static constexpr int kMargin = 5;

    void SetSize(std::int32_t width, std::int32_t height);
    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    void SetPoints(const CurvePixels& points) { m_points = points; }
    const CurvePixels& Points() const { return m_points; }

    // A press inside the editor starts a drag (true: the view grabs the mouse) and picks the
    // point under it, the second point first: 1, 0 or -1 for none. Ignored while the key
    // function editor is shown.
    bool Press(std::int32_t x, std::int32_t y, bool keyEditorShown);
    // True when a point moved. While a drag runs the position is held inside the editor, as
    // the cursor is confined to it.
    bool Move(std::int32_t x, std::int32_t y);
    // Ends the drag; the points to store when a point was held, also when it did not move.
    std::optional<CurvePixels> Release();

    // The keyboard's drag: point 0 or 1 moves by (dx, dy) pixels, y up, under the drag rules.
    // True when it moved; the caller stores the points once the keys are released, as a drag
    // is stored at its release.
    bool Nudge(int point, std::int32_t dx, std::int32_t dy);

    bool Dragging() const { return m_dragging; }
    int Selected() const { return m_selected; }
    bool Contains(std::int32_t x, std::int32_t y) const;

private:
    std::int32_t m_width = 200;
    std::int32_t m_height = 200;
    CurvePixels m_points;
    bool m_dragging = false;
    int m_selected = -1;
};

// Heights of the curve through (0, 0), pt0, pt1, (width, height) at x = 0 .. width, truncated.
std::vector<std::int32_t> CurveHeights(const CurvePixels& points, std::int32_t width,
                                       std::int32_t height);
// Where raw pressure p lands on that curve: x = p / maxP of the width, y its height.
CurvePixel CurvePointAt(const CurvePixels& points, std::int32_t width, std::int32_t height,
                        std::uint32_t maxP, std::uint32_t pressure);
