/*
 * Tests PressureStroke, which buffers pointer moves into a stroke and hands back segments to draw.
 * A press starts a stroke only inside the canvas with the key function editor hidden. Moves draw
 * nothing until the fifth, then each returns four points, sliding by one point per move. The
 * points stay after a release until the next move, and the stroke's peak pressure is kept until
 * the next press.
 */
#include <gtest/gtest.h>

#include "pressure/PressureStroke.h"

namespace {

TEST(PressureStroke, FirstFourMovesDrawNothingTheFifthDrawsThroughTheFirstFour) {
    PressureStroke stroke;
    ASSERT_TRUE(stroke.Press(true, false));
    for (int n = 0; n < 4; ++n) {
        EXPECT_FALSE(stroke.Move(static_cast<float>(n), 0.0F).has_value()) << n;
    }
    const auto first = stroke.Move(4.0F, 0.0F);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->front(), (StrokePoint{0.0F, 0.0F}));
    // The first segment ends at the fourth move's point (3, 0), not at the fifth move's (4, 0).
    EXPECT_EQ(first->back(), (StrokePoint{3.0F, 0.0F}));
    // Each later move draws one segment starting one point later.
    const auto second = stroke.Move(5.0F, 0.0F);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->front(), (StrokePoint{1.0F, 0.0F}));
    EXPECT_EQ(second->back(), (StrokePoint{4.0F, 0.0F}));
}

TEST(PressureStroke, PressAndReleaseWithoutMovingDrawsNothing) {
    PressureStroke stroke;
    ASSERT_TRUE(stroke.Press(true, false));
    stroke.Release();
    // After a release, a move returns nothing.
    EXPECT_FALSE(stroke.Move(1.0F, 1.0F).has_value());
    // A press and release with no moves leaves no points.
    EXPECT_EQ(stroke.PointCount(), 0U);
}

TEST(PressureStroke, PressesThatStartNothing) {
    PressureStroke stroke;
    EXPECT_FALSE(stroke.Press(true, true));    // key function editor shown
    EXPECT_FALSE(stroke.Press(false, false));  // outside the canvas
    EXPECT_FALSE(stroke.Drawing());
}

TEST(PressureStroke, TheLastStrokesPointsGoWithTheNextMoveWithoutTheButton) {
    PressureStroke stroke;
    stroke.Press(true, false);
    stroke.Move(1, 1);
    stroke.Move(2, 2);
    stroke.Release();
    EXPECT_EQ(stroke.PointCount(), 2U);
    stroke.Move(3, 3);
    // A move without the button down clears the previous stroke's points.
    EXPECT_EQ(stroke.PointCount(), 0U);
    // A new stroke starts from scratch: four more moves before the first segment.
    stroke.Press(true, false);
    for (int n = 0; n < 4; ++n) EXPECT_FALSE(stroke.Move(1, 1).has_value());
    EXPECT_TRUE(stroke.Move(1, 1).has_value());
}

TEST(PressureStroke, PeakOfTheLastStroke) {
    PressureStroke stroke;
    // Pressure while hovering with no stroke is not counted.
    stroke.NotePressure(500);  // hovering: no stroke
    EXPECT_EQ(stroke.Peak(), 0U);
    stroke.Press(true, false);
    stroke.NotePressure(300);
    stroke.NotePressure(4000);
    stroke.NotePressure(200);
    stroke.Release();
    // Pressure after the release does not change the peak.
    stroke.NotePressure(0);
    EXPECT_EQ(stroke.Peak(), 4000U);
    stroke.Press(true, false);
    // A new press resets the peak to zero.
    EXPECT_EQ(stroke.Peak(), 0U);
}

}  // namespace
