// libFuzzer target of the log folder prune: the input's lines name files (some made links, some
// folders) in a log folder; opening a new log prunes it. Nothing outside the folder may go.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "app/CLogFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const std::string root = fuzz::ScratchFolder();
    const std::string folder = root + "/Log";
    const std::string outside = root + "/outside.txt";
    std::error_code ec;
    fs::remove_all(folder, ec);
    CreateFolders(folder);
    WriteWholeFile(outside, "keep");
    std::istringstream lines(fuzz::Text(data, size));
    std::string name;
    int made = 0;
    while (std::getline(lines, name) && made < 64) {
        if (name.empty() || name.size() > 200 || name.find('/') != std::string::npos ||
            name.find('\0') != std::string::npos || name == "." || name == "..") {
            continue;
        }
        const std::string path = folder + "/" + name;
        switch (made++ % 3) {
            case 0:
                WriteWholeFile(path, "old");
                break;
            case 1:
                fs::create_symlink(outside, path, ec);
                break;
            default:
                fs::create_directory(path, ec);
                break;
        }
    }
    CLogFile log([] { return std::chrono::system_clock::time_point(std::chrono::hours(1)); });
    log.Open(log.NewLogPath(folder));
    log.Write("line");
    if (!FileExists(outside)) {
        std::abort();
    }
    return 0;
}
