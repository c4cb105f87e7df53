// Four-field version numbers ("1.2.10.0") and the rule that turns the manifest's versions and
// the running version into an update type.
#pragma once

#include <array>
#include <string>

namespace update {

struct UpdateVersion {
    std::array<int, 4> fields{};

    // Reads "%d.%d.%d.%d": fields that cannot be read, and every field after them, count as 0.
    static UpdateVersion Parse(const std::string& text);

    // Field by field, most significant first, as numbers.
    friend auto operator<=>(const UpdateVersion&, const UpdateVersion&) = default;
};

// 0: no update (the manifest version is not above the running one, or the running version
// is unknown); 1: an update; 2: an update, and the running version is below the lowest one
// the manifest still supports.
int UpdateType(const std::string& manifestVersion, const std::string& lowestVersion,
               const std::string& runningVersion);

}  // namespace update
