/*
 * Parses dotted version text field by field with a scanf-like reader, then compares the results to
 * classify an update. Parsing stops at the first missing dot or unreadable field, and the
 * remaining fields stay 0.
 */
#include "update/UpdateVersion.h"

#include <cctype>
#include <climits>

namespace update {

namespace {

// One "%d" conversion: optional white space, an optional sign, at least one digit. Values
// beyond the int range saturate instead of overflowing.
bool ReadField(const std::string& text, std::size_t* pos, int* value) {
    std::size_t i = *pos;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // A sign or white space with no digit after it fails the field, so "1.-" reads as 1.0.0.0.
    if (i >= text.size() || std::isdigit(static_cast<unsigned char>(text[i])) == 0) {
        return false;
    }
    long long number = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0) {
        if (number <= INT_MAX) {
            number = number * 10 + (text[i] - '0');
        }
        ++i;
    }
    if (negative) {
        number = -number;
    }
    *value = number > INT_MAX ? INT_MAX : (number < INT_MIN ? INT_MIN : static_cast<int>(number));
    *pos = i;
    return true;
}

}  // namespace

UpdateVersion UpdateVersion::Parse(const std::string& text) {
    UpdateVersion version;
    std::size_t pos = 0;
    for (std::size_t field = 0; field < version.fields.size(); ++field) {
        if (field > 0) {
            // White space before a dot ends parsing, because only ReadField skips it: "1 .2" gives
            // 1.0.0.0. Text after the fourth field is ignored.
            if (pos >= text.size() || text[pos] != '.') {
                break;
            }
            ++pos;
        }
        if (!ReadField(text, &pos, &version.fields[field])) {
            break;
        }
    }
    return version;
}

int UpdateType(const std::string& manifestVersion, const std::string& lowestVersion,
               const std::string& runningVersion) {
    if (runningVersion.empty()) {
        return 0;
    }
    const UpdateVersion running = UpdateVersion::Parse(runningVersion);
    if (UpdateVersion::Parse(manifestVersion) <= running) {
        return 0;
    }
    return UpdateVersion::Parse(lowestVersion) > running ? 2 : 1;
}

}  // namespace update
