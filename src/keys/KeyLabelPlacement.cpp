/*
 * Computes rectangles for function labels on a device picture. KeyLabelGeometry gives a fixed
 * placement beside a key option. PlaceKeyLabel tries twelve candidate places around a key and
 * keeps the first that covers nothing, or else the least covered. PlaceAllKeyLabels runs that
 * search key by key, adds each placed label to the rectangles later labels must avoid, and records
 * whether every label fitted.
 */
#include "keys/KeyLabelPlacement.h"

#include <algorithm>
#include <cstddef>

KeyRect KeyLabelGeometry(const KeyRect& option, int areaLeft, int labelHeight, int textWidth) {
    KeyRect label;
    // Example: an option at x 100 with width 60 and the area's left edge at 30 gives a label at x
    // 150. At y 10, height 40, with a 20-pixel label, y is 10 + 50 + 10 = 70. A text 80 wide gives
    // a width of max(120, 152) = 152.
    label.x = option.x + option.width - areaLeft + 20;
    label.y = option.y + 50 + (option.height - labelHeight) / 2;
    label.width = std::max(textWidth + kKeyLabelTextRoom, kKeyLabelMinWidth);
    label.height = labelHeight;
    return label;
}

namespace {

long long Covered(const KeyRect& a, const KeyRect& b) {
    const int w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const int h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    // The area is computed in long long so the product of two large sides cannot overflow int;
    // rectangles that only touch or lie apart give 0.
    return w > 0 && h > 0 ? static_cast<long long>(w) * h : 0;
}

KeyRect Inside(KeyRect r, const KeyRect& bounds) {
    // When the rectangle is wider or taller than the bounds, the upper limit is held at the
    // bounds' own edge. This keeps the clamp's range valid and pins the rectangle to the left or
    // top.
    r.x = std::clamp(r.x, bounds.x, std::max(bounds.x, bounds.x + bounds.width - r.width));
    r.y = std::clamp(r.y, bounds.y, std::max(bounds.y, bounds.y + bounds.height - r.height));
    return r;
}

}  // namespace

KeyRect PlaceKeyLabel(const KeyRect& key, const std::vector<KeyRect>& keys, const KeyRect& bounds,
                      int width, int height, int gap) {
    const int right = key.x + key.width + gap;
    const int left = key.x - gap - width;
    const int below = key.y + key.height + gap;
    const int above = key.y - gap - height;
    const int middleY = key.y + (key.height - height) / 2;
    const int middleX = key.x + (key.width - width) / 2;
    const int topY = key.y;
    const int bottomY = key.y + key.height - height;
    const KeyRect candidates[] = {
        {right, middleY, width, height}, {left, middleY, width, height},
        {middleX, below, width, height}, {middleX, above, width, height},
        {right, topY, width, height},    {left, topY, width, height},
        {right, bottomY, width, height}, {left, bottomY, width, height},
        {key.x, below, width, height},   {key.x + key.width - width, below, width, height},
        {key.x, above, width, height},   {key.x + key.width - width, above, width, height},
    };
    KeyRect best{};
    long long bestCover = -1;
    for (const KeyRect& wanted : candidates) {
        const KeyRect place = Inside(wanted, bounds);
        long long cover = 0;
        for (const KeyRect& other : keys) {
            cover += Covered(place, other);
        }
        // A place the bounds pushed back over its own key is no better than a covered one.
        cover += Covered(place, key) * 2;
        // The first candidate with no overlap wins. Otherwise a later candidate replaces the best
        // only when it is strictly less covered, so ties go to the earlier place.
        if (cover == 0) {
            return place;
        }
        if (bestCover < 0 || cover < bestCover) {
            bestCover = cover;
            best = place;
        }
    }
    return best;
}

AllKeyLabels PlaceAllKeyLabels(const std::vector<KeyRect>& keys,
                               const std::vector<KeyLabelSize>& sizes, const KeyRect& bounds,
                               int gap) {
    AllKeyLabels placed;
    std::vector<KeyRect> taken = keys;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const KeyLabelSize size = i < sizes.size() ? sizes[i] : KeyLabelSize{};
        // A missing or non-positive size gives an empty label that leaves fit unchanged and is not
        // added to taken.
        if (size.width <= 0 || size.height <= 0) {
            placed.labels.push_back({});
            continue;
        }
        const KeyRect label = PlaceKeyLabel(keys[i], taken, bounds, size.width, size.height, gap);
        const bool inside = label.x >= bounds.x && label.y >= bounds.y &&
                            label.x + label.width <= bounds.x + bounds.width &&
                            label.y + label.height <= bounds.y + bounds.height;
        bool free = true;
        for (const KeyRect& other : taken) {
            // taken still holds keys[i] itself, so a label pushed back over its own key also
            // clears fit.
            free = free && Covered(label, other) == 0;
        }
        placed.fit = placed.fit && inside && free;
        placed.labels.push_back(label);
        taken.push_back(label);
    }
    return placed;
}

bool ShowAllKeyFunctions(const std::optional<bool>& choice, const AllKeyLabels& placed) {
    return choice.value_or(placed.fit);
}
