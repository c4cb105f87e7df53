// libFuzzer target of the installer address rules: any text from an update manifest as the
// address the installer's file name and scheme are taken from, and as the offer the update
// dialog reads.
#include <cstddef>
#include <cstdint>
#include <string>

#include "update/InstallerDownload.h"
#include "update/ZUpdateSession.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    const std::string name = update::InstallerFileName(url);
    if (name == "." || name == ".." || name.find('/') != std::string::npos) {
        __builtin_trap();  // a name that would leave the download folder
    }
    const bool secure = update::IsSecureInstallerUrl(url);

    Json::Value payload(Json::objectValue);
    payload["DownURL"] = url;
    payload["Version"] = url;
    update::UpdateOffer offer;
    std::string error;
    if (update::ReadUpdateOffer(payload, &offer, &error) && (!secure || name.empty())) {
        __builtin_trap();  // an offer of an installer that may not be downloaded
    }
    return 0;
}
