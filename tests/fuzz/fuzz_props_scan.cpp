// libFuzzer target of the endpoint property scan: any bytes as a property file of the IPC
// folder, next to a well-formed one, then a look-up of a property (no socket listens, so the
// scan also removes the files of the "dead" endpoints it read).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/posix/PosixEndpoints.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = [] {
        const std::string path = fuzz::ScratchFolder() + "/ipc";
        CreateFolders(path);
        return path;
    }();
    static platform::posix::PosixEndpoints endpoints([](const std::string&) {}, folder);
    WriteWholeFile(endpoints.PropsPath(1), fuzz::Text(data, size));
    WriteWholeFile(endpoints.PropsPath(2), R"({"TabletDriverAppWnd":1981})");
    endpoints.Find("TabletDriverAppWnd", 1981);
    WriteWholeFile(endpoints.PropsPath(3), fuzz::Text(data, size));
    endpoints.FindAll("VeltraServer", 19810815);
    return 0;
}
