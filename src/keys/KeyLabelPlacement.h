// Where the label that shows a key's function is placed next to the key on a device picture,
// and how wide it is.
#pragma once

#include <optional>
#include <vector>

struct KeyRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const KeyRect&) const = default;
};

// The label is never narrower than this.
constexpr int kKeyLabelMinWidth = 152;
// Room around the text inside the label.
constexpr int kKeyLabelTextRoom = 40;

// The label's rectangle: to the right of the key option (20 pixels past its right edge,
// measured from the left edge of the picture area), vertically centred on it with the picture
// area's 50-pixel offset, as wide as the text plus 40 and at least 152 pixels.
// `option` is the option's rectangle in the key container, `areaLeft` the picture area's left
// edge in the same coordinates.
KeyRect KeyLabelGeometry(const KeyRect& option, int areaLeft, int labelHeight, int textWidth);

// Where a function label of `width` x `height` goes beside `key` so that it covers no key of
// `keys` (the hovered one included) and stays inside `bounds`: to the right of the key,
// `gap` pixels off, else to its left, below, above, then the same sides aligned with the
// key's top or bottom edge. When every place covers a key, the one that covers the least.
// All rectangles in the same coordinates.
KeyRect PlaceKeyLabel(const KeyRect& key, const std::vector<KeyRect>& keys, const KeyRect& bounds,
                      int width, int height, int gap);

// Every key's function at once: a label of `sizes[i]` (width, height) beside `keys[i]`, placed
// in the keys' order by the rule of PlaceKeyLabel, each avoiding every key and the labels
// placed before it. A key whose size is empty gets no label (an empty rectangle).
struct KeyLabelSize {
    int width = 0;
    int height = 0;
};
struct AllKeyLabels {
    std::vector<KeyRect> labels;  // one per key, in the keys' order
    // Every label lies inside the bounds and covers no key and no other label.
    bool fit = true;
};
AllKeyLabels PlaceAllKeyLabels(const std::vector<KeyRect>& keys,
                               const std::vector<KeyLabelSize>& sizes, const KeyRect& bounds,
                               int gap);

// Whether a page shows every key's function: the user's choice once made, else only where the
// labels fit, as a crowded picture is better read one hovered key at a time.
bool ShowAllKeyFunctions(const std::optional<bool>& choice, const AllKeyLabels& placed);
