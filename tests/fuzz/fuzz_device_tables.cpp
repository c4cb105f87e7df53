// libFuzzer target of the device capability and layout tables: the bytes as both tables (a
// row may carry capability and layout members at once), then the lookups the pages make for
// every row: capabilities, languages, layout, status pictures, key views and display names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "settings/DeviceCaps.h"
#include "settings/DeviceDisplayName.h"
#include "settings/DeviceLayout.h"
#include "settings/JsonRead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    ZCapabilityTable caps;
    caps.Load(bytes);
    ZLayoutTable layouts(&caps);
    layouts.Load(bytes, "/opt/veltra");

    std::vector<std::string> types = fuzz::MemberNames(caps.Rows(), 16);
    types.push_back("VELTRA_P16");
    types.push_back("");
    for (const std::string& type : types) {
        DeviceCaps found;
        caps.GetDeviceCaps(type, &found);
        caps.GetDeviceCaps(type, &found);  // the cached row
        (void)caps.GetDeviceLangs(type);
        DeviceLayout layout;
        layouts.GetDeviceLayout(type, &layout);
        layouts.GetDeviceLayout(type, &layout);
        for (const int kind : {kKeyKindHard, kKeyKindMulti, kKeyKindSoftArea, 1}) {
            for (const int index : {0, 1, 9, 49, 50, -1}) {
                (void)layouts.GetStatusImage(type, kind, index);
            }
        }
        Json::Value view;
        layouts.GetKeyView(type, &view);
        Json::Value item;
        for (const int kind : {kKeyKindHard, kKeyKindMulti, kKeyKindSoftArea}) {
            FindKeyViewItem(view, kind, 0, &item);
            FindKeyViewItem(view, kind, 3, &item);
        }
        const Json::Value& row = JsonMember(caps.Rows(), type);
        for (const char* language : {"CN", "English", "TCN"}) {
            (void)DeviceDisplayName(
                {type, JsonString(row, "sProductName"), JsonString(row, "sProductName_Abroad")},
                language);
        }
    }
    return 0;
}
