/*
 * Reads zip archives from a file or a memory buffer. Opening scans back from the end for the
 * end-of-central-directory record and loads every central directory entry. FindEntry matches a
 * name against those entries, and ReadEntry streams one entry at a time, either stored or raw
 * deflate through zlib, and checks its CRC when the last byte is handed out. A ZipArchive handle
 * owns its Source and at most one open entry, and reading another index closes the current one.
 * Each public call records its result code in one process-wide value that ZipLastError returns.
 */
#include "settings/ZipArchive.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "app/SysUtils.h"
#include "platform/CodeSet.h"
#include "platform/FileAccess.h"

namespace {

// Not guarded by the callers, who all run on the UI thread; atomic so that a stray reader on
// another thread is still well defined.
std::atomic<std::uint32_t> g_lastError{zipresult::kOk};

// Records the code as the last error and passes it through, so callers can write return
// Result(rc).
std::uint32_t Result(std::uint32_t code) {
    g_lastError.store(code, std::memory_order_relaxed);
    return code;
}

// Record signatures and fixed header sizes of the zip format. Header fields are read at fixed
// offsets within these sizes, all little-endian.
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
// The end record is looked for over at most this many bytes before the end of the data,
// read backwards in steps of kScanStep with a few bytes of overlap so that a signature lying
// across two reads is still seen.
constexpr std::uint64_t kMaxScanBack = 0xFFFF;
constexpr std::uint64_t kScanStep = 1024;
constexpr std::uint64_t kScanOverlap = 4;
// Compressed bytes read from the source per refill of the inflate input.
constexpr std::size_t kInputChunk = 64 * 1024;
constexpr std::uint64_t kMaxDeflateRatio = 1032;
// The limit on a requested name is counted in UTF-8 characters, not bytes.
constexpr std::size_t kMaxNameCharacters = 255;
// Bits of the general-purpose flag field in each central header.
constexpr std::uint16_t kFlagEncrypted = 0x0001;
constexpr std::uint16_t kFlagUtf8Name = 0x0800;

// Zip stores multi-byte fields least significant byte first. For example, the bytes 0x34 0x12 give
// 0x1234.
std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Random-access byte source under the parser, so file and memory archives share all parsing code.
class Source {
public:
    virtual ~Source() = default;
    virtual std::uint64_t Size() const = 0;
    // Reads exactly `length` bytes at `offset`; false when they are not all there.
    virtual bool ReadAt(std::uint64_t offset, void* buffer, std::size_t length) = 0;
};

class MemorySource final : public Source {
public:
    MemorySource(const void* data, std::size_t length)
        : m_data(static_cast<const std::uint8_t*>(data)), m_length(length) {}
    std::uint64_t Size() const override { return m_length; }
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t length) override {
        // The check is written so that offset + length cannot overflow. With m_length 100, offset
        // 90 and length 20, the test 20 > 10 rejects the read.
        if (offset > m_length || length > m_length - offset) return false;
        if (length > 0) std::memcpy(buffer, m_data + offset, length);
        return true;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_length;
};

class FileSource final : public Source {
public:
    bool Open(const std::string& path) {
        // This format's 32-bit offsets keep an archive within 4 GiB; a stub may come before.
        platform::ReadLimits limits;
        // 1 << 33 is 8 GiB.
        limits.maxBytes = std::size_t{1} << 33;
        return m_file.Open(path, limits) == platform::ReadOutcome::Read;
    }
    std::uint64_t Size() const override { return m_file.Size(); }
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t length) override {
        // A zero-length read succeeds at any offset up to the end without touching the file, as
        // MemorySource behaves.
        return length == 0 ? offset <= m_file.Size() : m_file.ReadAt(offset, buffer, length);
    }

private:
    platform::RegularFile m_file;
};

// Fields of one central directory header as stored. Method, flags and sizes are checked only when
// the entry is opened.
struct CentralEntry {
    std::string rawName;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint32_t externalAttributes = 0;
    std::uint32_t localOffset = 0;
};

