/*
 * Turns a locale name into a region code and tests a code against a manifest's region lists. The
 * two functions are independent, and a caller passes the first one's result to the second.
 */
#include "update/RegionFilter.h"

#include <algorithm>
#include <cctype>

namespace update {

std::string RegionCodeFromLocaleName(const std::string& localeName) {
    std::string name = localeName.substr(0, localeName.find_first_of(".@"));
    std::replace(name.begin(), name.end(), '_', '-');
    const std::size_t dash = name.rfind('-');
    // A name with no dash is taken whole, so "C" gives "C".
    std::string code = dash == std::string::npos ? name : name.substr(dash + 1);
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return code;
}

bool IsRegionAdmitted(const std::set<std::string>& validRegions,
                      const std::set<std::string>& invalidRegions, const std::string& regionCode) {
    // A non-empty valid list decides alone, and the invalid list is then ignored.
    if (!validRegions.empty()) {
        return validRegions.contains("ALL") || validRegions.contains(regionCode);
    }
    if (!invalidRegions.empty()) {
        return !invalidRegions.contains(regionCode);
    }
    return true;
}

}  // namespace update
