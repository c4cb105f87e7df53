// What the key value overlays show and where: the leader lines and labels of the on-screen key
// map, the function texts they carry, and the places of the hard-key popup and the group list
// near the bottom of the primary display. Free of the toolkit; the windows only paint.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/IDisplays.h"
#include "settings/DeviceLayout.h"
#include "settings/KeyFunction.h"
#include "settings/SettingsRecords.h"

class ZSettingsDocument;

struct ViewPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const ViewPoint&) const = default;
};

// One drawing entry of a layout's key view, in pixels of the device picture.
struct KeyViewItem {
    int kind = kKeyKindHard;  // kKeyKindHard or kKeyKindMulti
    int index = 0;
    LayoutRect key;    // "rcEKey"
    LayoutRect label;  // "rcV"
    ViewPoint mid0;    // "ptMid0"
    ViewPoint mid1;    // "ptMid1"
    bool operator==(const KeyViewItem&) const = default;
};

// The drawing entries of a key view array (GetKeyView). Items of another kind, without an
// index or with a rectangle or bend point that is not all integers are left out; anything but
// an array gives none.
std::vector<KeyViewItem> ReadKeyViewItems(const Json::Value& view);

// The label area fitted to a text `textWidth` wide: from its left edge when the leader line
// arrives from the left (`lineX` left of the area), to its right edge when it arrives from the
// right, otherwise centred on `lineX`. Top and bottom stay.
LayoutRect FitLabelArea(const LayoutRect& area, std::int32_t lineX, std::int32_t textWidth);

// Where the leader line ends on the area: the middle of the edge facing `from`, judged along
// the axis on which `from` lies farther from the centre (ties go to the sides); the centre when
// `from` lies level with it along that axis.
ViewPoint AnchorPoint(const LayoutRect& area, const ViewPoint& from);

LayoutRect OffsetRect(const LayoutRect& rect, std::int32_t dx, std::int32_t dy);
ViewPoint RectCentre(const LayoutRect& rect);

// The texts a drawing entry carries: one for a hard key, the first and second function of the
// current group for a multi-function key. A key the profile does not hold shows the text of an
// undefined key.
std::vector<std::string> KeyViewTexts(const KeyViewItem& item, const ExpressKeyRecord& keys,
                                      const TranslateFn& translate);

// The function of hard key `index` of the profile; false for an index outside the key slots,
// a key the profile does not hold and a key the model does not have.
bool HardKeyFunction(const ExpressKeyRecord& keys, std::int32_t index, KeyFunction* out);

// The group texts of multi-function key `keyIndex`, in group order ("group2" before
// "group10"): each group's functions joined by " / ". Empty when the profile has no such key.
std::vector<std::string> MuxGroupTexts(const ExpressKeyRecord& keys, std::int32_t keyIndex,
                                       const TranslateFn& translate);

// The profile of an application path: its index, or -1 (the profile for all applications) for
// an empty path or one without a profile.
std::int32_t ProfileOfApp(const std::vector<std::string>& profiles, const std::string& appPath);

// The express keys of the profile of `appPath` (the one for all applications when the path has
// none) of a device type; false when the document has no section for the type.
bool ReadProfileKeys(const ZSettingsDocument& document, const std::string& devType,
                     const std::string& appPath, ExpressKeyRecord* out);

namespace overlay {
constexpr std::int32_t kMinTextWidth = 187;
constexpr std::int32_t kTextRoom = 50;
constexpr std::int32_t kScreenRoom = 100;
constexpr std::int32_t kPopupHeight = 40;
constexpr std::int32_t kPopupTopAboveBottom = 50;
constexpr std::int32_t kGroupListHeight = 130;
constexpr std::int32_t kGroupListTopAboveBottom = 140;
constexpr std::int32_t kGroupRowHeight = 30;
// The popup hides when its second counter exceeds this; the group list after three ticks.
constexpr std::int32_t kPopupLastTick = 19;
constexpr std::int32_t kGroupListLastTick = 2;
// The two functions of a multi-function key sit this far above and below the label's middle.
constexpr std::int32_t kMultiTextShift = 12;
}  // namespace overlay

// max(textWidth, 187) + 50, but never wider than the display less 100 (and never negative).
std::int32_t OverlayWidth(std::int32_t textWidth, std::int32_t screenWidth);

// A window `width` × `height` centred horizontally on `screen` with its top `topAboveBottom`
// pixels above the screen's bottom.
platform::Rect PlaceAboveBottom(const platform::Rect& screen, std::int32_t width,
                                std::int32_t height, std::int32_t topAboveBottom);
