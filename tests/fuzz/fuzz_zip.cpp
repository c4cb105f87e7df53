// libFuzzer target of the archive reader: any bytes as an archive, every entry read in pieces.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "settings/ResourcePack.h"
#include "settings/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ZipArchivePtr archive(OpenArchiveMemory(data, size));
    if (archive == nullptr) return 0;
    std::vector<std::uint8_t> out;
    ExtractFromArchive(archive.get(), "TabletCfg.dt", &out);
    char buffer[512];
    for (std::int32_t index = 0; index < 16; ++index) {
        std::uint32_t rc = zipresult::kMoreData;
        for (int piece = 0; piece < 4096 && rc == zipresult::kMoreData; ++piece) {
            rc = ReadEntry(archive.get(), index, buffer, sizeof(buffer));
        }
        if (rc == zipresult::kBadArguments) break;
    }
    return 0;
}
