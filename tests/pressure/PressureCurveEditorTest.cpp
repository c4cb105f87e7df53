/*
 * Tests the two-point pressure-curve editor and its helper functions. Presses pick a control
 * point, with the second point winning when both are under the cursor; drags and arrow-key nudges
 * move it within shared limits, and a release reports the points. Points are set in curve pixels
 * with y up, while presses and moves use editor coordinates with y down, so a curve y of 19 is
 * pressed at 200 - 19 = 181. The last two tests map a curve to column heights and place a live
 * pressure on it.
 */
#include <gtest/gtest.h>

#include "pressure/PressureCurveEditor.h"

namespace {

// The default curve's points in the 200 x 200 editor: (19, 19) and (177, 179), so the first
// sits at (19, 181) and the second at (177, 21) in the editor's own coordinates.
class CurveEditorTest : public ::testing::Test {
protected:
    CurveEditorTest() { editor.SetPoints({{19, 19}, {177, 179}}); }
    PressureCurveEditor editor;
};

TEST_F(CurveEditorTest, PressPicksTheSecondPointFirst) {
    EXPECT_TRUE(editor.Press(177, 21, false));
    EXPECT_EQ(editor.Selected(), 1);
    editor.Release();
    // (23, 177) is a few pixels from point 0 at (19, 181), so a press picks a point without
    // landing on it exactly.
    EXPECT_TRUE(editor.Press(23, 177, false));
    EXPECT_EQ(editor.Selected(), 0);
    editor.Release();
    // Both points under the cursor: the second wins.
    editor.SetPoints({{100, 100}, {102, 102}});
    // In editor coordinates the points sit at (100, 100) and (102, 98), and (101, 99) is near
    // both, so the choice falls to the second.
    EXPECT_TRUE(editor.Press(101, 99, false));
    EXPECT_EQ(editor.Selected(), 1);
}

TEST_F(CurveEditorTest, PressOnEmptySpaceDragsNothingAndReportsNothing) {
    // A press inside the editor starts a drag even with no point under it.
    EXPECT_TRUE(editor.Press(100, 100, false));  // still captures
    EXPECT_TRUE(editor.Dragging());
    EXPECT_EQ(editor.Selected(), -1);
    // With no point selected, a move changes nothing and returns false.
    EXPECT_FALSE(editor.Move(120, 120));
    // The release still ends the drag but reports no points.
    EXPECT_FALSE(editor.Release().has_value());
    EXPECT_FALSE(editor.Dragging());
}

TEST_F(CurveEditorTest, PressesIgnoredOutsideOrWhileTheKeyEditorIsShown) {
    // The true argument means the key editor is shown; x of -1 and 200 fall outside a 200-wide
    // editor, so its valid range is 0..199.
    EXPECT_FALSE(editor.Press(177, 21, true));
    EXPECT_FALSE(editor.Press(-1, 50, false));
    EXPECT_FALSE(editor.Press(200, 50, false));
    EXPECT_FALSE(editor.Dragging());
}

TEST_F(CurveEditorTest, ReleaseWithoutMovingStillReportsThePoints) {
    editor.Press(177, 21, false);
    const auto reported = editor.Release();
    ASSERT_TRUE(reported.has_value());
    EXPECT_EQ(*reported, (CurvePixels{{19, 19}, {177, 179}}));
    EXPECT_EQ(editor.Selected(), -1);
}

TEST_F(CurveEditorTest, DragLimits) {
    struct Case {
        const char* what;
        int point;
        int x, y;
        CurvePixel expected;
    };
    // The second point is held 5 pixels inside every edge (200 - 5 = 195) and never left of the
    // first point; the first point can reach 0 and the full 200 but never passes the second
    // point's x.
    const Case cases[] = {
        {"second left of first stops at first x", 1, 5, 100, {19, 100}},
        {"second to the right edge keeps 5 pixels", 1, 199, 100, {195, 100}},
        {"second to the top keeps 5 pixels", 1, 100, 0, {100, 195}},
        {"second to the bottom keeps 5 pixels", 1, 100, 199, {100, 5}},
        {"second past the editor is held inside", 1, 500, -300, {195, 195}},
        {"first right of second stops at second x", 0, 190, 100, {177, 100}},
        {"first reaches the left edge", 0, 0, 100, {0, 100}},
        {"first left of the editor is held at the edge", 0, -50, 100, {0, 100}},
        {"first reaches the full height", 0, 10, 0, {10, 200}},
    };
    for (const Case& c : cases) {
        PressureCurveEditor e;
        e.SetPoints({{19, 19}, {177, 179}});
        // These are the editor-coordinate positions of the fixture's points, curve y 179 -> 21 and
        // 19 -> 181.
        const CurvePixel start = c.point == 1 ? CurvePixel{177, 21} : CurvePixel{19, 181};
        ASSERT_TRUE(e.Press(start.x, start.y, false)) << c.what;
        ASSERT_EQ(e.Selected(), c.point) << c.what;
        EXPECT_TRUE(e.Move(c.x, c.y)) << c.what;
        const CurvePixel got = c.point == 1 ? e.Points().pt1 : e.Points().pt0;
        EXPECT_EQ(got, c.expected) << c.what;
        const CurvePixels released = *e.Release();
        // Whatever the drag, the first point's x never exceeds the second's once released.
        EXPECT_LE(released.pt0.x, released.pt1.x) << c.what;
    }
}

TEST(CurveHeights, OneHeightPerColumnFromZeroToTheTop) {
    // A width of 198 gives 199 heights, one for each column 0..198 inclusive.
    const auto heights = CurveHeights({{19, 19}, {177, 179}}, 198, 198);
    ASSERT_EQ(heights.size(), 199U);
    EXPECT_EQ(heights.front(), 0);
    EXPECT_NEAR(heights.back(), 198, 1);
    for (std::size_t x = 1; x < heights.size(); ++x) {
        // A drop of one is allowed for rounding, since the default curve only rises.
        EXPECT_GE(heights[x], heights[x - 1] - 1) << x;  // the default curve rises
    }
}

TEST(CurveHeights, LivePressureLandsOnTheCurve) {
    const CurvePixels straight{{0, 0}, {200, 200}};
    EXPECT_EQ(CurvePointAt(straight, 200, 200, 8191, 0), (CurvePixel{0, 0}));
    // 4096 of 8191 scaled to 200 is 100.01, so x lands on 100 and a straight curve puts y there
    // too.
    const CurvePixel half = CurvePointAt(straight, 200, 200, 8191, 4096);
    EXPECT_EQ(half.x, 100);
    EXPECT_NEAR(half.y, 100, 1);
    // A pressure above the maximum is held at the right edge.
    EXPECT_EQ(CurvePointAt(straight, 200, 200, 8191, 99999).x, 200);
    // A maximum pressure of 0 places every pressure at the origin.
    EXPECT_EQ(CurvePointAt(straight, 200, 200, 0, 50), (CurvePixel{0, 0}));
}

}  // namespace

