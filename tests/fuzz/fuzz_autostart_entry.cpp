// libFuzzer target of the autostart entry read back: any bytes as the entry file, its Exec
// value unquoted, and the input quoted as a path and unquoted again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "platform/posix/PosixAutostart.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        ::setenv("XDG_CONFIG_HOME", fuzz::ScratchFolder().c_str(), 1);
        return CreateFolders(fuzz::ScratchFolder() + "/autostart");
    }();
    (void)ready;
    const std::string text = fuzz::Text(data, size);
    WriteWholeFile(fuzz::ScratchFolder() + "/autostart/Fuzz.desktop", text);
    platform::posix::PosixAutostart autostart;
    autostart.Get("Fuzz");
    platform::posix::PosixAutostart::UnquoteExec(text);
    platform::posix::PosixAutostart::UnquoteExec(platform::posix::PosixAutostart::QuoteExec(text));
    return 0;
}
