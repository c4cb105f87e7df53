// The arithmetic of the work area mapping control: where the tablet and the screens are drawn,
// how the mapped areas follow from a MappingRecord and back, how the tablet drawing turns with
// the rotation, and how a drag changes an area. Pure functions in drawing pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "display/ZDisplayDevices.h"
#include "platform/IDisplays.h"
#include "settings/SettingsRecords.h"

namespace mapping {

using Rect = platform::Rect;

constexpr std::int32_t kTabletBoxHeight = 200;
constexpr std::int32_t kDefaultTabletBoxWidth = 300;
constexpr std::int32_t kMinAreaSize = 5;
constexpr std::int32_t kEdgeGrip = 3;
// Tablet fractions this close to 0 or 1 are stored as exactly 0 or 1.
constexpr double kSnap = 0.001;

enum HitCode : std::int32_t {
    kHitNone = -1,
    kHitTop = 1,
    kHitRight = 3,
    kHitBottom = 5,
    kHitLeft = 7,
    kHitInside = 8,
};

// Which area a drag changes.
enum Area : std::int32_t { kAreaNone = -1, kAreaScreen = 0, kAreaTablet = 1 };

// Where the tablet's active area lies on its picture (picture pixels).
struct TabletLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;
    Rect workArea;
};

struct TabletBox {
    Rect box;
    Rect workArea;
};

// The unrotated tablet box at the bottom of the control, 200 pixels high, its width from the
// layout's picture, else from the loaded picture, else `previousWidth`. Without a layout the
// whole box is the work area.
TabletBox ComputeTabletBox(const Rect& control, const std::optional<TabletLayout>& layout,
                           std::int32_t pictureWidth, std::int32_t pictureHeight,
                           std::int32_t previousWidth);

enum class ScreensStatus { kOk, kNoDisplays, kEmptyControl, kEmptyUnion };

struct ScreensLayout {
    ScreensStatus status = ScreensStatus::kOk;
    Rect box;
    std::vector<Rect> thumbnails;  // one per display, in list order
};

// The screens box above the tablet box and one thumbnail per display, all scaled by one factor
// from the union of the displays (which always holds the origin).
ScreensLayout LayoutScreens(const Rect& control, std::int32_t tabletBoxHeight,
                            const std::vector<DisplayInfo>& displays);

bool Contains(const Rect& rect, std::int32_t x, std::int32_t y);
Rect Normalised(const Rect& rect);

// A record as it can be drawn: fractions clamped into 0..1 with left < right and top < bottom
// (an empty or unreadable range becomes the whole range), an unknown rotation becomes 0 and a
// negative screen number 0.
MappingRecord DrawableRecord(const MappingRecord& record);

// The selected thumbnail for a stored screen number: that one, or the first when it is out of
// range; -1 without thumbnails.
std::int32_t SelectedThumbnail(std::int32_t screenNum, std::size_t thumbnailCount);

Rect ScreenAreaRect(const Rect& thumbnail, const MappingRecord& record);
// The tablet area inside the unrotated work area.
Rect TabletAreaRect(const Rect& workArea, const MappingRecord& record);

struct RotatedDrawing {
    Rect box;
    Rect workArea;
    Rect tabletArea;
};

// Turns the three rectangles clockwise by `angle` degrees about the box centre, then scales the
// turned drawing about its centre so that it is as high as the unrotated box.
RotatedDrawing RotateDrawing(const Rect& tabletBox, const Rect& workArea, const Rect& tabletArea,
                             std::int32_t angle);

HitCode HitTest(const Rect& rect, std::int32_t x, std::int32_t y);

// A drag step of an area rectangle: an edge follows the pointer, keeping 5 pixels from the
// opposite edge; the whole rectangle moves by (dx, dy) and slides along the bounds; the result
// never leaves the bounds.
Rect DragRect(const Rect& rect, HitCode hit, std::int32_t x, std::int32_t y, std::int32_t dx,
              std::int32_t dy, const Rect& bounds);

// The screen fractions of an area rectangle inside the selected thumbnail.
void ScreenFractions(const Rect& area, const Rect& thumbnail, MappingRecord* record);
// The tablet fractions, in the tablet's own frame, of a rectangle drawn inside the rotated
// work area; snapped to 0 and 1.
void TabletFractions(const Rect& area, const Rect& rotatedWorkArea, std::int32_t rotation,
                     MappingRecord* record);

void SnapTabletFractions(MappingRecord* record);

// "Screen ratio": the largest centred tablet area with the aspect of the mapped screen area
// on a monitor of monitorWidth × monitorHeight; the rotation is not taken into account.
void ApplyScreenRatio(std::int32_t monitorWidth, std::int32_t monitorHeight, std::uint32_t maxX,
                      std::uint32_t maxY, MappingRecord* record);
// "All tablet".
void ApplyAllTablet(MappingRecord* record);

}  // namespace mapping
