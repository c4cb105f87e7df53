#include "settings/EmbeddedResources.h"

#include <cstddef>

#include "settings/ResourcePack.h"

// Generated at build time from data/ (see src/settings/CMakeLists.txt).
extern const unsigned char kEmbeddedZipCfg[];
extern const std::size_t kEmbeddedZipCfgSize;
extern const unsigned char kEmbeddedZipSkin[];
extern const std::size_t kEmbeddedZipSkinSize;
extern const unsigned char kEmbeddedLangTable[];
extern const std::size_t kEmbeddedLangTableSize;

namespace {

struct Resource {
    const char* type;
    int id;
    const unsigned char* data;
    const std::size_t* size;
};

const Resource kResources[] = {
    {kResourceZipCfg, kResourceZipCfgId, kEmbeddedZipCfg, &kEmbeddedZipCfgSize},
    {kResourceZipSkin, kResourceZipSkinId, kEmbeddedZipSkin, &kEmbeddedZipSkinSize},
    {kResourceJson, kResourceLangTableId, kEmbeddedLangTable, &kEmbeddedLangTableSize},
};

}  // namespace

bool LoadResourceArchive(const std::string& type, int id, std::vector<std::uint8_t>* bytes) {
    if (bytes == nullptr) return false;
    bytes->clear();
    for (const Resource& resource : kResources) {
        if (type == resource.type && id == resource.id && *resource.size > 0) {
            bytes->assign(resource.data, resource.data + *resource.size);
            return true;
        }
    }
    return false;
}

bool ExtractFromResourceArchive(const std::string& type, int id, const std::string& entryName,
                                std::vector<std::uint8_t>* out) {
    if (out == nullptr) return false;
    out->clear();
    // The reader works on a private copy, as it would on a loaded module resource.
    std::vector<std::uint8_t> copy;
    if (!LoadResourceArchive(type, id, &copy)) return false;
    return ExtractFromMemory(copy.data(), copy.size(), entryName, out);
}
