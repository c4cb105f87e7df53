#include "display/ScreenCalibration.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace calib {

namespace {

// Both constants lie just below 7.2 and 6.2, so a height that divides evenly rounds down to the
// value the driver expects.
constexpr double kRowDivisor = 7.199999999999999;
constexpr double kLastRowFactor = 6.199999999999999;

std::array<std::int32_t, 3> Columns(std::int32_t w) {
    return {w / 12, w / 2, 11 * w / 12};
}

std::array<std::int32_t, 3> Rows(std::int32_t h) {
    return {static_cast<std::int32_t>(h / kRowDivisor), h / 2,
            static_cast<std::int32_t>(h * kLastRowFactor / kRowDivisor)};
}

constexpr std::array<std::array<int, kTargetCount>, 4> kOrders = {{
    {0, 1, 2, 3, 4, 5, 6, 7, 8},
    {2, 5, 8, 1, 4, 7, 0, 3, 6},
    {8, 7, 6, 5, 4, 3, 2, 1, 0},
    {6, 3, 0, 7, 4, 1, 8, 5, 2},
}};

int OrderIndex(std::int32_t rotation) {
    switch (rotation) {
        case 0:
            return 0;
        case 90:
            return 1;
        case 180:
            return 2;
        case 270:
            return 3;
        default:
            return -1;
    }
}

}  // namespace

Points TargetLayout(std::int32_t width, std::int32_t height, std::int32_t rotation) {
    const bool turned = rotation == 90 || rotation == 270;
    const std::array<std::int32_t, 3> gx = Columns(turned ? height : width);
    const std::array<std::int32_t, 3> gy = Rows(turned ? width : height);
    Points out;
    for (int k = 0; k < kTargetCount; ++k) {
        const int r = k / 3;
        const int c = k % 3;
        out[k] = turned ? Point{width - gy[2 - c], gx[r]} : Point{gx[c], gy[r]};
    }
    return out;
}

Points ExpectedTabletPoints(std::int32_t maxX, std::int32_t maxY) {
    const std::array<std::int32_t, 3> gx = Columns(maxX);
    const std::array<std::int32_t, 3> gy = Rows(maxY);
    Points out;
    for (int k = 0; k < kTargetCount; ++k) {
        out[k] = {gx[k % 3], gy[k / 3]};
    }
    return out;
}

std::optional<Points> OrderForRotation(const Points& measured, std::int32_t rotation) {
    const int which = OrderIndex(rotation);
    if (which < 0) {
        return std::nullopt;
    }
    Points out;
    for (int k = 0; k < kTargetCount; ++k) {
        out[k] = measured[kOrders[which][k]];
    }
    return out;
}

std::optional<Point> ReadRawPoint(std::uint64_t dwData, std::string_view bytes) {
    if (dwData != kRawPointMagic || bytes.size() != 8) {
        return std::nullopt;
    }
    const auto le32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) {
            v = (v << 8) | static_cast<std::uint8_t>(bytes[at + i]);
        }
        std::int32_t s = 0;
        std::memcpy(&s, &v, sizeof s);
        return s;
    };
    return Point{le32(0), le32(4)};
}

double NarrowestSpread(const Points& points) {
    double mx = 0;
    double my = 0;
    for (const Point& p : points) {
        mx += p.x;
        my += p.y;
    }
    mx /= kTargetCount;
    my /= kTargetCount;
    double cxx = 0;
    double cyy = 0;
    double cxy = 0;
    for (const Point& p : points) {
        const double dx = p.x - mx;
        const double dy = p.y - my;
        cxx += dx * dx;
        cyy += dy * dy;
        cxy += dx * dy;
    }
    cxx /= kTargetCount;
    cyy /= kTargetCount;
    cxy /= kTargetCount;
    // The smaller eigenvalue of the covariance: the variance across the best line.
    const double half = (cxx - cyy) / 2;
    const double smaller = (cxx + cyy) / 2 - std::sqrt(half * half + cxy * cxy);
    return std::sqrt(std::max(0.0, smaller));
}

bool TapsSpan(const Points& measured, const Points& expected) {
    const double wanted = NarrowestSpread(expected);
    return wanted > 0 && NarrowestSpread(measured) >= kMinSpanShare * wanted;
}

double ResidualBound(std::int32_t width, std::int32_t height) {
    return std::min(width, height) / 20.0;
}