namespace {

TEST(CurveEditorKeys, ArrowMovesFollowTheDragRulesAndReportWhetherThePointMoved) {
    struct Case {
        const char* what;
        int point;
        // Deltas are in curve pixels, so a positive dy raises the point, unlike an
        // editor-coordinate drag.
        int dx, dy;  // y up
        CurvePixel expected;
        bool moved;
    };
    const Case cases[] = {
        {"second right by one", 1, 1, 0, {178, 179}, true},
        {"second up by ten", 1, 0, 10, {177, 189}, true},
        {"second up past the top keeps 5 pixels", 1, 0, 50, {177, 195}, true},
        {"second left of the first stops at its x", 1, -200, 0, {19, 179}, true},
        {"first down by ten", 0, 0, -10, {19, 9}, true},
        {"first right of the second stops at its x", 0, 500, 0, {177, 19}, true},
        {"first left to the edge", 0, -19, 0, {0, 19}, true},
        {"no move asked", 0, 0, 0, {19, 19}, false},
        {"no such point", 2, 1, 0, {19, 19}, false},
    };
    for (const Case& c : cases) {
        PressureCurveEditor e;
        e.SetPoints({{19, 19}, {177, 179}});
        EXPECT_EQ(e.Nudge(c.point, c.dx, c.dy), c.moved) << c.what;
        const CurvePixel got = c.point == 1 ? e.Points().pt1 : e.Points().pt0;
        EXPECT_EQ(got, c.expected) << c.what;
        // A nudge moves the point directly without starting a drag.
        EXPECT_FALSE(e.Dragging()) << c.what;
    }
    // At the limit a further key press moves nothing.
    PressureCurveEditor e;
    e.SetPoints({{0, 19}, {177, 179}});
    // The first point is already at x 0, so the key press changes nothing and reports false.
    EXPECT_FALSE(e.Nudge(0, -1, 0));
}

TEST(CurveEditorKeys, NoKeyMoveDuringAMouseDrag) {
    PressureCurveEditor e;
    e.SetPoints({{19, 19}, {177, 179}});
    ASSERT_TRUE(e.Press(177, 21, false));
    // A nudge is refused while a mouse drag is in progress, even on the dragged point.
    EXPECT_FALSE(e.Nudge(1, 5, 0));
    EXPECT_EQ(e.Points().pt1, (CurvePixel{177, 179}));
    EXPECT_TRUE(e.Dragging());
}

}  // namespace
