// Whole-entry extraction from the resource pack data.rs and from other opened archives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ZipArchive;

// File name of the resource pack in the program folder.
inline constexpr const char* kResourcePackName = "data.rs";

// Program folder + "/data.rs".
std::string ResourcePackPath(const std::string& programFolder);

// Extracts the whole entry into *out. False (and *out empty) when the pack or the entry is
// missing, the entry is empty, or its data cannot be read completely with a matching CRC.
bool ExtractFromPack(const std::string& packPath, const std::string& entryName,
                     std::vector<std::uint8_t>* out);
bool ExtractFromArchive(ZipArchive* archive, const std::string& entryName,
                        std::vector<std::uint8_t>* out);

// The same from an archive held in memory (the embedded archives).
bool ExtractFromMemory(const void* data, std::size_t length, const std::string& entryName,
                       std::vector<std::uint8_t>* out);