FitResult FitCalibration(const Points& m, const Points& e) {
    double sx = 0, sy = 0, sX = 0, sY = 0, sxx = 0, syy = 0, sxy = 0;
    double sXx = 0, sXy = 0, sYx = 0, sYy = 0;
    for (int k = 0; k < kTargetCount; ++k) {
        const double x = m[k].x, y = m[k].y, X = e[k].x, Y = e[k].y;
        sx += x, sy += y, sX += X, sY += Y;
        sxx += x * x, syy += y * y, sxy += x * y;
        sXx += X * x, sXy += X * y, sYx += Y * x, sYy += Y * y;
    }
    FitResult out;
    // Nearly singular sets pass the exact test below and give a map that squeezes the screen
    // onto a line; they are refused here, before any arithmetic on them.
    if (!TapsSpan(m, e)) {
        return out;
    }
    // The normal equations are divided by Sx and Sy: taps all on an axis leave nothing to fit.
    if (sx == 0 || sy == 0) {
        return out;
    }
    const double n = kTargetCount;
    const double a11 = sxx / sx - sx / n;
    const double a12 = sxy / sx - sy / n;
    const double a21 = sxy / sy - sx / n;
    const double a22 = syy / sy - sy / n;
    const double det = a11 * a22 - a21 * a12;
    // Taps on one line or at one point make the two products cancel; what is left is rounding.
    const double scale = std::fabs(a11 * a22) + std::fabs(a21 * a12);
    if (!std::isfinite(det) || std::fabs(det) <= scale * 1e-9) {
        return out;
    }
    const auto solve = [&](double sTx, double sTy, double sT, double* p, double* q, double* r) {
        const double bx = sTx / sx - sT / n;
        const double by = sTy / sy - sT / n;
        *p = (bx * a22 - by * a12) / det;
        *q = (by * a11 - bx * a21) / det;
        *r = ((sxx / sx * sT / n - sTx / sx * sx / n) * syy / sy +
              (sTy / sy * sx / n - sxy / sy * sT / n) * sxy / sx +
              (sTx / sx * sxy / sy - sTy / sy * sxx / sx) * sy / n) /
             det;
    };
    std::array<double, 6> v{};
    solve(sXx, sXy, sX, &v[0], &v[1], &v[2]);
    solve(sYx, sYy, sY, &v[3], &v[4], &v[5]);
    for (int i = 0; i < 6; ++i) {
        // Truncated toward zero; a value that is whole but for rounding noise of the sums (an
        // exact offset comes out as 6553599.9999...) keeps its whole value.
        const double scaled = v[i] * 65536.0;
        const double nearest = std::round(scaled);
        const double fixed = std::fabs(scaled - nearest) < 1e-4 ? nearest : std::trunc(scaled);
        if (!std::isfinite(fixed) || fixed < std::numeric_limits<std::int32_t>::min() ||
            fixed > std::numeric_limits<std::int32_t>::max()) {
            out.status = FitStatus::kOutOfRange;
            return out;
        }
        out.coefficients[i] = static_cast<std::int32_t>(fixed);
    }
    out.status = FitStatus::kOk;
    return out;
}

void Correct(const Coefficients& k, double x, double y, double* outX, double* outY) {
    *outX = (k[0] * x + k[1] * y + k[2]) / 65536.0;
    *outY = (k[3] * x + k[4] * y + k[5]) / 65536.0;
}

Residuals TapResiduals(const Coefficients& k, const Points& tapped, std::int32_t rotation,
                       std::int32_t maxX, std::int32_t maxY, std::int32_t width,
                       std::int32_t height) {
    Residuals out;
    const int which = OrderIndex(rotation);
    if (which < 0 || maxX <= 0 || maxY <= 0) {
        return out;
    }
    const Points expected = ExpectedTabletPoints(maxX, maxY);
    const bool turned = rotation == 90 || rotation == 270;
    // Screen pixels per tablet unit along the tablet's x and y axes.
    const double perX = static_cast<double>(turned ? height : width) / maxX;
    const double perY = static_cast<double>(turned ? width : height) / maxY;
    for (int i = 0; i < kTargetCount; ++i) {
        // Expected point i was measured as tap kOrders[which][i].
        const int tap = kOrders[which][i];
        double cx = 0;
        double cy = 0;
        Correct(k, tapped[tap].x, tapped[tap].y, &cx, &cy);
        const double d = std::hypot((cx - expected[i].x) * perX, (cy - expected[i].y) * perY);
        out.distance[tap] = d;
        out.largest = std::max(out.largest, d);
    }
    return out;
}

}  // namespace calib
