// libFuzzer target of the desktop-entry reader: any bytes as an entry, its Exec line split.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "settings/DesktopEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    DesktopEntry entry;
    ParseDesktopEntry(text, &entry);
    ExecProgram(entry.exec);
    ExecProgram(text);
    return 0;
}
