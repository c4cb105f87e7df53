/*
 * Implements the curve editor's press, drag, keyboard nudge and release. Points are stored y up
 * while input arrives y down, so each check converts with m_height - y. Press picks a point, and
 * Move applies the clamps and keeps the first point left of the second. Nudge runs Move as a
 * one-step drag, and Release ends the drag and hands back the points to store. CurveHeights and
 * CurvePointAt evaluate the same Bezier over the editor's pixels for painting.
 */
#include "pressure/PressureCurveEditor.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A half-open square 2 * kMargin wide, centred on the point. With kMargin 5 and a point at (50,
// 100), x 45..54 and y 95..104 hit.
bool Near(std::int32_t x, std::int32_t y, std::int32_t px, std::int32_t py) {
    const int margin = PressureCurveEditor::kMargin;
    return x >= px - margin && x < px + margin && y >= py - margin && y < py + margin;
}

CurveFloatPoint ToFloat(const CurvePixel& p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

}  // namespace

void PressureCurveEditor::SetSize(std::int32_t width, std::int32_t height) {
    // Negative sizes become 0, which makes Contains reject every point and Move refuse.
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
}

bool PressureCurveEditor::Contains(std::int32_t x, std::int32_t y) const {
    return x >= 0 && x < m_width && y >= 0 && y < m_height;
}

bool PressureCurveEditor::Press(std::int32_t x, std::int32_t y, bool keyEditorShown) {
    if (keyEditorShown || !Contains(x, y)) {
        return false;
    }
    m_dragging = true;
    // The second point is tested first, so it wins where both squares overlap.
    if (Near(x, y, m_points.pt1.x, m_height - m_points.pt1.y)) {
        m_selected = 1;
    } else if (Near(x, y, m_points.pt0.x, m_height - m_points.pt0.y)) {
        m_selected = 0;
    } else {
        // A press away from both points still starts a drag, but Move changes nothing and Release
        // reports nothing.
        m_selected = -1;
    }
    return true;
}

bool PressureCurveEditor::Move(std::int32_t x, std::int32_t y) {
    if (!m_dragging || m_width == 0 || m_height == 0) {
        return false;
    }
    // Held to the editor's pixels first; the margins below then narrow the range for the held
    // point.
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    const int margin = kMargin;
    if (m_selected == 1) {
        if (x + margin > m_width) x = m_width - margin;
        if (x - margin < 0) x = margin;
        if (y + margin > m_height) y = m_height - margin;
        if (y - margin < 0) y = margin;
        // Keeping x at or right of the first point keeps the input axis from falling, which SolveT
        // needs for a single crossing.
        m_points.pt1 = {std::max(x, m_points.pt0.x), m_height - y};
        return true;
    }
    if (m_selected == 0) {
        // The first point may reach the left edge and the full height: the driver's curve
        // may start steep.
        if (x + margin > m_width) x = m_width - margin;
        m_points.pt0 = {std::min(x, m_points.pt1.x), m_height - y};
        return true;
    }
    return false;
}

bool PressureCurveEditor::Nudge(int point, std::int32_t dx, std::int32_t dy) {
    if (m_dragging || (point != 0 && point != 1) || (dx == 0 && dy == 0)) {
        return false;
    }
    const CurvePixel from = point == 1 ? m_points.pt1 : m_points.pt0;
    m_dragging = true;
    m_selected = point;
    // The y-up target is turned into editor coordinates for Move. With height 200, pt0 (50, 40)
    // and dy 1, the call is Move(50, 159), so pt0.y becomes 41.
    Move(from.x + dx, m_height - (from.y + dy));
    m_dragging = false;
    m_selected = -1;
    const CurvePixel to = point == 1 ? m_points.pt1 : m_points.pt0;
    // A step blocked by a clamp or by the order rule reports false.
    return to.x != from.x || to.y != from.y;
}

std::optional<CurvePixels> PressureCurveEditor::Release() {
    // Only a drag that held a point reports. A drag over empty space, or no drag at all, gives
    // nullopt.
    const bool held = m_dragging && m_selected >= 0;
    m_dragging = false;
    m_selected = -1;
    if (!held) {
        return std::nullopt;
    }
    return m_points;
}

std::vector<std::int32_t> CurveHeights(const CurvePixels& points, std::int32_t width,
                                       std::int32_t height) {
    std::vector<std::int32_t> heights;
    // Width 0 still yields one height, the one at x 0.
    if (width < 0) {
        return heights;
    }
    heights.reserve(static_cast<std::size_t>(width) + 1);
    const CurveFloatPoint end{static_cast<float>(width), static_cast<float>(height)};
    // width + 1 samples, so both ends, x 0 and x width, are included.
    for (std::int32_t x = 0; x <= width; ++x) {
        heights.push_back(static_cast<std::int32_t>(
            EvaluateCurve(ToFloat(points.pt0), ToFloat(points.pt1), end, static_cast<float>(x))));
    }
    return heights;
}

CurvePixel CurvePointAt(const CurvePixels& points, std::int32_t width, std::int32_t height,
                        std::uint32_t maxP, std::uint32_t pressure) {
    if (maxP == 0) {
        return {};
    }
    // Pressure above maxP lands at the right edge. Example: maxP 1000, pressure 250 and width 200
    // give x 50.
    const float share = static_cast<float>(std::min(pressure, maxP)) / static_cast<float>(maxP);
    const float x = share * static_cast<float>(width);
    const CurveFloatPoint end{static_cast<float>(width), static_cast<float>(height)};
    const float y = EvaluateCurve(ToFloat(points.pt0), ToFloat(points.pt1), end, x);
    // y is truncated and held in 0..height.
    return {static_cast<std::int32_t>(x), std::clamp(static_cast<std::int32_t>(y), 0, height)};
}
