// The update manifest: the XML document the update server publishes for this product.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace update {

struct UpdateOperation {
    std::string command;
    std::string param1;
    std::string param2;
    std::string param3;
};

struct UpdateManifest {
    std::string version;
    std::string lowestVersion;
    std::string updateType;
    std::string packageUrl;
    std::int32_t packageSize = 0;
    std::set<std::string> validRegions;
    std::set<std::string> invalidRegions;
    std::vector<std::string> descriptions;
    std::vector<UpdateOperation> endOperations;
};

// Reads the manifest from the response body. False, with the reason in *error, when the
// document is empty, has no root element, has a second top-level element, is not well formed,
// or lacks "Header", "SetupPackURL" or "UpdateDescribeList".
bool ReadUpdateManifest(const std::string& body, UpdateManifest* manifest, std::string* error);

}  // namespace update
