#include "keys/KeyLabelPlacement.h"

#include <algorithm>

KeyRect KeyLabelGeometry(const KeyRect& option, int areaLeft, int labelHeight, int textWidth) {
    KeyRect label;
    label.x = option.x + option.width - areaLeft + 20;
    label.y = option.y + 50 + (option.height - labelHeight) / 2;
    label.width = std::max(textWidth + kKeyLabelTextRoom, kKeyLabelMinWidth);
    label.height = labelHeight;
    return label;
}
