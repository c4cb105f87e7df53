// The state of the work area mapping control without its painting: the tablet and screens
// boxes, the thumbnails, the mapped areas, the rotated tablet drawing and the mouse drag. The
// view feeds it sizes, displays and mouse events and posts the hub messages it returns.
#pragma once

#include <json/value.h>

#include <optional>
#include <string>
#include <vector>

#include "display/MappingGeometry.h"

struct HubPost {
    std::string name;
    Json::Value payload;
};

class ZMappingController {
public:
    void SetControlRect(const mapping::Rect& rect) { m_control = rect; }
    const mapping::Rect& ControlRect() const { return m_control; }

    // The device's layout entry (when the layout knows it) and its picture's size (0 when no
    // picture is loaded).
    void SetTablet(std::optional<mapping::TabletLayout> layout, std::int32_t pictureWidth,
                   std::int32_t pictureHeight);

    // Lays out the tablet box and one thumbnail per display; a failure is logged and leaves no
    // thumbnails.
    mapping::ScreensStatus RebuildScreens(const std::vector<DisplayInfo>& displays);

    // Takes a copy of the record (as it can be drawn) and places the areas and the rotation.
    void ApplyRecord(const MappingRecord& record);
    const MappingRecord& Record() const { return m_record; }

    // Mouse input in control coordinates; each returns the hub message to post, if any.
    std::optional<HubPost> ButtonDown(std::int32_t x, std::int32_t y);
    std::optional<HubPost> MouseMove(std::int32_t x, std::int32_t y);
    std::optional<HubPost> ButtonUp();
    // The keyboard's way to the same rules: moves the screen area (or the tablet area) by
    // (dx, dy) pixels as a drag of its middle would. The post of the move (with no release:
    // the page stores a run of key presses once they pause); none when the area stayed put.
    std::vector<HubPost> MoveArea(bool screenArea, std::int32_t dx, std::int32_t dy);
    // The hit code whose cursor shows at the point (no drag): the screen area's, else the
    // tablet area's.
    mapping::HitCode CursorHit(std::int32_t x, std::int32_t y) const;
    bool Dragging() const { return m_buttonDown && m_area != mapping::kAreaNone; }
    mapping::HitCode DragHit() const { return m_hit; }

    const mapping::Rect& TabletBox() const { return m_tabletBox; }
    const mapping::Rect& WorkArea() const { return m_workArea; }
    const mapping::Rect& ScreensBox() const { return m_screensBox; }
    const std::vector<mapping::Rect>& Thumbnails() const { return m_thumbnails; }
    std::int32_t Selected() const { return m_selected; }
    const mapping::Rect& ScreenArea() const { return m_screenArea; }
    const mapping::RotatedDrawing& Rotated() const { return m_rotated; }
    std::int32_t Rotation() const { return m_record.rotateAngle; }

private:
    void PlaceAreas();
    void ResetDrag();

    mapping::Rect m_control;
    std::optional<mapping::TabletLayout> m_layout;
    std::int32_t m_pictureWidth = 0;
    std::int32_t m_pictureHeight = 0;
    std::int32_t m_boxWidth = mapping::kDefaultTabletBoxWidth;
    mapping::Rect m_tabletBox;
    mapping::Rect m_workArea;
    mapping::Rect m_screensBox;
    std::vector<mapping::Rect> m_thumbnails;
    std::int32_t m_selected = -1;
    mapping::Rect m_screenArea;
    mapping::RotatedDrawing m_rotated;
    MappingRecord m_record;

    bool m_buttonDown = false;
    bool m_moved = false;
    std::int32_t m_lastX = 0;
    std::int32_t m_lastY = 0;
    std::int32_t m_pointerX = 0;  // where the pointer was at the last event of the drag
    std::int32_t m_pointerY = 0;
    mapping::Area m_area = mapping::kAreaNone;
    mapping::HitCode m_hit = mapping::kHitNone;
};
