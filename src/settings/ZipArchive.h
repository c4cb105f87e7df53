// Reader of the zip archives the program's data travels in: the resource pack beside the
// executable and the archives compiled into it. Stored and deflated entries, no encryption.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Result codes of the archive functions; the last one is also kept as the process-wide last error.
namespace zipresult {
inline constexpr std::uint32_t kOk = 0;
inline constexpr std::uint32_t kCannotOpen = 0x200;
inline constexpr std::uint32_t kNotFound = 0x500;
inline constexpr std::uint32_t kMoreData = 0x600;
inline constexpr std::uint32_t kEntryInfo = 0x700;
inline constexpr std::uint32_t kEntryInfoName = 0x800;
inline constexpr std::uint32_t kBadArguments = 0x10000;
inline constexpr std::uint32_t kWrongMode = 0x80000;
inline constexpr std::uint32_t kInflateFailed = 0x5000000;
// Errors of the reader itself, negative as 32-bit signed numbers.
inline constexpr std::uint32_t kEndOfList = static_cast<std::uint32_t>(-100);
inline constexpr std::uint32_t kBadParameter = static_cast<std::uint32_t>(-102);
inline constexpr std::uint32_t kBadArchive = static_cast<std::uint32_t>(-103);
inline constexpr std::uint32_t kChecksum = static_cast<std::uint32_t>(-105);
}  // namespace zipresult

// The result of the most recent archive call of the process.
std::uint32_t ZipLastError();

struct ZipArchive;

struct ZipEntryInfo {
    std::int32_t index = -1;
    std::string name;  // UTF-8
    std::uint32_t attributes = 0;
    // Seconds since 1970-01-01, from the entry's DOS date and time (taken as UTC).
    std::int64_t accessTime = 0;
    std::int64_t creationTime = 0;
    std::int64_t modificationTime = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
};

// Opens an archive; null when the file cannot be read or is not a zip archive.
ZipArchive* OpenArchiveFile(const std::string& path);
// Reads the archive from memory without copying it; the block must outlive the handle.
ZipArchive* OpenArchiveMemory(const void* data, std::size_t length);

// Looks the name up in the central directory: whole names, ASCII letters compared without
// case, "\" read as "/". kNotFound leaves *index -1 and *info zeroed with index -1.
std::uint32_t FindEntry(ZipArchive* archive, const std::string& name, std::int32_t* index,
                        ZipEntryInfo* info);

// Reads up to `length` bytes of entry `index`, continuing where the previous call on the same
// entry stopped. kMoreData when bytes were produced (*produced tells how many), kOk when the
// entry was already at its end, an error otherwise; on kOk and on errors the entry is closed.
// When the last byte of the entry is produced its CRC-32 is checked: a mismatch gives
// kChecksum instead of kMoreData, so corrupted data is never reported as read.
std::uint32_t ReadEntry(ZipArchive* archive, std::int32_t index, void* buffer, std::size_t length,
                        std::size_t* produced = nullptr);

// Closes any open entry and frees the handle.
std::uint32_t CloseArchive(ZipArchive* archive);

struct ZipArchiveCloser {
    void operator()(ZipArchive* archive) const { CloseArchive(archive); }
};
using ZipArchivePtr = std::unique_ptr<ZipArchive, ZipArchiveCloser>;
