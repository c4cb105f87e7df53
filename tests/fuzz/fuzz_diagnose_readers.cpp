// libFuzzer target of the diagnosis tool's readers: any bytes as the newest log, its last lines
// taken under a line count and byte limit from the input's first bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "DiagnoseReport.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::size_t count = data[0] % 64;
    const std::size_t maxBytes = static_cast<std::size_t>(data[1]) * 16;
    static const std::string folder = [] {
        const std::string path = fuzz::ScratchFolder() + "/Log";
        CreateFolders(path);
        return path;
    }();
    WriteWholeFile(folder + "/2026-01-01-10-00-00.txt", fuzz::Text(data + 2, size - 2));
    const std::string newest = NewestLogFile(folder);
    LastLinesOfFile(newest, count, maxBytes);
    LastLinesOfFile(newest, count);
    return 0;
}
