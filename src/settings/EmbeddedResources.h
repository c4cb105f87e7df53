// The archives and tables compiled into the program: "ZIP_CFG" 149 (brand configuration and
// icons), "ZIP_SKIN" 144 (skin pictures) and "JSON" 135 (the built-in language table).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kResourceZipCfg = "ZIP_CFG";
inline constexpr int kResourceZipCfgId = 149;
inline constexpr const char* kResourceZipSkin = "ZIP_SKIN";
inline constexpr int kResourceZipSkinId = 144;
inline constexpr const char* kResourceJson = "JSON";
inline constexpr int kResourceLangTableId = 135;

// Copies the bytes of the resource of that type and number; false when there is none.
bool LoadResourceArchive(const std::string& type, int id, std::vector<std::uint8_t>* bytes);

// Extracts one entry of an embedded archive (for example "AppCfg.json" of ZIP_CFG 149).
bool ExtractFromResourceArchive(const std::string& type, int id, const std::string& entryName,
                                std::vector<std::uint8_t>* out);
