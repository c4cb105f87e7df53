#include "settings/ResourcePack.h"

#include "settings/ZipArchive.h"

std::string ResourcePackPath(const std::string& programFolder) {
    return programFolder + "/" + kResourcePackName;
}

bool ExtractFromArchive(ZipArchive* archive, const std::string& entryName,
                        std::vector<std::uint8_t>* out) {
    if (out == nullptr) return false;
    out->clear();
    std::int32_t index = -1;
    ZipEntryInfo info;
    if (FindEntry(archive, entryName, &index, &info) != zipresult::kOk ||
        info.uncompressedSize == 0) {
        return false;
    }
    // Open the entry first: its header and sizes are checked before the buffer is allocated.
    if (ReadEntry(archive, index, nullptr, 0) != zipresult::kMoreData) return false;
    std::vector<std::uint8_t> bytes(info.uncompressedSize);
    std::size_t produced = 0;
    const std::uint32_t rc = ReadEntry(archive, index, bytes.data(), bytes.size(), &produced);
    // A short read is a damaged entry as well; only the complete, checked data counts.
    if ((rc != zipresult::kMoreData && rc != zipresult::kOk) || produced != bytes.size()) {
        return false;
    }
    ReadEntry(archive, index, nullptr, 0);  // reaches the end and releases the entry
    *out = std::move(bytes);
    return true;
}

bool ExtractFromPack(const std::string& packPath, const std::string& entryName,
                     std::vector<std::uint8_t>* out) {
    if (out == nullptr) return false;
    out->clear();
    ZipArchivePtr archive(OpenArchiveFile(packPath));
    return archive != nullptr && ExtractFromArchive(archive.get(), entryName, out);
}

bool ExtractFromMemory(const void* data, std::size_t length, const std::string& entryName,
                       std::vector<std::uint8_t>* out) {
    if (out == nullptr) return false;
    out->clear();
    ZipArchivePtr archive(OpenArchiveMemory(data, length));
    return archive != nullptr && ExtractFromArchive(archive.get(), entryName, out);
}
