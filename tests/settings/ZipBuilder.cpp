/*
 * Builds zip archive bytes in memory from a ZipFixture for reader tests. BuildZip walks the
 * entries once. For each entry it appends a local header, the name and the payload to one buffer,
 * and a central record pointing back at that header's offset to another. It then joins the prefix,
 * local part and central directory, and closes with the end record and the comment. DeflateRaw
 * produces the payload for method 8. All offsets are counted from the start of the body, so a
 * non-empty prefix is not included in them.
 */
#include "settings/ZipBuilder.h"

#include <stdexcept>

#include <zlib.h>

namespace {

// Little-endian: low byte first, and only the low 16 bits of v are written.
void Put16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Low half first, so 0x12345678 becomes the bytes 78 56 34 12.
void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

std::string DeflateRaw(const std::string& data) {
    z_stream zs{};
    // Negative window bits give a raw deflate stream with no zlib header or trailer, which is what
    // zip stores.
    if (deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    // deflateBound sizes the buffer for the whole input, so one deflate call with Z_FINISH must
    // end the stream; any other result throws.
    std::string out(deflateBound(&zs, static_cast<uLong>(data.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(zs.total_out);
    return out;
}

std::string BuildZip(const ZipFixture& fixture) {
    std::string body;
    std::string central;
    for (const ZipFixtureEntry& e : fixture.entries) {
        // Only method 8 is compressed; every other method carries the data unchanged.
        std::string payload = e.method == 8 ? DeflateRaw(e.data) : e.data;
        // The cut is applied after compression, so the compressed size shrinks while the CRC and
        // uncompressed size still describe the full data.
        if (e.cutCompressed > 0) {
            payload.resize(payload.size() - static_cast<std::size_t>(e.cutCompressed));
        }
        std::uint32_t crc = static_cast<std::uint32_t>(crc32(
            0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
        // XOR with a nonzero constant always changes the value, so the CRC never matches.
        if (e.corruptCrc) crc ^= 0x5A5A5A5Au;
        // For example, 100 bytes of data with sizeDelta -1 records 99.
        const auto size =
            static_cast<std::uint32_t>(static_cast<std::int64_t>(e.data.size()) + e.sizeDelta);
        const auto offset = static_cast<std::uint32_t>(body.size());

        Put32(body, 0x04034b50);
        Put16(body, 20);
        Put16(body, e.flags);
        Put16(body, e.method);
        Put16(body, 0x6000);  // 12:00
        Put16(body, 0x5821);  // 2024-01-01
        Put32(body, crc);
        Put32(body, static_cast<std::uint32_t>(payload.size()));
        Put32(body, size);
        Put16(body, static_cast<std::uint32_t>(e.name.size()));
        Put16(body, 0);
        body += e.name;
        body += payload;

        Put32(central, 0x02014b50);
        Put16(central, 20);
        Put16(central, 20);
        Put16(central, e.flags);
        Put16(central, e.method);
        Put16(central, 0x6000);
        Put16(central, 0x5821);
        Put32(central, crc);
        Put32(central, static_cast<std::uint32_t>(payload.size()));
        Put32(central, size);
        Put16(central, static_cast<std::uint32_t>(e.name.size()));
        // Extra length, comment length, disk number and internal attributes are all zero.
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, 0x20);
        Put32(central, offset);
        central += e.name;
    }
    std::string out = fixture.prefix + body + central;
    // End record: disk numbers 0, entry count twice, central directory size, then its offset,
    // which equals the body size.
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<std::uint32_t>(fixture.entries.size()));
    Put16(out, static_cast<std::uint32_t>(fixture.entries.size()));
    Put32(out, static_cast<std::uint32_t>(central.size()));
    Put32(out, static_cast<std::uint32_t>(body.size()));
    Put16(out, static_cast<std::uint32_t>(fixture.comment.size()));
    out += fixture.comment;
    return out;
}

std::vector<std::uint8_t> ToBytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}
