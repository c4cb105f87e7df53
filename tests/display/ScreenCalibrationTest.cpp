/*
 * Tests nine-point screen calibration: where targets are drawn, how raw tablet points are read,
 * how a correction map is fitted from taps against expected points, and how a session collects
 * taps and judges the fit. A session runs as Begin, then one OnRawPoint per tap in the order
 * shown, then Fit and Residuals. The tests use OrderForRotation to give each shown tap its
 * expected point. Coefficients are 16.16 fixed point, where 65536 means 1.0, and a refused fit
 * returns all zeros.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "display/ScreenCalibration.h"
#include "display/ZCalibrationSession.h"

using namespace calib;

namespace {

// A tablet range shared by the tests that need one.
constexpr std::int32_t kMaxX = 32767;
constexpr std::int32_t kMaxY = 18400;

// Packs x and then y as four bytes each, least significant first, which is the eight-byte payload
// ReadRawPoint accepts; the unsigned cast keeps the two's complement bits of negative values.
std::string RawBytes(std::int32_t x, std::int32_t y) {
    std::string out;
    for (const std::int32_t v : {x, y}) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
        }
    }
    return out;
}

Points Shifted(const Points& p, int dx, int dy) {
    Points out = p;
    for (Point& q : out) {
        q.x += dx;
        q.y += dy;
    }
    return out;
}

// Targets go row by row, with index k in column k % 3 and row k / 3. Upright, 160 and 1760 lie
// 1920 / 12 in from each side. A half turn and a rotation that is not a quarter turn both use the
// upright grid, and 90 and 270 share the other grid.
TEST(TargetLayout, FullHdAtEachRotation) {
    const Points upright = TargetLayout(1920, 1080, 0);
    const int xs[] = {160, 960, 1760};
    const int ys[] = {150, 540, 930};
    for (int k = 0; k < kTargetCount; ++k) {
        EXPECT_EQ(upright[k], (Point{xs[k % 3], ys[k / 3]})) << k;
    }
    EXPECT_EQ(TargetLayout(1920, 1080, 180), upright);
    EXPECT_EQ(TargetLayout(1920, 1080, 45), upright);

    const Points turned = TargetLayout(1920, 1080, 90);
    const int txs[] = {267, 960, 1654};
    const int tys[] = {90, 540, 990};
    for (int k = 0; k < kTargetCount; ++k) {
        EXPECT_EQ(turned[k], (Point{txs[k % 3], tys[k / 3]})) << k;
    }
    EXPECT_EQ(TargetLayout(1920, 1080, 270), turned);
}

TEST(Fit, ExactTapsAndAConstantOffsetOnSeveralTabletSizes) {
    const std::pair<std::int32_t, std::int32_t> sizes[] = {
        {kMaxX, kMaxY}, {50800, 31750}, {15200, 9500}, {4095, 4095}, {86970, 48920}};
    for (const auto& [maxX, maxY] : sizes) {
        const Points expected = ExpectedTabletPoints(maxX, maxY);
        const FitResult same = FitCalibration(expected, expected);
        ASSERT_EQ(same.status, FitStatus::kOk);
        EXPECT_EQ(same.coefficients, (Coefficients{65536, 0, 0, 0, 65536, 0})) << maxX;

        // Every tap 100 units right of and 50 units above its target.
        const FitResult offset = FitCalibration(Shifted(expected, 100, -50), expected);
        // Coefficients 0..2 give corrected x from x, y and a constant, and 3..5 give corrected y,
        // as the offsets show. Taps 100 right and 50 up need −100 × 65536 = −6553600 on x and 50 ×
        // 65536 = 3276800 on y.
        ASSERT_EQ(offset.status, FitStatus::kOk);
        EXPECT_EQ(offset.coefficients, (Coefficients{65536, 0, -6553600, 0, 65536, 3276800}))
            << maxX;
    }
}

TEST(Fit, AFractionalCoefficientIsTruncatedTowardZero) {
    const Points expected = ExpectedTabletPoints(kMaxX, kMaxY);
    // Raw x three times too large: a gain of 1/3, 21845.33 in 16.16, stored as 21845.
    Points measured = expected;
    for (Point& p : measured) {
        p.x *= 3;
    }
    const FitResult fit = FitCalibration(measured, expected);
    ASSERT_EQ(fit.status, FitStatus::kOk);
    EXPECT_EQ(fit.coefficients, (Coefficients{21845, 0, 0, 0, 65536, 0}));
}

// Raw x is the expected x divided by 1.02, so the gain back is 1.02. Raw y is 30 units high, so
// the y offset is −30 units, which is −30 × 65536 in 16.16.
TEST(Fit, ScaledAndNoisyTapsGiveTheMapBack) {
    const Points expected = ExpectedTabletPoints(kMaxX, kMaxY);
    Points measured;
    for (int k = 0; k < kTargetCount; ++k) {
        // x stretched by 2 %, y shifted; a unit of noise that cancels over the grid
        measured[k] = {static_cast<std::int32_t>(expected[k].x / 1.02) + (k % 2),
                       expected[k].y + 30};
    }
    const FitResult fit = FitCalibration(measured, expected);
    ASSERT_EQ(fit.status, FitStatus::kOk);
    // Dividing by 65536 reads the 16.16 coefficients as real numbers.
    EXPECT_NEAR(fit.coefficients[0] / 65536.0, 1.02, 0.001);
    EXPECT_NEAR(fit.coefficients[4] / 65536.0, 1.0, 0.001);
    EXPECT_NEAR(fit.coefficients[5] / 65536.0, -30.0, 1.0);
}

// Taps that do not span the plane leave the normal equations singular: the fit must refuse
// rather than divide by (almost) zero and store garbage.
TEST(Fit, TapsOnOneLineOrOnePointOrOutOfRangeGiveNothing) {
    const Points expected = ExpectedTabletPoints(kMaxX, kMaxY);
    Points line;
    Points point;
    Points diagonal;
    Points zeros{};
    for (int k = 0; k < kTargetCount; ++k) {
        // line keeps y fixed, point repeats one spot, diagonal moves x and y together by equal
        // steps, and zeros puts every tap at the origin, so none of them spans both axes.
        line[k] = {1000 + 2000 * k, 5000};
        point[k] = {4000, 4000};
        diagonal[k] = {1000 + 1000 * k, 2000 + 1000 * k};
    }
    EXPECT_EQ(FitCalibration(line, expected).status, FitStatus::kDegenerate);
    EXPECT_EQ(FitCalibration(point, expected).status, FitStatus::kDegenerate);
    EXPECT_EQ(FitCalibration(diagonal, expected).status, FitStatus::kDegenerate);
    EXPECT_EQ(FitCalibration(zeros, expected).status, FitStatus::kDegenerate);

    // Taps a few units apart for targets spread over a large tablet span nothing.
    const Points wide = ExpectedTabletPoints(2000000, 2000000);
    Points tiny;
    for (int k = 0; k < kTargetCount; ++k) {
        tiny[k] = {100 + k % 3, 100 + k / 3};
    }
    EXPECT_EQ(FitCalibration(tiny, wide).status, FitStatus::kDegenerate);
    // Well spread taps far off the targets need an offset past 32767 units.
    EXPECT_EQ(FitCalibration(Shifted(expected, 40000, 0), expected).status, FitStatus::kOutOfRange);
}

// Each tap stores its shown index in x, so the result's x values tell which shown tap lands in
// each tablet slot. At 90, slot 0 takes shown tap 2 and slot 8 takes shown tap 6. A rotation other
// than a quarter turn gives nothing.
TEST(OrderForRotation, PutsTheTapsInTheTabletsReadingOrder) {
    Points tapped;
    for (int k = 0; k < kTargetCount; ++k) {
        tapped[k] = {k, 0};
    }
    const std::pair<int, std::array<int, 9>> cases[] = {
        {0, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {90, {2, 5, 8, 1, 4, 7, 0, 3, 6}},
        {180, {8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {270, {6, 3, 0, 7, 4, 1, 8, 5, 2}},
    };
    for (const auto& [rotation, order] : cases) {
        const std::optional<Points> got = OrderForRotation(tapped, rotation);
        ASSERT_TRUE(got.has_value());
        for (int k = 0; k < kTargetCount; ++k) {
            EXPECT_EQ((*got)[k].x, order[k]) << rotation << " at " << k;
        }
    }
    EXPECT_FALSE(OrderForRotation(tapped, 45).has_value());
}

// Exactly eight bytes with the expected magic are accepted, and the extremes of a 32-bit integer
// survive the round trip. Seven or nine bytes, another magic or an empty payload are refused.
TEST(ReadRawPoint, ExactlyTwoLittleEndianIntegersWithTheMagic) {
    EXPECT_EQ(ReadRawPoint(kRawPointMagic, RawBytes(1234, -5)), (Point{1234, -5}));
    EXPECT_EQ(ReadRawPoint(kRawPointMagic, RawBytes(-2147483647 - 1, 2147483647)),
              (Point{-2147483647 - 1, 2147483647}));
    const std::string eight = RawBytes(1, 2);
    EXPECT_FALSE(ReadRawPoint(kRawPointMagic + 1, eight).has_value());
    EXPECT_FALSE(ReadRawPoint(kRawPointMagic, eight.substr(0, 7)).has_value());
    EXPECT_FALSE(ReadRawPoint(kRawPointMagic, eight + '\0').has_value());
    EXPECT_FALSE(ReadRawPoint(kRawPointMagic, "").has_value());
}

// TapAll begins a session and feeds nine taps in the order shown, each landing exactly on its
// expected point; the ninth tap answers kComplete and the others kCollected.
class CalibrationSessionTest : public ::testing::Test {
protected:
    // Taps exactly where the device expects each shown target, for the rotation.
    void TapAll(int rotation) {
        s.Begin(1920, 1080, rotation, kMaxX, kMaxY);
        const Points expected = ExpectedTabletPoints(kMaxX, kMaxY);
        Points tapped;
        const std::optional<Points> order = OrderForRotation(
            Points{{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}}},
            rotation);
        for (int k = 0; k < kTargetCount; ++k) {
            // order[k].x is the shown tap whose expected point is k, so expected[k] is stored
            // under that shown index.
            tapped[(*order)[k].x] = expected[k];
        }
        for (int k = 0; k < kTargetCount; ++k) {
            const auto step = s.OnRawPoint(kRawPointMagic, RawBytes(tapped[k].x, tapped[k].y));
            EXPECT_EQ(step, k == 8 ? ZCalibrationSession::Step::kComplete
                                   : ZCalibrationSession::Step::kCollected);
        }
    }
    ZCalibrationSession s;
};

// Perfect taps give the identity at each quarter turn, with every residual under a pixel.
TEST_F(CalibrationSessionTest, NineTapsAtEachRotationFitTheIdentity) {
    for (const int rotation : {0, 90, 180, 270}) {
        TapAll(rotation);
        const FitResult fit = s.Fit();
        ASSERT_EQ(fit.status, FitStatus::kOk) << rotation;
        EXPECT_EQ(fit.coefficients, (Coefficients{65536, 0, 0, 0, 65536, 0})) << rotation;
        EXPECT_LT(s.Residuals(fit.coefficients).largest, 1.0) << rotation;
    }
}

// A wrong magic or a short payload is ignored before any tap, and Fit with no taps is degenerate;
// TapAll then begins afresh. After nine taps a tenth changes nothing, and the index stays at 9.
TEST_F(CalibrationSessionTest, IgnoresWrongMessagesAndPointsAfterTheNinth) {
    s.Begin(1920, 1080, 0, kMaxX, kMaxY);
    EXPECT_EQ(s.OnRawPoint(kRawPointMagic + 1, RawBytes(1, 2)),
              ZCalibrationSession::Step::kIgnored);
    EXPECT_EQ(s.OnRawPoint(kRawPointMagic, "short"), ZCalibrationSession::Step::kIgnored);
    EXPECT_EQ(s.Index(), 0);
    EXPECT_EQ(s.Fit().status, FitStatus::kDegenerate);  // nothing to fit yet
    TapAll(0);
    const Points before = s.Measured();
    EXPECT_EQ(s.OnRawPoint(kRawPointMagic, RawBytes(9, 9)), ZCalibrationSession::Step::kIgnored);
    EXPECT_EQ(s.Measured(), before);
    EXPECT_EQ(s.Index(), 9);
}

// Restart drops the four taps, and the next tap goes back into slot 0.
TEST_F(CalibrationSessionTest, RestartAfterFourTapsBeginsAtTheFirstTargetAgain) {
    s.Begin(1920, 1080, 0, kMaxX, kMaxY);
    for (int k = 0; k < 4; ++k) {
        s.OnRawPoint(kRawPointMagic, RawBytes(k, k));
    }
    EXPECT_EQ(s.Index(), 4);
    s.Restart();
    EXPECT_EQ(s.Index(), 0);
    s.OnRawPoint(kRawPointMagic, RawBytes(77, 88));
    EXPECT_EQ(s.Measured()[0], (Point{77, 88}));
}

// What a finished run stores, on a 1920 × 1080 window, whose bound is 54 pixels. A tap that
// slipped at a corner leaves 5/9 of its slip as residual (the fit takes up the rest), so a
// corner slip of 80 pixels passes and one of 120 does not; at the centre 8/9 of it remains.
TEST_F(CalibrationSessionTest, NearlyDegenerateOrScatteredTapsAreRefused) {
    const Points expected = ExpectedTabletPoints(kMaxX, kMaxY);
    // Converts screen pixels to tablet x units on a 1920-wide window: 80 pixels is 80 × 32767 /
    // 1920 = 1365 units.
    const auto pixels = [](double px) { return static_cast<std::int32_t>(px * kMaxX / 1920); };
    struct Case {
        const char* what;
        int rotation;
        std::function<Point(int k, Point target)> tap;
        FitStatus status;
    };
    // Against the bound of 54, a corner slip of 80 leaves 5/9 × 80 = 44 and passes, a corner slip
    // of 120 leaves 67 and fails, and a centre slip of 192 leaves 8/9 × 192 = 171. Taps along a
    // row, a column or a diagonal with one unit of jitter are degenerate, not scattered.
    const Case cases[] = {
        {"every tap on its target", 0, [](int, Point t) { return t; }, FitStatus::kOk},
        {"a few units of noise everywhere", 0,
         [](int k, Point t) { return Point{t.x + (k * 7) % 13 - 6, t.y + (k * 5) % 11 - 5}; },
         FitStatus::kOk},
        {"noise at a quarter turn", 90,
         [](int k, Point t) { return Point{t.x + (k * 3) % 17 - 8, t.y - (k * 7) % 9 + 4}; },
         FitStatus::kOk},
        {"a corner tap 80 pixels off", 0,
         [&](int k, Point t) { return k == 8 ? Point{t.x + pixels(80), t.y} : t; },
         FitStatus::kOk},
        {"nine taps along one row, a unit of jitter", 0,
         [](int k, Point t) { return Point{t.x, kMaxY / 2 + k % 2}; }, FitStatus::kDegenerate},
        {"nine taps down one column, a unit of jitter", 0,
         [](int k, Point t) { return Point{kMaxX / 2 + (k / 3) % 2, t.y}; },
         FitStatus::kDegenerate},
        {"nine taps along the diagonal, a unit of jitter", 0,
         [](int k, Point) { return Point{2000 + 3000 * k + k % 2, 1000 + 1800 * k}; },
         FitStatus::kDegenerate},
        {"the centre tap slipped a tenth of the width", 0,
         [&](int k, Point t) { return k == 4 ? Point{t.x + pixels(192), t.y} : t; },
         FitStatus::kScattered},
        {"a corner tap 120 pixels off", 0,
         [&](int k, Point t) { return k == 8 ? Point{t.x + pixels(120), t.y} : t; },
         FitStatus::kScattered},
        {"the last tap on the target before it", 0,
         [&](int k, Point t) { return k == 8 ? expected[7] : t; }, FitStatus::kScattered},
        {"a slipped tap at a quarter turn", 90,
         [&](int k, Point t) { return k == 0 ? Point{t.x, t.y + 3000} : t; },
         FitStatus::kScattered},
    };
    for (const Case& c : cases) {
        s.Begin(1920, 1080, c.rotation, kMaxX, kMaxY);
        // The taps in the order shown: tap i lands where its expected point lies.
        const std::optional<Points> order = OrderForRotation(
            Points{{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}}},
            c.rotation);
        Points tapped;
        for (int k = 0; k < kTargetCount; ++k) {
            tapped[(*order)[k].x] = c.tap(k, expected[k]);
        }
        for (const Point& p : tapped) {
            s.OnRawPoint(kRawPointMagic, RawBytes(p.x, p.y));
        }
        const FitResult fit = s.Fit();
        EXPECT_EQ(fit.status, c.status) << c.what;
        if (fit.status == FitStatus::kOk) {
            EXPECT_LE(s.Residuals(fit.coefficients).largest, ResidualBound(1920, 1080)) << c.what;
        } else {
            // A refused fit returns all-zero coefficients, so nothing usable can be stored from
            // it.
            EXPECT_EQ(fit.coefficients, Coefficients{}) << c.what;
        }
    }
}

// 3276 of 32767 units across 1920 pixels is about 192 pixels. At a quarter turn the same units
// span the 1080-pixel height, which is about 108. A tap on its target has a residual of exactly 0.
TEST(TapResiduals, ShowHowFarEachCorrectedTapLiesFromItsTargetInPixels) {
    const Points expected = ExpectedTabletPoints(kMaxX, kMaxY);
    Points tapped = expected;
    tapped[4].x += 3276;  // the centre tap a tenth of the width off
    const Coefficients identity{65536, 0, 0, 0, 65536, 0};
    const Residuals r = TapResiduals(identity, tapped, 0, kMaxX, kMaxY, 1920, 1080);
    EXPECT_NEAR(r.distance[4], 192.0, 0.1);
    EXPECT_EQ(r.distance[0], 0.0);
    EXPECT_NEAR(r.largest, 192.0, 0.1);
    // At 90 degrees the tablet's x axis runs down the screen.
    Points turned = expected;
    turned[4].x += 3276;
    EXPECT_NEAR(TapResiduals(identity, turned, 90, kMaxX, kMaxY, 1920, 1080).distance[4], 108.0,
                0.1);
}

}  // namespace
