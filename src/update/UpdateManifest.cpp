/*
 * Parses the manifest XML with pugixml into an UpdateManifest. Every failure returns with its
 * reason text before anything is written to the output. Numbers are read leniently, and a missing
 * attribute becomes an empty string.
 */
#include "update/UpdateManifest.h"

#include <cctype>
#include <climits>
#include <pugixml.hpp>

namespace update {

namespace {

// Decimal text to integer as atoi reads it: leading digits only, 0 when there are none.
std::int32_t ToInt32(const char* text) {
    while (std::isspace(static_cast<unsigned char>(*text)) != 0) {
        ++text;
    }
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)) != 0; ++text) {
        // Digits past INT_MAX stop being added, so the value saturates: "99999999999" gives
        // INT_MAX, "-99999999999" gives INT_MIN, and "12ab" gives 12.
        if (value <= INT_MAX) {
            value = value * 10 + (*text - '0');
        }
    }
    value = negative ? -value : value;
    return value > INT_MAX ? INT_MAX
                           : (value < INT_MIN ? INT_MIN : static_cast<std::int32_t>(value));
}

// A null node from an absent list yields an empty set, and duplicate codes collapse into one.
std::set<std::string> ReadRegions(pugi::xml_node list) {
    std::set<std::string> regions;
    for (pugi::xml_node region : list.children("Region")) {
        regions.insert(region.child_value());
    }
    return regions;
}

// Returns false so that callers can write return Fail(...). error may be null.
bool Fail(std::string* error, const std::string& reason) {
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

}  // namespace

bool ReadUpdateManifest(const std::string& body, UpdateManifest* manifest, std::string* error) {
    // Checked before parsing so that an all-white-space body gets its own reason instead of
    // pugixml's.
    bool blank = true;
    for (unsigned char c : body) {
        if (std::isspace(c) == 0) {
            blank = false;
            break;
        }
    }
    if (blank) {
        return Fail(error, "Empty document");
    }
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(body.data(), body.size());
    if (parsed.status == pugi::status_no_document_element) {
        return Fail(error, "No root element");
    }
    if (!parsed) {
        return Fail(error, parsed.description());
    }
    pugi::xml_node root;
    // Nodes that are not elements are skipped, and a second element fails the document.
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) {
            continue;
        }
        if (root) {
            return Fail(error, "Root element has sibling");
        }
        root = node;
    }
    if (!root) {
        return Fail(error, "No root element");
    }

    const pugi::xml_node header = root.child("Header");
    const pugi::xml_node setup = root.child("SetupPackURL");
    if (!header || !setup) {
        // When both elements are missing, the Header is the one reported.
        return Fail(error, !header ? "Missing Header" : "Missing SetupPackURL");
    }
    // The optional region lists and the release notes follow the package element in this
    // order; each is looked for after the last one found.
    pugi::xml_node cursor = setup;
    const pugi::xml_node valid = cursor.next_sibling("ValidRegion");
    cursor = valid ? valid : cursor;
    const pugi::xml_node invalid = cursor.next_sibling("InvalidRegion");
    cursor = invalid ? invalid : cursor;
    const pugi::xml_node describe = cursor.next_sibling("UpdateDescribeList");
    // An UpdateDescribeList placed before SetupPackURL, or before a region list that is present,
    // is not found, and the manifest is refused.
    if (!describe) {
        return Fail(error, "Missing UpdateDescribeList");
    }

    // Built in a local, so *manifest is only assigned once every check has passed.
    UpdateManifest result;
    result.version = header.attribute("Version").value();
    result.lowestVersion = header.attribute("LowestVersion").value();
    result.updateType = header.attribute("UpdateType").value();
    result.packageUrl = setup.attribute("URL").value();
    // A missing or non-numeric Size gives 0, the value that means no size.
    result.packageSize = ToInt32(setup.attribute("Size").value());
    result.validRegions = ReadRegions(valid);
    result.invalidRegions = ReadRegions(invalid);
    for (pugi::xml_node line : describe.children("Describe")) {
        result.descriptions.emplace_back(line.attribute("Value").value());
    }
    // EndHandle is optional: without it, endOperations stays empty.
    for (pugi::xml_node op : root.child("EndHandle").children("Operate")) {
        result.endOperations.push_back({op.attribute("Cmd").value(), op.attribute("Param1").value(),
                                        op.attribute("Param2").value(),
                                        op.attribute("Param3").value()});
    }
    *manifest = std::move(result);
    return true;
}

}  // namespace update
