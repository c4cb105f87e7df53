/*
 * Holds the mapping control's layout and drag state, and turns mouse and key input into hub posts.
 * RebuildScreens sizes the tablet box and the screen thumbnails, and ApplyRecord installs a
 * record. PlaceAreas derives the selected thumbnail, the screen area and the rotated tablet
 * drawing from both. ButtonDown, MouseMove and ButtonUp make up a drag that edits the record in
 * place, and MoveArea replays that sequence for key presses.
 */
#include "display/ZMappingController.h"

#include <algorithm>

#include "app/CLogFile.h"

using namespace mapping;

namespace {

// LButtonUp is 1 only for the release post; IndexOfSelectedRect carries the dragged area's enum
// value.
HubPost AreaChanged(bool buttonUp, Area area) {
    Json::Value payload(Json::objectValue);
    payload["LButtonUp"] = buttonUp ? 1 : 0;
    payload["IndexOfSelectedRect"] = static_cast<int>(area);
    return {"TabletMapAreaChanged", payload};
}

}  // namespace

void ZMappingController::SetTablet(std::optional<TabletLayout> layout, std::int32_t pictureWidth,
                                   std::int32_t pictureHeight) {
    m_layout = std::move(layout);
    m_pictureWidth = pictureWidth;
    m_pictureHeight = pictureHeight;
}

ScreensStatus ZMappingController::RebuildScreens(const std::vector<DisplayInfo>& displays) {
    if (displays.empty()) {
        AppLog().Write("EnumDisplays failed!");
        // The screens are gone: nothing is left to map onto or drag.
        m_thumbnails.clear();
        m_selected = -1;
        ResetDrag();
        return ScreensStatus::kNoDisplays;
    }
    // The old thumbnails and selection are dropped before the control-size check, so an empty
    // control leaves no stale rectangles behind.
    m_thumbnails.clear();
    m_selected = -1;
    ResetDrag();
    if (m_control.Width() <= 0 || m_control.Height() <= 0) {
        return ScreensStatus::kEmptyControl;
    }
    const mapping::TabletBox tablet =
        ComputeTabletBox(m_control, m_layout, m_pictureWidth, m_pictureHeight, m_boxWidth);
    m_tabletBox = tablet.box;
    m_workArea = tablet.workArea;
    // m_boxWidth is passed to the next ComputeTabletBox call, so the width found here carries into
    // the next rebuild.
    m_boxWidth = m_tabletBox.Width();
    ScreensLayout screens = LayoutScreens(m_control, m_tabletBox.Height(), displays);
    if (screens.status == ScreensStatus::kEmptyUnion) {
        AppLog().Write("Monitor info exception!");
    }
    m_screensBox = screens.box;
    m_thumbnails = std::move(screens.thumbnails);
    // This also runs after kEmptyUnion, using whatever thumbnails LayoutScreens returned.
    PlaceAreas();
    return screens.status;
}

void ZMappingController::ApplyRecord(const MappingRecord& record) {
    m_record = DrawableRecord(record);
    PlaceAreas();
}

void ZMappingController::PlaceAreas() {
    // The screen area is empty when no thumbnail is selected.
    m_selected = SelectedThumbnail(m_record.screenNum, m_thumbnails.size());
    m_screenArea = m_selected >= 0 ? ScreenAreaRect(m_thumbnails[m_selected], m_record) : Rect{};
    m_rotated = RotateDrawing(m_tabletBox, m_workArea, TabletAreaRect(m_workArea, m_record),
                              m_record.rotateAngle);
}

void ZMappingController::ResetDrag() {
    m_buttonDown = false;
    m_moved = false;
    m_area = kAreaNone;
    m_hit = kHitNone;
}

std::optional<HubPost> ZMappingController::ButtonDown(std::int32_t x, std::int32_t y) {
    if (!Contains(m_control, x, y) || m_thumbnails.empty()) {
        return std::nullopt;
    }
    m_buttonDown = true;
    m_moved = false;
    m_lastX = m_pointerX = x;
    m_lastY = m_pointerY = y;
    // The screen area is tested first, so where the two areas overlap, the screen area takes the
    // press.
    if (Contains(m_screenArea, x, y)) {
        m_area = kAreaScreen;
        m_hit = HitTest(m_screenArea, x, y);
        return std::nullopt;
    }
    if (Contains(m_rotated.tabletArea, x, y)) {
        m_area = kAreaTablet;
        m_hit = HitTest(m_rotated.tabletArea, x, y);
        return std::nullopt;
    }
    m_area = kAreaNone;
    m_hit = kHitNone;
    // Clicking another thumbnail only posts its index; m_selected is not changed here.
    for (std::size_t i = 0; i < m_thumbnails.size(); ++i) {
        if (Contains(m_thumbnails[i], x, y)) {
            if (static_cast<std::int32_t>(i) != m_selected) {
                return HubPost{"SelectedScreenChanged", Json::Value(static_cast<int>(i))};
            }
            break;
        }
    }
    return std::nullopt;
}

