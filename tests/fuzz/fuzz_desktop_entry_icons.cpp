// libFuzzer target of the desktop-entry reader the application list uses: any bytes as an
// entry file, then its Exec and TryExec values as program names.
#include <cstddef>
#include <cstdint>
#include <string>

#include "system/DesktopEntryIcons.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto keys = syspage::ReadDesktopEntry(bytes);
    for (const char* key : {"Exec", "TryExec"}) {
        if (const auto it = keys.find(key); it != keys.end()) {
            syspage::ExecProgram(it->second);
        }
    }
    syspage::ExecProgram(bytes);
    return 0;
}
