/*
 * Follows a test-canvas stroke. Press starts it and resets the peak, Move queues points and
 * returns a segment once a fifth point arrives, and NotePressure raises the peak only while
 * drawing.
 */
#include "pressure/PressureStroke.h"

#include <algorithm>

bool PressureStroke::Press(bool inside, bool keyEditorShown) {
    if (keyEditorShown || !inside) {
        return false;
    }
    m_drawing = true;
    m_peak = 0;
    return true;
}

std::optional<StrokeSegment> PressureStroke::Move(float x, float y) {
    if (!m_drawing) {
        m_points.clear();
        return std::nullopt;
    }
    m_points.push_back({x, y});
    // On the fifth point the oldest four form the segment and the oldest is dropped, so four
    // points stay queued between moves.
    if (m_points.size() <= 4) {
        return std::nullopt;
    }
    const StrokeSegment segment{m_points[0], m_points[1], m_points[2], m_points[3]};
    m_points.pop_front();
    return segment;
}

void PressureStroke::NotePressure(std::uint32_t pressure) {
    if (m_drawing) {
        m_peak = std::max(m_peak, pressure);
    }
}
