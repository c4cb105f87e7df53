// libFuzzer target of the check that decides whether a file is taken as the user's settings
// (an import, a restored backup). The bytes are parsed as the import parses them; whatever
// the check accepts must be a document every record read can walk: an object of device
// sections, at least one of a known type.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "settings/JsonFields.h"
#include "settings/SettingsDocumentCheck.h"
#include "settings/SettingsRecords.h"

namespace {

bool Known(const std::string& type) {
    return type.rfind("VELTRA_", 0) == 0 || type == "T";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Json::Value doc;
    if (!ParseJsonText(fuzz::Text(data, size), &doc)) {
        return 0;
    }
    const std::string problem = SettingsDocumentProblem(doc, Known);
    if (!problem.empty()) {
        return 0;
    }
    if (!doc.isObject() || doc.empty()) {
        std::abort();
    }
    bool known = false;
    for (const std::string& type : fuzz::MemberNames(doc, 1u << 20)) {
        const Json::Value& section = doc[type];
        if (!section.isObject()) {
            std::abort();
        }
        known = known || Known(type);
        ExpressKeyRecord keys;
        ReadExpressKeys(section, section, &keys);
        PenRecord pen;
        ReadPen(section, section, &pen);
        MappingRecord mapping;
        ReadMapping(section, &mapping);
    }
    if (!known) {
        std::abort();
    }
    return 0;
}
