// One run of the nine-target calibration: the targets of the window, the raw points collected
// so far and, after the ninth, the fit. The dialog shows it; the driver's raw points feed it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "display/ScreenCalibration.h"

class ZCalibrationSession {
public:
    enum class Step { kIgnored, kCollected, kComplete };

    // Lays out the targets of a window of width × height for the rotation and starts at the
    // first target.
    void Begin(std::int32_t width, std::int32_t height, std::int32_t rotation, std::int32_t maxX,
               std::int32_t maxY);
    void Restart() { m_index = 0; }

    // A raw point message of the driver. Messages of the wrong kind or size, and points after
    // the ninth, are ignored.
    Step OnRawPoint(std::uint64_t dwData, std::string_view bytes);

    // The fit of the nine points (only after the ninth); refused as scattered when a corrected
    // tap lies farther than calib::ResidualBound from its target.
    calib::FitResult Fit() const;
    calib::Residuals Residuals(const calib::Coefficients& k) const;

    int Index() const { return m_index; }
    const calib::Points& Targets() const { return m_targets; }
    const calib::Points& Measured() const { return m_measured; }
    std::int32_t Rotation() const { return m_rotation; }

private:
    calib::Points m_targets{};
    calib::Points m_measured{};
    int m_index = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_rotation = 0;
    std::int32_t m_maxX = 0;
    std::int32_t m_maxY = 0;
};
