// libFuzzer target of the backup file names: any text as a name in the backup folder, read for
// its time stamp, under the settings document's stem and under the input's own first part.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "FuzzSupport.h"
#include "settings/SettingsBackups.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name = fuzz::Text(data, size);
    std::time_t time = 0;
    SettingsBackups::TimeFromName(name, "EKeySetting", &time);
    const std::size_t dash = name.find('-');
    if (dash != std::string::npos) {
        SettingsBackups::TimeFromName(name, name.substr(0, dash), &time);
    }
    return 0;
}
