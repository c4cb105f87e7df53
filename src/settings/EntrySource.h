// Where configuration bytes come from: an entry of an archive (the resource pack, an embedded
// archive) looked up by name. The program hands in the archive reader; tests hand in a map.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Fills *bytes with the named entry; false when the archive or the entry is missing or empty.
using EntrySource =
    std::function<bool(const std::string& entryName, std::vector<std::uint8_t>* bytes)>;