// State of the single entry being read. CloseEntry and OpenEntryAt replace it with a default
// value.
struct OpenEntry {
    bool active = false;
    bool inflating = false;
    // Holds a zlib stream only while inflating is true. CloseEntry ends it before the struct is
    // reset.
    z_stream stream{};
    std::uint64_t nextInput = 0;       // source offset of the next unread compressed byte
    std::uint32_t compressedLeft = 0;  // compressed bytes not yet read from the source
    std::uint32_t produced = 0;        // uncompressed bytes handed out so far
    std::uint32_t crc = 0;
    // Holds the last chunk read from the source, and zs.next_in points into it. It is resized only
    // once avail_in is zero.
    std::vector<std::uint8_t> input;
};

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the previous year and the
    // leap day ends a year. Trace for 1980-01-01: y 1979, era 4, yoe 379, doy 306, doe 138335 + 94
    // - 3 + 306 = 138732. The result is 584388 + 138732 - 719468 = 3652 days.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The DOS date packs years since 1980 in bits 9-15, the month in bits 5-8 and the day in bits 0-4.
// The time packs hours, minutes and seconds halved. A zero month or day is clamped to 1, hours and
// minutes are not range-checked, and no time zone is applied. Date 0 and time 0 give 3652 * 86400
// = 315532800.
std::int64_t DosToUnixSeconds(std::uint16_t date, std::uint16_t time) {
    const std::int64_t year = 1980 + (date >> 9);
    const unsigned month = std::clamp<unsigned>((date >> 5) & 0x0F, 1, 12);
    const unsigned day = std::clamp<unsigned>(date & 0x1F, 1, 31);
    const std::int64_t seconds =
        ((time >> 11) & 0x1F) * 3600 + ((time >> 5) & 0x3F) * 60 + (time & 0x1F) * 2;
    return DaysFromCivil(year, month, day) * 86400 + seconds;
}

