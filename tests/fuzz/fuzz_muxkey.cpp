// libFuzzer target of the driver's group change of a multi-function key (notification 263):
// any text as its parameter, against a shown profile and a key of 0 to 9 groups taken from the
// first byte; a group comes back only within the key's groups.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "keys/ExpressKeyPageRules.h"
#include "settings/JsonRead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::int32_t groups = data[0] % 10;
    const std::int32_t shown = (data[0] >> 4) % 3 - 1;
    Json::Value payload;
    if (!ParseJsonText(std::string(reinterpret_cast<const char*>(data + 1), size - 1), &payload)) {
        return 0;
    }
    const auto group = MuxKeyGroup(payload, shown, {"/usr/bin/krita", "/usr/bin/gimp"}, groups);
    if (group && (*group < 0 || *group >= groups)) {
        std::abort();
    }
    return 0;
}
