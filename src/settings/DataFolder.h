// The per-user folder of the settings files.
#pragma once

#include <string>

namespace platform {
class IKnownFolders;
}

// The first existing of the roaming application-data folder (trimmed), the documents folder
// and the program folder, followed by "/", the brand name and "/data".
std::string ComputeDataFolder(const platform::IKnownFolders& folders, const std::string& brandName);
