// Hand-made zip archives for reader tests: stored or deflated entries, with the faults a
// damaged or unusual archive shows (wrong CRC, cut stream, comment, data in front).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ZipFixtureEntry {
    std::string name;
    std::string data;
    std::uint16_t method = 8;        // 0 stored, 8 deflated, anything else written as is
    std::uint16_t flags = 0;         // general purpose flags (0x0800 UTF-8 name, 0x0001 encrypted)
    bool corruptCrc = false;         // store a CRC that does not match the data
    std::int64_t sizeDelta = 0;      // added to the recorded uncompressed size
    std::int64_t cutCompressed = 0;  // bytes removed from the end of the compressed data
};

struct ZipFixture {
    std::vector<ZipFixtureEntry> entries;
    std::string comment;
    std::string prefix;  // bytes in front of the archive (a self-extracting stub)
};

std::string BuildZip(const ZipFixture& fixture);
std::vector<std::uint8_t> ToBytes(const std::string& text);
std::string DeflateRaw(const std::string& data);
