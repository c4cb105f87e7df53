// Cost of extracting the largest entry of the shipped data.rs through the archive reader, next
// to a bare zlib inflate of the same compressed bytes, so the reader's own overhead shows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <zlib.h>

#include "app/SysUtils.h"
#include "settings/ResourcePack.h"
#include "settings/ZipArchive.h"

namespace {

// `TABLET_PROGRAM_DIR` overrides the compiled-in program folder.
std::string PackPath() {
    const char* dir = std::getenv("TABLET_PROGRAM_DIR");
    return ResourcePackPath(dir != nullptr ? dir : TABLET_DEFAULT_PROGRAM_DIR);
}

struct LargestEntry {
    std::string name;
    // `size` is the uncompressed size from the central directory; 0 means no deflated entry was
    // found.
    std::vector<std::uint8_t> raw;  // the deflated bytes as stored
    std::size_t size = 0;
};

std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) |
           (static_cast<std::uint32_t>(p[3]) << 24);
}

// Walks the central directory of data.rs (no comment, as the build writes it).
bool FindLargest(const std::vector<std::uint8_t>& zip, LargestEntry* out) {
    // The 22-byte end-of-central-directory record is read from the very end of the file, which
    // works only when the archive has no comment. Its offset 10 holds the entry count and offset
    // 16 holds the directory start.
    if (zip.size() < 22) return false;
    const std::uint8_t* end = zip.data() + zip.size() - 22;
    if (Le32(end) != 0x06054b50) return false;
    std::size_t at = Le32(end + 16);
    for (int i = 0; i < Le16(end + 10); ++i) {
        const std::uint8_t* h = zip.data() + at;
        // Central header fields: offset 10 is the method (8 is deflate), 20 the compressed size,
        // 24 the uncompressed size, 28, 30 and 32 the name, extra and comment lengths, and 42 the
        // local header offset.
        const std::uint32_t size = Le32(h + 24);
        const std::size_t nameLength = Le16(h + 28);
        if (Le16(h + 10) == 8 && size > out->size) {
            const std::uint8_t* local = zip.data() + Le32(h + 42);
            // The data starts after the 30 fixed bytes of the local header plus that header's own
            // name and extra lengths, which may differ from the central ones. For example, a local
            // header at 100 with a 12-byte name and no extra puts the data at 142.
            const std::size_t data = Le32(h + 42) + 30 + Le16(local + 26) + Le16(local + 28);
            out->name.assign(reinterpret_cast<const char*>(h + 46), nameLength);
            out->raw.assign(zip.begin() + static_cast<std::ptrdiff_t>(data),
                            zip.begin() + static_cast<std::ptrdiff_t>(data + Le32(h + 20)));
            out->size = size;
        }
        // The next central header follows this one's 46 fixed bytes and its three variable fields.
        at += 46 + nameLength + Le16(h + 30) + Le16(h + 32);
    }
    return out->size > 0;
}

const LargestEntry& Entry() {
    // Built once on first use and shared by both benchmarks; any failure leaves `size` at 0.
    static const LargestEntry entry = [] {
        LargestEntry e;
        std::vector<std::uint8_t> zip;
        if (!ReadWholeFile(PackPath(), &zip) || !FindLargest(zip, &e)) e.size = 0;
        return e;
    }();
    return entry;
}

void BM_ExtractFromPack(benchmark::State& state) {
    const LargestEntry& e = Entry();
    if (e.size == 0) {
        state.SkipWithError("data.rs not found; set TABLET_PROGRAM_DIR");
        return;
    }
    const std::string path = PackPath();
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        if (!ExtractFromPack(path, e.name, &out)) state.SkipWithError("extraction failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(e.name);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * e.size));
}

void BM_BareInflate(benchmark::State& state) {
    const LargestEntry& e = Entry();
    if (e.size == 0) {
        state.SkipWithError("data.rs not found; set TABLET_PROGRAM_DIR");
        return;
    }
    // The buffer is sized once to the uncompressed size, so `Z_FINISH` can inflate the whole entry
    // in one call.
    std::vector<std::uint8_t> out(e.size);
    for (auto _ : state) {
        z_stream zs{};
        // `-MAX_WBITS` selects raw deflate with no zlib header, the form in which ZIP stores its
        // entries.
        inflateInit2(&zs, -MAX_WBITS);
        zs.next_in = const_cast<Bytef*>(e.raw.data());
        zs.avail_in = static_cast<uInt>(e.raw.size());
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        const int rc = inflate(&zs, Z_FINISH);
        inflateEnd(&zs);
        if (rc != Z_STREAM_END) state.SkipWithError("inflate failed");
        // The CRC-32 over the output is part of the measured work, as the label says.
        benchmark::DoNotOptimize(crc32(0, out.data(), static_cast<uInt>(out.size())));
    }
    state.SetLabel(e.name + " (inflate + crc32)");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * e.size));
}

BENCHMARK(BM_ExtractFromPack);
BENCHMARK(BM_BareInflate);

}  // namespace