std::optional<HubPost> ZMappingController::MouseMove(std::int32_t x, std::int32_t y) {
    if (x < 0 || y < 0 || !m_buttonDown || m_area == kAreaNone || m_selected < 0) {
        return std::nullopt;
    }
    // Clamping keeps a drag that leaves the control tracking along its edge.
    x = std::clamp(x, m_control.left, m_control.right);
    y = std::clamp(y, m_control.top, m_control.bottom);
    // A move event that goes nowhere (some systems send one with every press) is no drag.
    if (x == m_pointerX && y == m_pointerY) {
        return std::nullopt;
    }
    m_pointerX = x;
    m_pointerY = y;
    const std::int32_t dx = x - m_lastX;
    const std::int32_t dy = y - m_lastY;
    // For a kHitInside move, the anchor follows the pointer, so dx and dy are per-event steps. For
    // any other hit, the anchor stays at the press point, so they are totals since the press.
    if (m_hit == kHitInside) {
        m_lastX = x;
        m_lastY = y;
    }
    if (m_area == kAreaScreen) {
        const Rect& bounds = m_thumbnails[m_selected];
        m_screenArea = DragRect(m_screenArea, m_hit, x, y, dx, dy, bounds);
        // The record's fractions are rewritten from the dragged rectangle relative to its bounds,
        // which is how Record() reflects the drag.
        ScreenFractions(m_screenArea, bounds, &m_record);
    } else {
        const Rect& bounds = m_rotated.workArea;
        m_rotated.tabletArea = DragRect(m_rotated.tabletArea, m_hit, x, y, dx, dy, bounds);
        TabletFractions(m_rotated.tabletArea, bounds, m_record.rotateAngle, &m_record);
    }
    m_moved = true;
    return AreaChanged(false, m_area);
}

std::optional<HubPost> ZMappingController::ButtonUp() {
    std::optional<HubPost> post;
    // A press released without any move posts nothing.
    if (m_buttonDown && m_area != kAreaNone && m_moved) {
        post = AreaChanged(true, m_area);
    }
    ResetDrag();
    return post;
}

std::vector<HubPost> ZMappingController::MoveArea(bool screenArea, std::int32_t dx,
                                                  std::int32_t dy) {
    std::vector<HubPost> posts;
    const Rect area = screenArea ? m_screenArea : m_rotated.tabletArea;
    if (m_thumbnails.empty() || area.Width() <= 0 || area.Height() <= 0 || (dx == 0 && dy == 0)) {
        return posts;
    }
    // An area with left 10 and width 40 gives x = 30, the middle used as the simulated press
    // point.
    const std::int32_t x = area.left + area.Width() / 2;
    const std::int32_t y = area.top + area.Height() / 2;
    // The pointer a drag would need stays inside the control; the area slides along the edge.
    const std::int32_t toX = std::clamp(x + dx, m_control.left, m_control.right - 1);
    const std::int32_t toY = std::clamp(y + dy, m_control.top, m_control.bottom - 1);
    // The record is compared after the drag because a move that is clamped at the edge can still
    // return a post.
    const MappingRecord before = m_record;
    ButtonDown(x, y);
    std::optional<HubPost> moved = MouseMove(toX, toY);
    // A key press is no button release: the page stores a run of them once they pause. An
    // area already at the edge moves nowhere and says nothing.
    ButtonUp();
    if (moved && m_record != before) {
        posts.push_back(std::move(*moved));
    }
    return posts;
}

HitCode ZMappingController::CursorHit(std::int32_t x, std::int32_t y) const {
    if (!Contains(m_control, x, y) || m_thumbnails.empty()) {
        return kHitNone;
    }
    const HitCode screen = HitTest(m_screenArea, x, y);
    return screen != kHitNone ? screen : HitTest(m_rotated.tabletArea, x, y);
}