// Folds only ASCII A-Z. Every other byte, including multi-byte UTF-8 or locale sequences, must
// match exactly.
bool NamesEqual(const std::string& stored, const std::string& wanted) {
    if (stored.size() != wanted.size()) return false;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        char a = stored[i];
        char b = wanted[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

}  // namespace

// The opaque handle given to callers. CheckHandle accepts it only while mode is 1.
struct ZipArchive {
    int mode = 1;  // 1 = opened for reading
    std::unique_ptr<Source> source;
    std::vector<CentralEntry> entries;
    std::uint64_t bytesBefore = 0;  // data prepended to the archive (self-extracting stubs)
    // Index of the entry whose state is in `open`, or -1 when none is open.
    std::int32_t current = -1;
    OpenEntry open;
};

namespace {

// Candidate end record at `position`: usable when its fields describe a central directory
// that lies inside the data before it.
bool ReadCentralDirectory(ZipArchive& archive, std::uint64_t position) {
    Source& source = *archive.source;
    std::uint8_t record[kEndRecordSize];
    if (!source.ReadAt(position, record, sizeof(record))) return false;
    const std::uint16_t disk = Le16(record + 4);
    const std::uint16_t centralDisk = Le16(record + 6);
    const std::uint16_t entriesHere = Le16(record + 8);
    const std::uint16_t entriesTotal = Le16(record + 10);
    const std::uint32_t centralSize = Le32(record + 12);
    const std::uint32_t centralOffset = Le32(record + 16);
    // Only single-disk archives are accepted.
    if (disk != 0 || centralDisk != 0 || entriesHere != entriesTotal) return false;
    // The recorded directory offset is relative to the archive start. Any gap between where the
    // directory should end and where the end record sits is taken as prepended data. For example,
    // offset 1000, size 200 and a record at 1300 give bytesBefore 100.
    const std::uint64_t centralEnd = static_cast<std::uint64_t>(centralOffset) + centralSize;
    if (centralEnd > position) return false;
    const std::uint64_t bytesBefore = position - centralEnd;

    std::vector<std::uint8_t> directory(centralSize);
    if (!source.ReadAt(centralOffset + bytesBefore, directory.data(), directory.size())) {
        return false;
    }
    std::vector<CentralEntry> entries;
    entries.reserve(entriesTotal);
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < entriesTotal; ++i) {
        // Each header is checked against the bytes left before its fields are read. A wrong
        // entriesTotal or length therefore rejects the candidate instead of reading past the
        // buffer.
        if (directory.size() - at < kCentralHeaderSize) return false;
        const std::uint8_t* h = directory.data() + at;
        if (Le32(h) != kCentralSignature) return false;
        CentralEntry entry;
        entry.flags = Le16(h + 8);
        entry.method = Le16(h + 10);
        entry.dosTime = Le16(h + 12);
        entry.dosDate = Le16(h + 14);
        entry.crc = Le32(h + 16);
        entry.compressedSize = Le32(h + 20);
        entry.uncompressedSize = Le32(h + 24);
        const std::size_t nameLength = Le16(h + 28);
        const std::size_t extraLength = Le16(h + 30);
        const std::size_t commentLength = Le16(h + 32);
        entry.externalAttributes = Le32(h + 38);
        entry.localOffset = Le32(h + 42);
        const std::size_t total = kCentralHeaderSize + nameLength + extraLength + commentLength;
        if (directory.size() - at < total) return false;
        entry.rawName.assign(reinterpret_cast<const char*>(h + kCentralHeaderSize), nameLength);
        entries.push_back(std::move(entry));
        at += total;
    }
    // The archive changes only after the whole directory has parsed, so a rejected candidate
    // leaves it untouched for the next one.
    archive.entries = std::move(entries);
    archive.bytesBefore = bytesBefore;
    return true;
}

// Scans backwards for the end record; the last signature that starts a consistent record wins.
bool LocateAndRead(ZipArchive& archive) {
    const std::uint64_t size = archive.source->Size();
    if (size < kEndRecordSize) return false;
    const std::uint64_t maxBack = std::min(kMaxScanBack, size);
    std::vector<std::uint8_t> buffer(kScanStep + kScanOverlap);
    std::uint64_t backRead = kScanOverlap;
    // backRead starts at the overlap, so each pass reads kScanStep new bytes plus the 4 bytes
    // already scanned. For a 3000-byte source, the passes read 1028 bytes from 1972, then from
    // 948, then from 0, where backRead reaches 3000 and the loop stops.
    while (backRead < maxBack) {
        backRead = std::min(backRead + kScanStep, maxBack);
        const std::uint64_t readPos = size - backRead;
        const std::size_t readSize =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - readPos));
        if (!archive.source->ReadAt(readPos, buffer.data(), readSize)) return false;
        // i runs from readSize - 4 down to 0, so all four bytes at i lie in the buffer. Higher
        // offsets are tried first.
        for (std::size_t i = readSize - kScanOverlap + 1; i-- > 0;) {
            if (Le32(buffer.data() + i) == kEndSignature &&
                ReadCentralDirectory(archive, readPos + i)) {
                return true;
            }
        }
    }
    return false;
}

// On success the caller owns the handle and frees it through CloseArchive. On failure the
// unique_ptrs destroy both the archive and the source.
ZipArchive* OpenFromSource(std::unique_ptr<Source> source) {
    auto archive = std::make_unique<ZipArchive>();
    archive->source = std::move(source);
    if (!LocateAndRead(*archive)) {
        Result(zipresult::kBadArchive);
        return nullptr;
    }
    Result(zipresult::kOk);
    return archive.release();
}

std::uint32_t CheckHandle(const ZipArchive* archive) {
    if (archive == nullptr) return zipresult::kBadArguments;
    if (archive->mode != 1) return zipresult::kWrongMode;
    return zipresult::kOk;
}

