// libFuzzer target of the update manifest: the bytes as the server's response body, then the
// version comparison and the region rule on what it gives; the bytes also as version texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "update/RegionFilter.h"
#include "update/UpdateManifest.h"
#include "update/UpdateVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body = fuzz::Text(data, size);
    update::UpdateManifest manifest;
    std::string error;
    if (update::ReadUpdateManifest(body, &manifest, &error)) {
        for (const char* running : {"1.0.0.1", "0.0.0.0", "", "99.99.99.99"}) {
            const int type = update::UpdateType(manifest.version, manifest.lowestVersion, running);
            if (type < 0 || type > 2) std::abort();
        }
        for (const char* region : {"CN", "US", "", "TW"}) {
            (void)update::IsRegionAdmitted(manifest.validRegions, manifest.invalidRegions, region);
        }
    }
    // Versions as the manifest may carry them: the comparison must be an order.
    const std::size_t half = body.size() / 2;
    const update::UpdateVersion a = update::UpdateVersion::Parse(body.substr(0, half));
    const update::UpdateVersion b = update::UpdateVersion::Parse(body.substr(half));
    if ((a < b) && (b < a)) std::abort();
    if ((a == b) != !(a < b || b < a)) std::abort();
    (void)update::UpdateType(body.substr(0, half), body.substr(half), "1.0.0.1");
    (void)update::RegionCodeFromLocaleName(body);
    return 0;
}
