// libFuzzer target of the key view reader: any bytes as a layout's "EKeyView" array, every
// entry read is run through the label fit and the line end as the key map draws it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "keys/KeyValueView.h"
#include "settings/JsonRead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Json::Value view;
    if (!ParseJsonText(std::string(reinterpret_cast<const char*>(data), size), &view)) return 0;
    for (const KeyViewItem& item : ReadKeyViewItems(view)) {
        const LayoutRect area = FitLabelArea(item.label, item.mid1.x, 4000);
        AnchorPoint(area, item.mid1);
        RectCentre(OffsetRect(item.key, 5000, -5000));
    }
    return 0;
}