// Works whether or not an entry is open. inflateEnd runs only after a successful inflateInit2.
void CloseEntry(ZipArchive& archive) {
    if (archive.open.inflating) inflateEnd(&archive.open.stream);
    archive.open = OpenEntry{};
    archive.current = -1;
}

// Validates the central entry, then the local header it points to, and positions the stream at the
// entry's data. Only method 0 (stored) and 8 (deflate) pass.
std::uint32_t OpenEntryAt(ZipArchive& archive, std::int32_t index) {
    const CentralEntry& entry = archive.entries[static_cast<std::size_t>(index)];
    if ((entry.flags & kFlagEncrypted) != 0 || (entry.method != 0 && entry.method != 8)) {
        return zipresult::kBadArchive;
    }
    // Sizes and offsets of 0xFFFFFFFF live in a zip64 record, which these archives never need.
    if (entry.compressedSize == 0xFFFFFFFF || entry.uncompressedSize == 0xFFFFFFFF ||
        entry.localOffset == 0xFFFFFFFF) {
        return zipresult::kBadArchive;
    }
    // Stored bytes are copied unchanged, so both sizes must agree.
    if (entry.method == 0 && entry.compressedSize != entry.uncompressedSize) {
        return zipresult::kBadArchive;
    }
    // Deflate cannot expand data more than about 1032 to 1; a larger recorded size is damage,
    // and trusting it would make callers allocate up to 4 GB for a tiny entry.
    if (entry.method == 8 &&
        entry.uncompressedSize > std::uint64_t{entry.compressedSize} * kMaxDeflateRatio + 1024) {
        // For example, compressedSize 10 allows at most 10 * 1032 + 1024 = 11344 bytes. Even an
        // entry with no compressed bytes may claim up to 1024.
        return zipresult::kBadArchive;
    }
    std::uint8_t header[kLocalHeaderSize];
    // Local offsets are relative to the archive, so the prepended length found while locating the
    // directory is added.
    const std::uint64_t headerPos = archive.bytesBefore + entry.localOffset;
    if (!archive.source->ReadAt(headerPos, header, sizeof(header)) ||
        Le32(header) != kLocalSignature) {
        return zipresult::kBadArchive;
    }
    const std::uint16_t localMethod = Le16(header + 8);
    if (localMethod != entry.method) return zipresult::kBadArchive;
    // The local header's own name and extra lengths, which may differ from the central ones,
    // decide where the data starts.
    const std::uint64_t dataPos =
        headerPos + kLocalHeaderSize + Le16(header + 26) + Le16(header + 28);
    // Written as a subtraction so the end check cannot overflow.
    if (dataPos > archive.source->Size() ||
        entry.compressedSize > archive.source->Size() - dataPos) {
        return zipresult::kBadArchive;
    }
    OpenEntry& open = archive.open;
    open = OpenEntry{};
    open.active = true;
    open.nextInput = dataPos;
    open.compressedLeft = entry.compressedSize;
    open.crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
    if (entry.method == 8) {
        // Negative window bits tell zlib to expect raw deflate data without a zlib header, which
        // is how zip stores it.
        if (inflateInit2(&open.stream, -MAX_WBITS) != Z_OK) return zipresult::kInflateFailed;
        open.inflating = true;
    }
    archive.current = index;
    return zipresult::kOk;
}

