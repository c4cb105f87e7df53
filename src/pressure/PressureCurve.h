// The pen's pressure curve: a cubic Bezier from (0, 0) to (maxP, maxP) whose two inner
// control points are stored in the pen record in pressure units. These are the conversions
// between pressure units, the pixels of the curve editor and curve values.
#pragma once

#include <cstdint>

#include "settings/SettingsRecords.h"

struct CurvePoints {
    std::int32_t ctr0X = 0;
    std::int32_t ctr0Y = 0;
    std::int32_t ctr1X = 0;
    std::int32_t ctr1Y = 0;

    bool operator==(const CurvePoints&) const = default;
};

struct CurvePixel {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const CurvePixel&) const = default;
};

struct CurvePixels {
    CurvePixel pt0;
    CurvePixel pt1;

    bool operator==(const CurvePixels&) const = default;
};

// The factory curve of a pen with pressure levels 0..maxP (0.89 on the second point's input
// axis, as the driver's own default).
CurvePoints DefaultCurve(std::uint32_t maxP);
// A record whose second point is (0, 0) holds no curve.
bool HasStoredCurve(const PenRecord& record);
CurvePoints CurveOf(const PenRecord& record);
void SetCurve(PenRecord* record, const CurvePoints& curve);

// Stored points to pixels of a width x height editor (origin bottom-left, y up). Points
// outside 0..maxP are placed at the nearest edge; a maxP of 0 places both at the origin.
CurvePixels CurveToPixels(const CurvePoints& curve, std::uint32_t maxP, std::int32_t width,
                          std::int32_t height);
// Pixels of the editor back to stored points; false (and nothing set) for an empty editor.
bool PixelsToCurve(const CurvePixels& pixels, std::uint32_t maxP, std::int32_t width,
                   std::int32_t height, CurvePoints* out);

// Output of the Bezier through (0, 0), p1, p2, p3 at input x, found with Newton's method from
// t = 0.6. The number of steps is bounded and t stays in [0, 1]; when Newton does not settle
// (a flat or folded curve) the parameter is found by halving instead, so every input yields a
// value.
struct CurveFloatPoint {
    float x = 0.0F;
    float y = 0.0F;
};
float EvaluateCurve(CurveFloatPoint p1, CurveFloatPoint p2, CurveFloatPoint p3, float x);

// The driver's view: raw pressure through the stored curve, in pressure units 0..maxP.
std::uint32_t ApplyCurve(const CurvePoints& curve, std::uint32_t maxP, std::uint32_t pressure);
