// libFuzzer target of the installer address rules: any text from an update manifest as the
// address the installer's file name and scheme are taken from.
#include <cstddef>
#include <cstdint>
#include <string>

#include "update/InstallerDownload.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    const std::string name = update::InstallerFileName(url);
    if (name == "." || name == ".." || name.find('/') != std::string::npos) {
        __builtin_trap();  // a name that would leave the download folder
    }
    update::IsSecureInstallerUrl(url);
    return 0;
}
