/*
 * Tests the pure geometry behind the mapping view: sizing the tablet picture, laying out screen
 * thumbnails, cleaning a stored mapping record, turning fractions into rectangles and back at each
 * rotation, hit testing and dragging, and fitting the tablet area to a screen's aspect. Rects are
 * left, top, right, bottom, as the expected widths show. A record's screen and tablet fields are
 * fractions in 0..1. TabletAreaRect and RotateDrawing turn them into pixels and TabletFractions
 * reads them back, so the two directions must agree at every quarter turn.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "display/MappingGeometry.h"

using namespace mapping;

namespace {

// An 800 × 600 control that every layout test fits into.
const Rect kControl{0, 0, 800, 600};
// A 1.6:1 picture whose active area is inset on every side.
const TabletLayout kLayout{640, 400, {40, 25, 600, 375}};

DisplayInfo Display(int x, int y, int w, int h) {
    return {x, y, w, h, "screen"};
}

// The box is 320 × 200, the layout's 1.6:1, centred across 800 at 240..560 and ending at 599. The
// work area is the active inset halved by 320/640: across, 240 + 20 = 260 and 240 + 300 = 540;
// down, 399 + 12.5 and 399 + 187.5 are truncated to 411 and 586.
TEST(TabletBox, TakesTheLayoutsAspectAndScalesTheWorkArea) {
    const TabletBox t = ComputeTabletBox(kControl, kLayout, 0, 0, kDefaultTabletBoxWidth);
    EXPECT_EQ(t.box, (Rect{240, 399, 560, 599}));
    EXPECT_EQ(t.workArea, (Rect{260, 411, 540, 586}));
}

// With only a picture size given, the box is 600 wide and the work area is the whole box; the
// previous width of 123 is not used.
TEST(TabletBox, WithoutLayoutFallsBackToPictureThenPreviousWidth) {
    const TabletBox picture = ComputeTabletBox(kControl, std::nullopt, 900, 300, 123);
    EXPECT_EQ(picture.box.Width(), 600);
    EXPECT_EQ(picture.workArea, picture.box);
    // With neither a layout nor a picture, the previous width of 300 is used, centred at 250..550
    // above the same bottom line.
    const TabletBox nothing = ComputeTabletBox(kControl, std::nullopt, 0, 0, 300);
    EXPECT_EQ(nothing.box, (Rect{250, 399, 550, 599}));
}

TEST(LayoutScreens, ScreenLeftOfThePrimaryKeepsTheOriginInTheUnion) {
    const ScreensLayout s =
        LayoutScreens(kControl, 200, {Display(0, 0, 1920, 1080), Display(-1280, 0, 1280, 1024)});
    ASSERT_EQ(s.status, ScreensStatus::kOk);
    // The union 3200 × 1080 is limited by the width: 780 wide, 263 high.
    EXPECT_EQ(s.box, (Rect{10, 0, 790, 263}));
    ASSERT_EQ(s.thumbnails.size(), 2U);
    // The primary starts 1280 of 3200 units into the union, which is 312 of 780 pixels, so its
    // thumbnail begins at 10 + 312 = 322. The left screen's 1024 of 1080 height gives 263 × 1024 /
    // 1080 = 249.
    EXPECT_EQ(s.thumbnails[0], (Rect{322, 0, 790, 263}));
    EXPECT_EQ(s.thumbnails[1], (Rect{10, 0, 322, 249}));
}

TEST(LayoutScreens, ScreenAboveThePrimaryIsLimitedByTheHeight) {
    const ScreensLayout s =
        LayoutScreens(kControl, 200, {Display(0, 0, 1920, 1080), Display(320, -1080, 1280, 1080)});
    ASSERT_EQ(s.status, ScreensStatus::kOk);
    // Union 1920 × 2160 in 390 pixels of height: 346 wide.
    EXPECT_EQ(s.box, (Rect{227, 0, 573, 390}));
    EXPECT_EQ(s.thumbnails[1].top, 0);
    EXPECT_EQ(s.thumbnails[0].top, s.thumbnails[1].bottom);
    EXPECT_LE(s.thumbnails[0].bottom, s.box.bottom);
}

// An empty display list, a control of zero width and a union of zero width each give their own
// status.
TEST(LayoutScreens, Failures) {
    EXPECT_EQ(LayoutScreens(kControl, 200, {}).status, ScreensStatus::kNoDisplays);
    EXPECT_EQ(LayoutScreens({0, 0, 0, 600}, 200, {Display(0, 0, 10, 10)}).status,
              ScreensStatus::kEmptyControl);
    EXPECT_EQ(LayoutScreens(kControl, 200, {Display(0, 0, 0, 1080)}).status,
              ScreensStatus::kEmptyUnion);
}

// Screen fractions are clamped to 0..1 and a reversed pair is swapped. An empty or NaN tablet span
// falls back to the whole 0..1 range. A rotation that is not a quarter turn becomes 0, and so does
// a negative screen number. A record that already keeps these rules comes back unchanged.
TEST(DrawableRecord, ClampsNormalisesAndKeepsSoundValues) {
    MappingRecord bad;
    bad.screenLeft = -0.5, bad.screenRight = 1.5;
    bad.screenTop = 0.8, bad.screenBottom = 0.2;  // reversed
    bad.tabletLeft = 0.4, bad.tabletRight = 0.4;  // empty
    bad.tabletTop = std::numeric_limits<double>::quiet_NaN();
    bad.rotateAngle = 45;
    bad.screenNum = -3;
    const MappingRecord d = DrawableRecord(bad);
    EXPECT_EQ(d.screenLeft, 0.0);
    EXPECT_EQ(d.screenRight, 1.0);
    EXPECT_EQ(d.screenTop, 0.2);
    EXPECT_EQ(d.screenBottom, 0.8);
    EXPECT_EQ(d.tabletLeft, 0.0);
    EXPECT_EQ(d.tabletRight, 1.0);
    EXPECT_EQ(d.tabletTop, 0.0);
    EXPECT_EQ(d.tabletBottom, 1.0);
    EXPECT_EQ(d.rotateAngle, 0);
    EXPECT_EQ(d.screenNum, 0);

    MappingRecord good;
    good.screenNum = 2, good.screenLeft = 0.25, good.tabletBottom = 0.5, good.rotateAngle = 270;
    EXPECT_EQ(DrawableRecord(good), good);
}

// An index within the count is kept, one past the end or a negative index draws thumbnail 0, and
// no thumbnails at all give -1.
TEST(SelectedThumbnail, ScreenPastTheListDrawsTheFirst) {
    EXPECT_EQ(SelectedThumbnail(1, 2), 1);
    EXPECT_EQ(SelectedThumbnail(2, 2), 0);
    EXPECT_EQ(SelectedThumbnail(-1, 2), 0);
    EXPECT_EQ(SelectedThumbnail(0, 0), -1);
}

// The rect is 101 × 101: left 10 + 25.25 gives 35, right 10 + 75.75 gives 86, top 20 + 10.1 gives
// 30, and bottom 20 + 90.9 gives 111.
TEST(ScreenAreaRect, RoundsHalfUp) {
    MappingRecord r;
    r.screenLeft = 0.25, r.screenRight = 0.75, r.screenTop = 0.1, r.screenBottom = 0.9;
    EXPECT_EQ(ScreenAreaRect({10, 20, 111, 121}, r), (Rect{35, 30, 86, 111}));
}

// A quarter turn swaps the aspect: the 200 pixels of height now hold 200 / 1.6 = 125 of width,
// centred at 240 + (320 − 125) / 2 = 337.5 and drawn from 338. A half turn leaves the box
// unchanged.
TEST(RotateDrawing, QuarterTurnStandsTheBoxUpAndFitsItIntoTheBoxHeight) {
    const Rect box{240, 399, 560, 599};
    const RotatedDrawing none = RotateDrawing(box, box, box, 0);
    EXPECT_EQ(none.box, box);
    for (const int angle : {90, 270}) {
        const RotatedDrawing r = RotateDrawing(box, box, box, angle);
        EXPECT_EQ(r.box, (Rect{338, 399, 463, 599})) << angle;
        EXPECT_EQ(r.workArea, r.box) << angle;
    }
    EXPECT_EQ(RotateDrawing(box, box, box, 180).box, box);
}

// A point 2 pixels inside or outside an edge hits that edge, while 3 pixels away misses it; the
// corner itself counts as inside, not as an edge.
TEST(HitTest, EdgesWithinThreePixelsInTheDocumentedOrder) {
    const Rect r{100, 100, 200, 150};
    struct Case {
        int x, y;
        HitCode hit;
    };
    const Case cases[] = {
        {150, 98, kHitTop},     {150, 102, kHitTop},    {150, 97, kHitNone},
        {150, 152, kHitBottom}, {150, 148, kHitBottom}, {98, 125, kHitLeft},
        {202, 125, kHitRight},  {150, 125, kHitInside}, {100, 100, kHitInside},  // corner
        {250, 125, kHitNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HitTest(r, c.x, c.y), c.hit) << c.x << "," << c.y;
    }
}

// Dragging an edge past the opposite edge stops 5 pixels short of it: 20 gives right 105 and 350
// gives left 195. Dragging out of bounds stops at the bound, and no hit ignores the move. Edges
// follow the pointer position, while a move follows the deltas.
TEST(DragRect, EdgesKeepFivePixelsAndStayInBounds) {
    const Rect bounds{0, 0, 400, 300};
    const Rect r{100, 100, 200, 200};
    EXPECT_EQ(DragRect(r, kHitRight, 20, 150, 0, 0, bounds), (Rect{100, 100, 105, 200}));
    EXPECT_EQ(DragRect(r, kHitLeft, 350, 150, 0, 0, bounds), (Rect{195, 100, 200, 200}));
    EXPECT_EQ(DragRect(r, kHitTop, 150, 250, 0, 0, bounds), (Rect{100, 195, 200, 200}));
    EXPECT_EQ(DragRect(r, kHitBottom, 150, 0, 0, 0, bounds), (Rect{100, 100, 200, 105}));
    EXPECT_EQ(DragRect(r, kHitRight, 999, 150, 0, 0, bounds), (Rect{100, 100, 400, 200}));
    EXPECT_EQ(DragRect(r, kHitNone, 0, 0, 5, 5, bounds), r);
}

TEST(DragRect, MovingPastAnEdgeSlidesAlongItWithUnchangedSize) {
    const Rect bounds{0, 0, 400, 300};
    const Rect r{100, 100, 200, 200};
    // A move 500 to the left stops at left 0 but still applies the 30 down, keeping 100 × 100; a
    // move 500 down stops at bottom 300.
    EXPECT_EQ(DragRect(r, kHitInside, 0, 0, -500, 30, bounds), (Rect{0, 130, 100, 230}));
    EXPECT_EQ(DragRect(r, kHitInside, 0, 0, 20, 500, bounds), (Rect{120, 200, 220, 300}));
    // A rectangle larger than its bounds is clipped.
    EXPECT_EQ(DragRect({-50, 0, 450, 100}, kHitInside, 0, 0, 0, 0, bounds), (Rect{0, 0, 400, 100}));
}

TEST(TabletFractions, EachRotationTurnsTheDrawnRectangleBackIntoTheTabletFrame) {
    const Rect work{100, 100, 300, 200};
    const Rect area{150, 125, 200, 175};  // fx 0.25..0.5, fy 0.25..0.75
    struct Case {
        int rotation;
        double left, right, top, bottom;
    };
    // At 90 the tablet's x is the drawn fy and its y is 1 − fx, which gives 0.5..0.75. At 180, x
    // becomes 1 − fx and y becomes 1 − fy. At 270, x is 1 − fy and y is fx. A rotation of 45 reads
    // as upright.
    const Case cases[] = {
        {0, 0.25, 0.5, 0.25, 0.75},   {90, 0.25, 0.75, 0.5, 0.75}, {180, 0.5, 0.75, 0.25, 0.75},
        {270, 0.25, 0.75, 0.25, 0.5}, {45, 0.25, 0.5, 0.25, 0.75},
    };
    for (const Case& c : cases) {
        MappingRecord r;
        TabletFractions(area, work, c.rotation, &r);
        EXPECT_DOUBLE_EQ(r.tabletLeft, c.left) << c.rotation;
        EXPECT_DOUBLE_EQ(r.tabletRight, c.right) << c.rotation;
        EXPECT_DOUBLE_EQ(r.tabletTop, c.top) << c.rotation;
        EXPECT_DOUBLE_EQ(r.tabletBottom, c.bottom) << c.rotation;
    }
}

// Drawn pixels are whole numbers, so the round trip is allowed 0.02 of slack.
TEST(TabletFractions, DrawingAndReadingBackAgreeAtEveryRotation) {
    const TabletBox t = ComputeTabletBox(kControl, kLayout, 0, 0, 300);
    MappingRecord want;
    want.tabletLeft = 0.25, want.tabletRight = 0.75, want.tabletTop = 0.2, want.tabletBottom = 0.6;
    for (const int rotation : {0, 90, 180, 270}) {
        const RotatedDrawing d =
            RotateDrawing(t.box, t.workArea, TabletAreaRect(t.workArea, want), rotation);
        MappingRecord got;
        TabletFractions(d.tabletArea, d.workArea, rotation, &got);
        EXPECT_NEAR(got.tabletLeft, want.tabletLeft, 0.02) << rotation;
        EXPECT_NEAR(got.tabletRight, want.tabletRight, 0.02) << rotation;
        EXPECT_NEAR(got.tabletTop, want.tabletTop, 0.02) << rotation;
        EXPECT_NEAR(got.tabletBottom, want.tabletBottom, 0.02) << rotation;
    }
}

// The area sits 1 pixel inside a 2001-wide work area, at fractions 1/2001 and 2000/2001. Tablet
// fractions snap these to 0 and 1, while screen fractions keep the small offsets.
TEST(TabletFractions, SnapsNearZeroAndOneButScreenFractionsAreKept) {
    MappingRecord r;
    TabletFractions({0, 0, 1999, 1999}, {-1, -1, 2000, 2000}, 0, &r);
    EXPECT_EQ(r.tabletLeft, 0.0);
    EXPECT_EQ(r.tabletTop, 0.0);
    EXPECT_EQ(r.tabletRight, 1.0);
    EXPECT_EQ(r.tabletBottom, 1.0);
    ScreenFractions({0, 0, 1999, 1999}, {-1, -1, 2000, 2000}, &r);
    EXPECT_GT(r.screenLeft, 0.0);
    EXPECT_LT(r.screenRight, 1.0);
}

// On the 1.6:1 tablet, 16:9 (1.778) is wider, so the width stays full and the height takes 1.6 /
// 1.778 = 0.9, centred at 0.05..0.95. 4:3 is narrower, so the width takes 1.333 / 1.6 = 5/6. Half
// of a 16:9 screen is 960 × 1080, aspect 0.889, so the width takes 0.5556, centred at
// 0.2222..0.7778.
TEST(ScreenRatio, CentresTheLargestPartWithTheScreensAspect) {
    struct Case {
        int mw, mh;
        double screenRight;
        std::uint32_t maxX, maxY;
        double left, right, top, bottom;
    };
    const Case cases[] = {
        // 16:9 on a 1.6 tablet: full width, a band of 90 %.
        {1920, 1080, 1.0, 16000, 10000, 0.0, 1.0, 0.05, 0.95},
        // 4:3 on the same tablet: full height.
        {1024, 768, 1.0, 16000, 10000, 1.0 / 12, 11.0 / 12, 0.0, 1.0},
        // Half of a 16:9 screen: 8:9.
        {1920, 1080, 0.5, 16000, 10000, 0.2222, 0.7778, 0.0, 1.0},
        // A monitor of no height counts as 1000 high.
        {1600, 0, 1.0, 16000, 10000, 0.0, 1.0, 0.0, 1.0},
        // Equal aspects map the whole tablet.
        {1600, 1000, 1.0, 16000, 10000, 0.0, 1.0, 0.0, 1.0},
        // A device that reports no size keeps the whole tablet instead of dividing by zero.
        {1920, 1080, 1.0, 16000, 0, 0.0, 1.0, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        MappingRecord r;
        r.screenRight = c.screenRight;
        r.tabletLeft = 0.3;  // replaced
        ApplyScreenRatio(c.mw, c.mh, c.maxX, c.maxY, &r);
        EXPECT_NEAR(r.tabletLeft, c.left, 1e-4) << c.mw << "x" << c.mh;
        EXPECT_NEAR(r.tabletRight, c.right, 1e-4) << c.mw << "x" << c.mh;
        EXPECT_NEAR(r.tabletTop, c.top, 1e-4) << c.mw << "x" << c.mh;
        EXPECT_NEAR(r.tabletBottom, c.bottom, 1e-4) << c.mw << "x" << c.mh;
    }
}

}  // namespace