// Fills `length` bytes (never more than the entry has left) or reports why it cannot.
std::uint32_t Produce(ZipArchive& archive, std::uint8_t* out, std::size_t length) {
    OpenEntry& open = archive.open;
    // Stored data is copied straight from the source. ReadEntry never asks for more than is left,
    // so compressedLeft cannot wrap.
    if (!open.inflating) {
        if (!archive.source->ReadAt(open.nextInput, out, length)) return zipresult::kBadArchive;
        open.nextInput += length;
        open.compressedLeft -= static_cast<std::uint32_t>(length);
        return zipresult::kOk;
    }
    z_stream& zs = open.stream;
    zs.next_out = out;
    zs.avail_out = static_cast<uInt>(length);
    while (zs.avail_out > 0) {
        // Input is refilled only after zlib has consumed the previous chunk. Each refill is at
        // most kInputChunk bytes and never reads past the entry's compressed size.
        if (zs.avail_in == 0 && open.compressedLeft > 0) {
            const std::size_t chunk = std::min<std::size_t>(kInputChunk, open.compressedLeft);
            open.input.resize(chunk);
            if (!archive.source->ReadAt(open.nextInput, open.input.data(), chunk)) {
                return zipresult::kBadArchive;
            }
            open.nextInput += chunk;
            open.compressedLeft -= static_cast<std::uint32_t>(chunk);
            zs.next_in = open.input.data();
            zs.avail_in = static_cast<uInt>(chunk);
        }
        const uInt outBefore = zs.avail_out;
        const uInt inBefore = zs.avail_in;
        const int rc = inflate(&zs, Z_SYNC_FLUSH);
        if (rc == Z_STREAM_END) {
            // The stream ended before the entry's recorded size was reached.
            if (zs.avail_out > 0) return zipresult::kInflateFailed;
            break;
        }
        // Z_BUF_ERROR only reports that no progress was possible in this call. The stall check
        // below decides whether that is fatal.
        if (rc != Z_OK && rc != Z_BUF_ERROR) return zipresult::kInflateFailed;
        // If nothing moved while input was still pending, or after all compressed bytes were
        // consumed, the request can never be filled. If nothing moved with empty input and bytes
        // still left, the loop goes round to refill.
        const bool stalled = zs.avail_out == outBefore && zs.avail_in == inBefore;
        if (stalled && (zs.avail_in > 0 || open.compressedLeft == 0)) {
            return zipresult::kInflateFailed;  // input exhausted or unusable, output incomplete
        }
    }
    return zipresult::kOk;
}

}  // namespace

std::uint32_t ZipLastError() {
    return g_lastError.load(std::memory_order_relaxed);
}

// Returns null and records kCannotOpen when the file cannot be opened within the read limits, or
// kBadArchive when no usable end record is found.
ZipArchive* OpenArchiveFile(const std::string& path) {
    auto source = std::make_unique<FileSource>();
    if (!source->Open(path)) {
        Result(zipresult::kCannotOpen);
        return nullptr;
    }
    return OpenFromSource(std::move(source));
}

// The buffer is not copied, so it must stay valid until CloseArchive.
ZipArchive* OpenArchiveMemory(const void* data, std::size_t length) {
    if (data == nullptr) {
        Result(zipresult::kBadArguments);
        return nullptr;
    }
    return OpenFromSource(std::make_unique<MemorySource>(data, length));
}

