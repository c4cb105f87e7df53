/*
 * Collects the nine raw driver points of one calibration run and turns them into a fit. Begin lays
 * out the targets and clears the collection, and OnRawPoint fills m_measured in tap order until
 * the ninth. Fit then orders those taps for the rotation, fits them to the expected tablet points
 * and checks each corrected tap against the residual bound.
 */
#include "display/ZCalibrationSession.h"

void ZCalibrationSession::Begin(std::int32_t width, std::int32_t height, std::int32_t rotation,
                                std::int32_t maxX, std::int32_t maxY) {
    m_width = width;
    m_height = height;
    m_rotation = rotation;
    m_maxX = maxX;
    m_maxY = maxY;
    m_targets = calib::TargetLayout(width, height, rotation);
    m_measured = {};
    m_index = 0;
}

ZCalibrationSession::Step ZCalibrationSession::OnRawPoint(std::uint64_t dwData,
                                                          std::string_view bytes) {
    // Once nine points are held, later messages change nothing until Begin or Restart resets the
    // index.
    if (m_index >= calib::kTargetCount) {
        return Step::kIgnored;
    }
    const std::optional<calib::Point> point = calib::ReadRawPoint(dwData, bytes);
    if (!point) {
        return Step::kIgnored;
    }
    m_measured[m_index++] = *point;
    return m_index == calib::kTargetCount ? Step::kComplete : Step::kCollected;
}

calib::FitResult ZCalibrationSession::Fit() const {
    calib::FitResult none;
    if (m_index != calib::kTargetCount) {
        return none;
    }
    const std::optional<calib::Points> ordered = calib::OrderForRotation(m_measured, m_rotation);
    if (!ordered) {
        return none;
    }
    calib::FitResult fit =
        calib::FitCalibration(*ordered, calib::ExpectedTabletPoints(m_maxX, m_maxY));
    // Residuals is given the taps in as-tapped order, which is what TapResiduals takes, not the
    // reordered points used for the fit.
    if (fit.status == calib::FitStatus::kOk &&
        Residuals(fit.coefficients).largest > calib::ResidualBound(m_width, m_height)) {
        fit.status = calib::FitStatus::kScattered;
        fit.coefficients = {};
    }
    return fit;
}

calib::Residuals ZCalibrationSession::Residuals(const calib::Coefficients& k) const {
    return calib::TapResiduals(k, m_measured, m_rotation, m_maxX, m_maxY, m_width, m_height);
}
