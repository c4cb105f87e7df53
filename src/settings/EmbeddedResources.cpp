/*
 * Serves the archives and the language table compiled into the program from a fixed table of type,
 * number and byte range. A lookup must match both the type and the number. An entry whose size is
 * zero counts as absent, so both readers report failure instead of empty data. LoadResourceArchive
 * copies the bytes out. ExtractFromResourceArchive passes the constant bytes straight to the
 * in-memory archive reader.
 */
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
    // The size is read through this pointer at each lookup rather than copied into the table.
    const std::size_t* size;
};

const Resource kResources[] = {
    {kResourceZipCfg, kResourceZipCfgId, kEmbeddedZipCfg, &kEmbeddedZipCfgSize},
    {kResourceZipSkin, kResourceZipSkinId, kEmbeddedZipSkin, &kEmbeddedZipSkinSize},
    {kResourceJson, kResourceLangTableId, kEmbeddedLangTable, &kEmbeddedLangTableSize},
};

const Resource* FindResource(const std::string& type, int id) {
    for (const Resource& resource : kResources) {
        // A resource of size zero is treated as missing, so callers get false rather than an empty
        // archive.
        if (type == resource.type && id == resource.id && *resource.size > 0) {
            return &resource;
        }
    }
    return nullptr;
}

}  // namespace

bool LoadResourceArchive(const std::string& type, int id, std::vector<std::uint8_t>* bytes) {
    if (bytes == nullptr) return false;
    // Cleared first so that a failed lookup leaves *bytes empty rather than holding an earlier
    // result.
    bytes->clear();
    const Resource* resource = FindResource(type, id);
    if (resource == nullptr) return false;
    bytes->assign(resource->data, resource->data + *resource->size);
    return true;
}

bool ExtractFromResourceArchive(const std::string& type, int id, const std::string& entryName,
                                std::vector<std::uint8_t>* out) {
    if (out == nullptr) return false;
    // Cleared before the lookup, so a missing resource also leaves *out empty.
    out->clear();
    // Read in place: the archive is constant data of the program (each picture of the skin
    // used to copy the whole archive first).
    const Resource* resource = FindResource(type, id);
    if (resource == nullptr) return false;
    return ExtractFromMemory(resource->data, *resource->size, entryName, out);
}
