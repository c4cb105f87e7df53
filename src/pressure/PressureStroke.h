// A stroke of the pressure test canvas: the points of the pointer's path and which of them
// make a segment. Each point from the fifth on yields one cubic Bezier segment through the
// four points before it, so the drawn line follows the path smoothly one move behind. It
// also keeps the highest pressure of the stroke for the page's peak mark.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>

struct StrokePoint {
    float x = 0.0F;
    float y = 0.0F;

    bool operator==(const StrokePoint&) const = default;
};

using StrokeSegment = std::array<StrokePoint, 4>;  // start, two control points, end

class PressureStroke {
public:
    // A press inside the canvas starts a stroke (true), unless the key function editor is shown.
    bool Press(bool inside, bool keyEditorShown);
    // A move inside the canvas, relative to its top-left corner: the segment to draw, if any.
    // A move without the button held forgets the last stroke's points.
    std::optional<StrokeSegment> Move(float x, float y);
    void Release() { m_drawing = false; }

    // Raw pressure while the stroke runs; the peak stays after the release until the next press.
    void NotePressure(std::uint32_t pressure);
    std::uint32_t Peak() const { return m_peak; }

    bool Drawing() const { return m_drawing; }
    std::size_t PointCount() const { return m_points.size(); }

private:
    bool m_drawing = false;
    std::deque<StrokePoint> m_points;
    std::uint32_t m_peak = 0;
};
