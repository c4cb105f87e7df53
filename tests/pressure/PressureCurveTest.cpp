#include <gtest/gtest.h>

#include <cmath>

#include "pressure/PressureCurve.h"

namespace {

TEST(PressureCurve, DefaultCurveTruncatesWithTheDriversFactors) {
    struct Case {
        std::uint32_t maxP;
        CurvePoints expected;
    };
    const Case cases[] = {
        {8191, {819, 819, 7289, 7371}},
        {2047, {204, 204, 1821, 1842}},
        {16383, {1638, 1638, 14580, 14744}},
        {2, {0, 0, 1, 1}},
        {1, {0, 0, 0, 0}},
        {0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DefaultCurve(c.maxP), c.expected) << c.maxP;
    }
}

TEST(PressureCurve, StoredPointsToEditorPixels) {
    struct Case {
        CurvePoints curve;
        std::uint32_t maxP;
        CurvePixels expected;
    };
    const Case cases[] = {
        {{819, 819, 7289, 7371}, 8191, {{19, 19}, {177, 179}}},
        {{0, 0, 8191, 8191}, 8191, {{0, 0}, {200, 200}}},
        // Stored outside 0..maxP: drawn at the edge.
        {{-40, 9000, 90000, -1}, 8191, {{0, 200}, {200, 0}}},
        {{819, 819, 7289, 7371}, 0, {{0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CurveToPixels(c.curve, c.maxP, 200, 200), c.expected) << c.curve.ctr0X;
    }
}

TEST(PressureCurve, EditorPixelsToStoredPointsInSinglePrecision) {
    CurvePoints out;
    ASSERT_TRUE(PixelsToCurve({{19, 19}, {177, 179}}, 8191, 200, 200, &out));
    // 8191 / 200 = 40.955 per pixel, truncated after the product.
    EXPECT_EQ(out, (CurvePoints{778, 778, 7249, 7330}));
    ASSERT_TRUE(PixelsToCurve({{0, 200}, {200, 200}}, 8191, 200, 200, &out));
    EXPECT_EQ(out, (CurvePoints{0, 8191, 8191, 8191}));
    EXPECT_FALSE(PixelsToCurve({{1, 1}, {2, 2}}, 8191, 0, 200, &out));
}

TEST(PressureCurve, EvaluationEndsAndKeepsTheEnds) {
    const CurveFloatPoint end{200.0F, 200.0F};
    struct Case {
        CurveFloatPoint p1;
        CurveFloatPoint p2;
        bool flatEnd;  // the input axis is flat before the end: x = W is met early
    };
    // The default, a straight line, and curves Newton alone does not settle on: both inner
    // points at the start (a flat start), at the end, and in reverse order.
    const Case cases[] = {
        {{19, 19}, {177, 179}, false}, {{0, 0}, {200, 200}, false}, {{0, 200}, {0, 200}, false},
        {{200, 0}, {200, 0}, true},    {{195, 5}, {5, 195}, false}, {{0, 0}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EvaluateCurve(c.p1, c.p2, end, 0.0F), 0.0F);
        if (!c.flatEnd) {
            EXPECT_NEAR(EvaluateCurve(c.p1, c.p2, end, 200.0F), 200.0F, 1.0F)
                << c.p1.x << "," << c.p2.x;
        }
        for (float x = 1.0F; x < 200.0F; x += 7.0F) {
            const float y = EvaluateCurve(c.p1, c.p2, end, x);
            EXPECT_TRUE(std::isfinite(y));
            EXPECT_GE(y, -0.5F);
            EXPECT_LE(y, 200.5F);
        }
    }
    // The straight line maps every input onto itself.
    EXPECT_NEAR(EvaluateCurve({0, 0}, {200, 200}, end, 57.0F), 57.0F, 0.05F);
}

TEST(PressureCurve, ApplyCurveFollowsTheStoredPoints) {
    const CurvePoints linear{0, 0, 8191, 8191};
    EXPECT_EQ(ApplyCurve(linear, 8191, 0), 0U);
    EXPECT_NEAR(ApplyCurve(linear, 8191, 4000), 4000U, 1U);
    EXPECT_EQ(ApplyCurve(linear, 8191, 9000), 8191U);  // above the device's range
    // A soft curve gives more than the input in the middle.
    EXPECT_GT(ApplyCurve({0, 4000, 4000, 8191}, 8191, 2000), 2000U);
    EXPECT_EQ(ApplyCurve(linear, 0, 100), 0U);
}

TEST(PressureCurve, StoredCurveIsTheSecondPoint) {
    PenRecord record;
    EXPECT_FALSE(HasStoredCurve(record));
    record.ctr0X = 100;
    EXPECT_FALSE(HasStoredCurve(record));
    record.ctr1Y = 1;
    EXPECT_TRUE(HasStoredCurve(record));
}

}  // namespace
