// Which users an update is offered to, by the region code of their locale.
#pragma once

#include <set>
#include <string>

namespace update {

// The manifest's region code of a locale name: the part after the last "-" in upper case
// ("en-US" gives "US"). POSIX names are taken as well: the code set and modifier are dropped
// and "_" counts as "-" ("en_US.UTF-8" gives "US").
std::string RegionCodeFromLocaleName(const std::string& localeName);

// With valid regions listed, only those (or everybody, for "ALL") are admitted; otherwise
// everybody but the invalid regions. Codes compare case-sensitively.
bool IsRegionAdmitted(const std::set<std::string>& validRegions,
                      const std::set<std::string>& invalidRegions, const std::string& regionCode);

}  // namespace update
