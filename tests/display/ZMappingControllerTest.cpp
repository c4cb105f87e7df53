/*
 * Tests ZMappingController, which turns mouse presses, moves, releases and arrow-key moves on an
 * 800x600 control into changes of a screen area, a tablet area and a MappingRecord of fractional
 * edges. SetUp sets the control and tablet layout, rebuilds the screen thumbnails from two
 * displays, then applies a default record, so every test starts with screen 0 selected and both
 * areas at full size. Each mouse call returns an optional HubPost whose name and JSON payload the
 * tests inspect. Beyond plain posting, the tests cover edge clamping, sliding along edges,
 * per-rotation edge mapping, thumbnail selection and the empty-screen state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "display/ZMappingController.h"

using namespace mapping;

namespace {

class MappingControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        c.SetControlRect({0, 0, 800, 600});
        c.SetTablet(TabletLayout{640, 400, {40, 25, 600, 375}}, 0, 0);
        ASSERT_EQ(c.RebuildScreens(displays), ScreensStatus::kOk);
        c.ApplyRecord(MappingRecord{});
    }

    // Integer division truncates, so Centre(0, 5) is 2; the tests use it only to land well inside
    // a rectangle.
    static int Centre(int a, int b) { return (a + b) / 2; }

    // Press at one point, move to another, release; the posts of the move and the release.
    std::pair<std::optional<HubPost>, std::optional<HubPost>> Drag(int x0, int y0, int x1, int y1) {
        EXPECT_FALSE(c.ButtonDown(x0, y0).has_value());
        EXPECT_TRUE(c.Dragging());
        std::optional<HubPost> move = c.MouseMove(x1, y1);
        return {move, c.ButtonUp()};
    }

    // DISPLAY1 is listed first and becomes Thumbnails()[0], the screen the default record selects.
    std::vector<DisplayInfo> displays{{0, 0, 1920, 1080, "DISPLAY1"},
                                      {-1280, 0, 1280, 1024, "DISPLAY2"}};
    ZMappingController c;
};

TEST_F(MappingControllerTest, DefaultRecordMapsTheWholeFirstScreenAndWholeWorkArea) {
    EXPECT_EQ(c.Selected(), 0);
    // The default record's screen area is exactly the first thumbnail, and its tablet area is
    // exactly the work area.
    EXPECT_EQ(c.ScreenArea(), c.Thumbnails()[0]);
    EXPECT_EQ(c.Rotated().tabletArea, c.WorkArea());
}

TEST_F(MappingControllerTest, PressAndReleaseWithoutMoveSavesNothing) {
    const Rect a = c.ScreenArea();
    // A press and release at the same point leave the record and area unchanged and post nothing.
    EXPECT_FALSE(c.ButtonDown(Centre(a.left, a.right), Centre(a.top, a.bottom)).has_value());
    EXPECT_FALSE(c.ButtonUp().has_value());
    // A move event to the pressed point itself is no move either.
    EXPECT_FALSE(c.ButtonDown(a.right - 1, Centre(a.top, a.bottom)).has_value());
    EXPECT_FALSE(c.MouseMove(a.right - 1, Centre(a.top, a.bottom)).has_value());
    EXPECT_FALSE(c.ButtonUp().has_value());
    EXPECT_EQ(c.ScreenArea(), a);
    EXPECT_FALSE(c.Dragging());
}

TEST_F(MappingControllerTest, DragPostsDuringTheMoveAndOnceAtRelease) {
    const Rect t = c.Thumbnails()[0];
    // The press lands on the thumbnail's right edge pixel, so the drag moves only that edge, to
    // the centre; screenRight ends near 0.5 while screenLeft stays 0.
    const auto [move, up] = Drag(t.right - 1, Centre(t.top, t.bottom), Centre(t.left, t.right),
                                 Centre(t.top, t.bottom));
    ASSERT_TRUE(move.has_value());
    EXPECT_EQ(move->name, "TabletMapAreaChanged");
    // LButtonUp is 0 in the post from the move and 1 in the post from the release, and
    // IndexOfSelectedRect 0 names the screen area.
    EXPECT_EQ(move->payload["LButtonUp"].asInt(), 0);
    EXPECT_EQ(move->payload["IndexOfSelectedRect"].asInt(), 0);
    ASSERT_TRUE(up.has_value());
    EXPECT_EQ(up->payload["LButtonUp"].asInt(), 1);
    EXPECT_NEAR(c.Record().screenRight, 0.5, 0.01);
    EXPECT_EQ(c.Record().screenLeft, 0.0);
}

TEST_F(MappingControllerTest, MovingAReducedScreenAreaPastTheEdgeSlidesAlongIt) {
    MappingRecord r;
    // These fractions give a half-size screen area centred in the thumbnail, so a press at its
    // centre grabs the whole area rather than an edge.
    r.screenLeft = 0.25, r.screenRight = 0.75, r.screenTop = 0.25, r.screenBottom = 0.75;
    c.ApplyRecord(r);
    const Rect before = c.ScreenArea();
    const Rect t = c.Thumbnails()[0];
    const int x = Centre(before.left, before.right);
    const int y = Centre(before.top, before.bottom);
    // A move 1000 to the right overshoots, so the area stops at the thumbnail's right edge with
    // its width kept, while the 3-pixel vertical part still applies; screenRight becomes exactly
    // 1.0 and screenLeft about 0.5.
    Drag(x, y, x + 1000, y + 3);
    EXPECT_EQ(c.ScreenArea().right, t.right);
    EXPECT_EQ(c.ScreenArea().Width(), before.Width());
    EXPECT_EQ(c.ScreenArea().top, before.top + 3);
    EXPECT_DOUBLE_EQ(c.Record().screenRight, 1.0);
    EXPECT_NEAR(c.Record().screenLeft, 0.5, 0.01);
}

TEST_F(MappingControllerTest, ArrowKeysMoveEitherAreaByTheSameRulesAsADrag) {
    MappingRecord r;
    r.screenLeft = 0.25, r.screenRight = 0.75, r.screenTop = 0.25, r.screenBottom = 0.75;
    r.tabletLeft = 0.25, r.tabletRight = 0.75, r.tabletTop = 0.25, r.tabletBottom = 0.75;
    c.ApplyRecord(r);
    const Rect screen = c.ScreenArea();
    // MoveArea(true, ...) moves the screen area; it returns only the move post, never a release
    // post.
    std::vector<HubPost> posts = c.MoveArea(true, 10, 0);
    ASSERT_EQ(posts.size(), 1u) << "the move, and no release";
    EXPECT_EQ(posts.back().payload["LButtonUp"].asInt(), 0);
    EXPECT_EQ(c.ScreenArea().left, screen.left + 10);
    EXPECT_EQ(c.ScreenArea().Width(), screen.Width());
    EXPECT_GT(c.Record().screenLeft, 0.25);

    const Rect tablet = c.Rotated().tabletArea;
    // MoveArea(false, ...) moves the tablet area; a negative dy moves it up and lowers tabletTop
    // below 0.25.
    posts = c.MoveArea(false, 0, -5);
    ASSERT_FALSE(posts.empty());
    EXPECT_EQ(c.Rotated().tabletArea.top, tablet.top - 5);
    EXPECT_LT(c.Record().tabletTop, 0.25);

    // Far past the edge it slides along it, like a drag; no move posts nothing, and neither
    // does a key that pushes the area against the edge it already touches.
    c.MoveArea(true, -5000, 0);
    EXPECT_DOUBLE_EQ(c.Record().screenLeft, 0.0);
    EXPECT_TRUE(c.MoveArea(true, 0, 0).empty());
    EXPECT_TRUE(c.MoveArea(true, -1, 0).empty());
    EXPECT_TRUE(c.MoveArea(true, -10, 0).empty());
    EXPECT_FALSE(c.MoveArea(true, 1, 0).empty());
    EXPECT_FALSE(c.Dragging());
}

// Which stored tablet value an edge of the drawn tablet area drives, per rotation.
TEST_F(MappingControllerTest, EachEdgeOfTheDrawnTabletAreaDrivesOneStoredValuePerRotation) {
    enum Value { L, R, T, B };
    struct Case {
        int rotation;
        HitCode edge;
        Value value;
    };
    const Case cases[] = {
        {0, kHitTop, T},   {0, kHitBottom, B},   {0, kHitLeft, L},   {0, kHitRight, R},
        {90, kHitTop, L},  {90, kHitBottom, R},  {90, kHitLeft, B},  {90, kHitRight, T},
        {180, kHitTop, B}, {180, kHitBottom, T}, {180, kHitLeft, R}, {180, kHitRight, L},
        {270, kHitTop, R}, {270, kHitBottom, L}, {270, kHitLeft, T}, {270, kHitRight, B},
    };
    for (const Case& k : cases) {
        MappingRecord record;
        record.rotateAngle = k.rotation;
        c.ApplyRecord(record);
        const Rect a = c.Rotated().tabletArea;
        const int cx = Centre(a.left, a.right);
        const int cy = Centre(a.top, a.bottom);
        // The press lands on the edge pixel itself (top/left, or bottom-1/right-1) and moves 20
        // inward, leaving the other coordinate at the centre.
        int x0 = cx, y0 = cy, x1 = cx, y1 = cy;
        switch (k.edge) {
            case kHitTop:
                y0 = a.top, y1 = a.top + 20;
                break;
            case kHitBottom:
                y0 = a.bottom - 1, y1 = a.bottom - 21;
                break;
            case kHitLeft:
                x0 = a.left, x1 = a.left + 20;
                break;
            default:
                x0 = a.right - 1, x1 = a.right - 21;
                break;
        }
        ASSERT_FALSE(c.ButtonDown(x0, y0).has_value());
        EXPECT_EQ(c.DragHit(), k.edge) << k.rotation << "/" << k.edge;
        const std::optional<HubPost> move = c.MouseMove(x1, y1);
        ASSERT_TRUE(move.has_value());
        // IndexOfSelectedRect 1 marks the tablet area as the one being dragged.
        EXPECT_EQ(move->payload["IndexOfSelectedRect"].asInt(), 1);
        c.ButtonUp();
        const MappingRecord& got = c.Record();
        const double values[] = {got.tabletLeft, got.tabletRight, got.tabletTop, got.tabletBottom};
        // The default record stores left/top as 0 and right/bottom as 1, so exactly one of the
        // four values should differ after the drag.
        const double untouched[] = {0.0, 1.0, 0.0, 1.0};
        for (int v = L; v <= B; ++v) {
            if (v == k.value) {
                EXPECT_NE(values[v], untouched[v]) << k.rotation << "/" << k.edge << " value " << v;
            } else {
                EXPECT_EQ(values[v], untouched[v]) << k.rotation << "/" << k.edge << " value " << v;
            }
        }
    }
}

TEST_F(MappingControllerTest, ClickingAnotherThumbnailSelectsItAndTheSelectedOnePostsNothing) {
    MappingRecord r;
    r.screenRight = 0.5;  // leaves part of the selected thumbnail outside the area
    c.ApplyRecord(r);
    const Rect other = c.Thumbnails()[1];
    // A press at the centre of the other thumbnail posts SelectedScreenChanged with that
    // thumbnail's index as the whole payload; the release that follows posts nothing.
    const std::optional<HubPost> post =
        c.ButtonDown(Centre(other.left, other.right), Centre(other.top, other.bottom));
    ASSERT_TRUE(post.has_value());
    EXPECT_EQ(post->name, "SelectedScreenChanged");
    EXPECT_EQ(post->payload.asInt(), 1);
    EXPECT_FALSE(c.ButtonUp().has_value());

    const Rect selected = c.Thumbnails()[0];
    // This point lies in the right half of thumbnail 0, outside the area narrowed by screenRight
    // 0.5, so no drag starts and neither the move nor the release posts.
    EXPECT_FALSE(c.ButtonDown(selected.right - 2, Centre(selected.top, selected.bottom)));
    EXPECT_FALSE(c.MouseMove(selected.right - 40, selected.top + 5).has_value());
    EXPECT_FALSE(c.ButtonUp().has_value());
}

TEST_F(MappingControllerTest, StoredScreenPastTheListDrawsOnTheFirst) {
    MappingRecord r;
    r.screenNum = 5;
    // A screenNum past the two thumbnails still draws on thumbnail 0, and the record keeps the
    // out-of-range number unchanged.
    c.ApplyRecord(r);
    EXPECT_EQ(c.Selected(), 0);
    EXPECT_EQ(c.Record().screenNum, 5);
}

TEST_F(MappingControllerTest, ScreensThatDisappearLeaveAnEmptyAreaThatIgnoresTheMouse) {
    const Rect a = c.ScreenArea();
    // The drag is started first so the test shows that a rebuild with no displays also stops any
    // mouse handling already in progress.
    ASSERT_FALSE(c.ButtonDown(Centre(a.left, a.right), Centre(a.top, a.bottom)));
    EXPECT_EQ(c.RebuildScreens({}), ScreensStatus::kNoDisplays);
    EXPECT_TRUE(c.Thumbnails().empty());
    EXPECT_FALSE(c.MouseMove(10, 10).has_value());
    EXPECT_FALSE(c.ButtonDown(Centre(a.left, a.right), Centre(a.top, a.bottom)).has_value());
    EXPECT_FALSE(c.ButtonUp().has_value());
    c.ApplyRecord(MappingRecord{});
    // With no thumbnails, applying a record selects -1.
    EXPECT_EQ(c.Selected(), -1);
}

TEST_F(MappingControllerTest, NegativeAndOutsidePointsAreHandledSafely) {
    const Rect a = c.ScreenArea();
    ASSERT_FALSE(c.ButtonDown(a.right - 1, Centre(a.top, a.bottom)));
    // During a drag, a move to a negative x posts nothing, while a far move to the right is
    // clamped and pins the area's right edge to the thumbnail.
    EXPECT_FALSE(c.MouseMove(-5, 10).has_value());
    ASSERT_TRUE(c.MouseMove(5000, 10).has_value());  // clamped into the control
    EXPECT_EQ(c.ScreenArea().right, c.Thumbnails()[0].right);
    c.ButtonUp();
    // A press at a negative point starts no drag.
    EXPECT_FALSE(c.ButtonDown(-1, -1).has_value());
    EXPECT_FALSE(c.Dragging());
}

}  // namespace