// Both out parameters are reset first, so a failure leaves index -1 and an empty info. Backslashes
// in the name become slashes. The name is compared as UTF-8 against entries flagged UTF-8 and in
// the locale encoding against the others. The first match in directory order wins.
std::uint32_t FindEntry(ZipArchive* archive, const std::string& name, std::int32_t* index,
                        ZipEntryInfo* info) {
    if (index != nullptr) *index = -1;
    if (info != nullptr) *info = ZipEntryInfo{};
    if (const std::uint32_t rc = CheckHandle(archive); rc != zipresult::kOk) return Result(rc);
    if (Utf8Length(name) > kMaxNameCharacters) return Result(zipresult::kBadParameter);

    std::string utf8Name = name;
    std::replace(utf8Name.begin(), utf8Name.end(), '\\', '/');
    const std::string localeName = platform::Utf8ToLocale(utf8Name);
    for (std::size_t i = 0; i < archive->entries.size(); ++i) {
        const CentralEntry& entry = archive->entries[i];
        const bool utf8 = (entry.flags & kFlagUtf8Name) != 0;
        if (!NamesEqual(entry.rawName, utf8 ? utf8Name : localeName)) continue;
        if (index != nullptr) *index = static_cast<std::int32_t>(i);
        if (info != nullptr) {
            info->index = static_cast<std::int32_t>(i);
            // The name is always returned in UTF-8, whatever its stored encoding.
            info->name = utf8 ? entry.rawName : platform::LocaleToUtf8(entry.rawName);
            info->attributes = entry.externalAttributes;
            // A zip header carries one DOS timestamp, so all three times get it.
            info->modificationTime = DosToUnixSeconds(entry.dosDate, entry.dosTime);
            info->accessTime = info->modificationTime;
            info->creationTime = info->modificationTime;
            info->compressedSize = entry.compressedSize;
            info->uncompressedSize = entry.uncompressedSize;
        }
        return Result(zipresult::kOk);
    }
    return Result(zipresult::kNotFound);
}

// Each call hands out up to `length` bytes of one entry and returns kMoreData. The call after the
// last byte closes the entry and returns kOk with zero produced. For a 10-byte entry read 4 bytes
// at a time, the calls yield 4, 4 and 2 (the CRC is checked on the third), then 0 with kOk. A
// different index or an error closes the open entry, so a later read starts again from byte 0.
std::uint32_t ReadEntry(ZipArchive* archive, std::int32_t index, void* buffer, std::size_t length,
                        std::size_t* produced) {
    if (produced != nullptr) *produced = 0;
    if (const std::uint32_t rc = CheckHandle(archive); rc != zipresult::kOk) return Result(rc);
    if (index < 0 || static_cast<std::size_t>(index) >= archive->entries.size() ||
        (buffer == nullptr && length > 0)) {
        return Result(zipresult::kBadArguments);
    }
    if (archive->current != index) {
        CloseEntry(*archive);
        if (const std::uint32_t rc = OpenEntryAt(*archive, index); rc != zipresult::kOk) {
            CloseEntry(*archive);
            return Result(rc);
        }
    }
    const CentralEntry& entry = archive->entries[static_cast<std::size_t>(index)];
    OpenEntry& open = archive->open;
    // uncompressedSize was bounded when the entry opened, and produced never exceeds it, so left
    // is the exact count still owed.
    const std::uint32_t left = entry.uncompressedSize - open.produced;
    if (left == 0) {
        CloseEntry(*archive);
        return Result(zipresult::kOk);
    }
    const std::size_t want = std::min<std::size_t>(length, left);
    auto* out = static_cast<std::uint8_t*>(buffer);
    if (const std::uint32_t rc = Produce(*archive, out, want); rc != zipresult::kOk) {
        CloseEntry(*archive);
        return Result(rc);
    }
    // The CRC covers exactly the bytes handed out, so it is complete when produced reaches the
    // recorded size.
    open.crc = static_cast<std::uint32_t>(crc32(open.crc, out, static_cast<uInt>(want)));
    open.produced += static_cast<std::uint32_t>(want);
    if (produced != nullptr) *produced = want;
    if (open.produced == entry.uncompressedSize && open.crc != entry.crc) {
        // Corrupted data must not pass as read; the caller gets the checksum error now.
        CloseEntry(*archive);
        if (produced != nullptr) *produced = 0;
        return Result(zipresult::kChecksum);
    }
    return Result(zipresult::kMoreData);
}

// Ends any open entry's zlib stream, then frees the handle and its source, so the pointer is
// invalid afterwards. A handle that fails CheckHandle is not deleted.
std::uint32_t CloseArchive(ZipArchive* archive) {
    if (const std::uint32_t rc = CheckHandle(archive); rc != zipresult::kOk) return Result(rc);
    CloseEntry(*archive);
    delete archive;
    return Result(zipresult::kOk);
}
