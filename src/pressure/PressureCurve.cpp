/*
 * Converts the pressure curve between stored pressure units, editor pixels and curve output. Each
 * axis of the Bezier becomes a cubic polynomial through Coefficients. EvaluateCurve uses SolveT to
 * find the parameter t at which the input axis reaches x, then returns the output axis at that t.
 * ApplyCurve clamps the stored points into 0..maxP and evaluates with the end point fixed at
 * (maxP, maxP).
 */
#include "pressure/PressureCurve.h"

#include <algorithm>
#include <cmath>

namespace {

// Newton stops once the input axis is within this many units of x, well under one pressure unit or
// one pixel.
constexpr float kTolerance = 0.005F;
constexpr int kNewtonSteps = 32;
// 48 halvings shrink [0, 1] to a width of 2^-48, below float resolution.
constexpr int kHalvingSteps = 48;

// Widening to 64 bits keeps a maxP above the int32 range from wrapping negative. The result lies
// between 0 and the value, so it fits int32.
std::int32_t Clamp(std::int32_t value, std::uint32_t maxP) {
    const auto top = static_cast<std::int64_t>(maxP);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, top));
}

// Example: maxP 1000, value 500 and extent 200 give 0.5 * 200 = 100. The result is truncated.
std::int32_t ToPixel(std::int32_t value, std::uint32_t maxP, std::int32_t extent) {
    const float share = static_cast<float>(Clamp(value, maxP)) / static_cast<float>(maxP);
    return static_cast<std::int32_t>(share * static_cast<float>(extent));
}

// Truncates: with 1000 units over 200 pixels (5 per pixel), pixel 100 gives 500.
std::int32_t ToUnits(std::int32_t pixel, float unitsPerPixel) {
    return static_cast<std::int32_t>(static_cast<float>(pixel) * unitsPerPixel);
}

struct Cubic {
    float a;
    float b;
    float c;
    float d;
    float At(float t) const { return ((a * t + b) * t + c) * t + d; }
    float Slope(float t) const { return (3.0F * a * t + 2.0F * b) * t + c; }
};

// Power-basis form of one axis, so At(t) equals (1-t)^3 v0 + 3(1-t)^2 t v1 + 3(1-t) t^2 v2 + t^3
// v3.
Cubic Coefficients(float v0, float v1, float v2, float v3) {
    return {3.0F * (v1 - v2) + (v3 - v0), 3.0F * v0 - 6.0F * v1 + 3.0F * v2, 3.0F * (v1 - v0), v0};
}

// The parameter at which the curve's input axis reaches x.
float SolveT(const Cubic& bx, float x) {
    // Newton steps that leave [0, 1] are clamped back. A zero or non-finite slope ends Newton and
    // falls through to halving.
    float t = 0.6F;
    for (int step = 0; step < kNewtonSteps; ++step) {
        const float miss = bx.At(t) - x;
        if (std::fabs(miss) <= kTolerance) {
            return t;
        }
        const float slope = bx.Slope(t);
        if (slope == 0.0F || !std::isfinite(slope)) {
            break;
        }
        t = std::clamp(t - miss / slope, 0.0F, 1.0F);
    }
    // The input axis of a curve whose points are in order never falls, so halving finds
    // the crossing; for points out of order it still ends at a t in [0, 1].
    float low = 0.0F;
    float high = 1.0F;
    // rising tells which half keeps the crossing; for an axis that falls overall, the comparison
    // is inverted.
    const bool rising = bx.At(1.0F) >= bx.At(0.0F);
    for (int step = 0; step < kHalvingSteps; ++step) {
        const float mid = (low + high) / 2.0F;
        if ((bx.At(mid) < x) == rising) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return (low + high) / 2.0F;
}

}  // namespace

// Example: maxP 2047 gives (204, 204, 1821, 1842), each truncated. A maxP of 1 gives all zeros.
CurvePoints DefaultCurve(std::uint32_t maxP) {
    const double p = static_cast<double>(maxP);
    return {static_cast<std::int32_t>(p * 0.1), static_cast<std::int32_t>(p * 0.1),
            static_cast<std::int32_t>(p * 0.89), static_cast<std::int32_t>(p * 0.9)};
}

bool HasStoredCurve(const PenRecord& record) {
    // Only the second point is checked, so a curve whose first point is (0, 0) still counts as
    // stored.
    return record.ctr1X != 0 || record.ctr1Y != 0;
}

CurvePoints CurveOf(const PenRecord& record) {
    return {record.ctr0X, record.ctr0Y, record.ctr1X, record.ctr1Y};
}

void SetCurve(PenRecord* record, const CurvePoints& curve) {
    record->ctr0X = curve.ctr0X;
    record->ctr0Y = curve.ctr0Y;
    record->ctr1X = curve.ctr1X;
    record->ctr1Y = curve.ctr1Y;
}

CurvePixels CurveToPixels(const CurvePoints& curve, std::uint32_t maxP, std::int32_t width,
                          std::int32_t height) {
    // Keeps ToPixel from dividing by zero.
    if (maxP == 0) {
        return {};
    }
    return {{ToPixel(curve.ctr0X, maxP, width), ToPixel(curve.ctr0Y, maxP, height)},
            {ToPixel(curve.ctr1X, maxP, width), ToPixel(curve.ctr1Y, maxP, height)}};
}

bool PixelsToCurve(const CurvePixels& pixels, std::uint32_t maxP, std::int32_t width,
                   std::int32_t height, CurvePoints* out) {
    // The divisions need a positive size. A maxP of 0 gives 0 units per pixel, so every point
    // becomes 0.
    if (width <= 0 || height <= 0) {
        return false;
    }
    const float perX = static_cast<float>(maxP) / static_cast<float>(width);
    const float perY = static_cast<float>(maxP) / static_cast<float>(height);
    *out = {ToUnits(pixels.pt0.x, perX), ToUnits(pixels.pt0.y, perY), ToUnits(pixels.pt1.x, perX),
            ToUnits(pixels.pt1.y, perY)};
    return true;
}

float EvaluateCurve(CurveFloatPoint p1, CurveFloatPoint p2, CurveFloatPoint p3, float x) {
    // The curve starts at (0, 0), so x = 0 returns 0 without solving.
    if (x == 0.0F) {
        return 0.0F;
    }
    const Cubic bx = Coefficients(0.0F, p1.x, p2.x, p3.x);
    const Cubic by = Coefficients(0.0F, p1.y, p2.y, p3.y);
    return by.At(SolveT(bx, x));
}

std::uint32_t ApplyCurve(const CurvePoints& curve, std::uint32_t maxP, std::uint32_t pressure) {
    if (maxP == 0) {
        return 0;
    }
    const auto top = static_cast<float>(maxP);
    const auto point = [maxP](std::int32_t x, std::int32_t y) {
        return CurveFloatPoint{static_cast<float>(Clamp(x, maxP)),
                               static_cast<float>(Clamp(y, maxP))};
    };
    // The input is capped at maxP, and the end point is (maxP, maxP), so a pressure of maxP solves
    // to t near 1 and an output near maxP.
    const float y = EvaluateCurve(point(curve.ctr0X, curve.ctr0Y), point(curve.ctr1X, curve.ctr1Y),
                                  {top, top}, static_cast<float>(std::min(pressure, maxP)));
    // Rounded to the nearest unit and held in 0..maxP.
    return static_cast<std::uint32_t>(std::clamp(std::lround(y), 0L, static_cast<long>(maxP)));
}
