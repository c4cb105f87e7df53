// The arithmetic of pen-display calibration: where the nine targets stand on the screen and on
// the tablet, how the raw points the driver reports are read and put in order, and the affine
// least-squares fit stored as six 16.16 fixed-point coefficients.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace calib {

constexpr int kTargetCount = 9;
// The driver marks its raw pen points with this data word.
constexpr std::uint64_t kRawPointMagic = 202009012;

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

using Points = std::array<Point, kTargetCount>;
using Coefficients = std::array<std::int32_t, 6>;  // A, B, C, D, E, F

// The targets in a window of width × height, in the order they are shown (reading order on
// the screen). At 90 and 270 degrees the grid is laid out on the turned window.
Points TargetLayout(std::int32_t width, std::int32_t height, std::int32_t rotation);

// Where the targets lie in tablet units on a device of maxX × maxY, in reading order.
Points ExpectedTabletPoints(std::int32_t maxX, std::int32_t maxY);

// The measured points (as tapped) in the order of the expected points; nothing for a rotation
// other than 0, 90, 180 and 270.
std::optional<Points> OrderForRotation(const Points& measured, std::int32_t rotation);

// A raw point message: the magic data word and exactly two little-endian int32, x then y.
std::optional<Point> ReadRawPoint(std::uint64_t dwData, std::string_view bytes);

// kDegenerate: the taps do not span the screen; kScattered: they span it, but some tap lies
// too far from where the fitted map puts its target (a slip, or a tap on the wrong target).
enum class FitStatus { kOk, kDegenerate, kOutOfRange, kScattered };

struct FitResult {
    FitStatus status = FitStatus::kDegenerate;
    Coefficients coefficients{};
};

// How far the points spread along their narrowest direction: the standard deviation across
// the line that fits them best (0 for points on one line).
double NarrowestSpread(const Points& points);

// The taps span the screen when, along their narrowest direction, they spread at least this
// share of what the targets do along theirs. Honest taps spread as the targets do; taps along
// one row or at one spot spread next to nothing across it.
constexpr double kMinSpanShare = 0.25;
bool TapsSpan(const Points& measured, const Points& expected);

// The least-squares affine map from measured to expected points. Taps that do not span the
// screen (on one line, at one point, or nearly so) and coefficients that do not fit 16.16 in
// 32 bits give no coefficients.
FitResult FitCalibration(const Points& measured, const Points& expected);

// The largest distance, in screen pixels, at which a corrected tap may lie from its target in
// a window of width × height: a twentieth of the shorter side.
double ResidualBound(std::int32_t width, std::int32_t height);

// A raw point corrected by the stored coefficients, in tablet units.
void Correct(const Coefficients& k, double x, double y, double* outX, double* outY);

struct Residuals {
    std::array<double, kTargetCount> distance{};  // screen pixels, in the order shown
    double largest = 0;
};

// How far each corrected tap lands from its target, in screen pixels of a window of
// width × height: the tablet-unit error scaled by the window's pixels per tablet unit along
// the axes the rotation lines up.
Residuals TapResiduals(const Coefficients& k, const Points& measuredAsTapped, std::int32_t rotation,
                       std::int32_t maxX, std::int32_t maxY, std::int32_t width,
                       std::int32_t height);

}  // namespace calib
