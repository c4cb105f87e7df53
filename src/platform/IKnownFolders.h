// The folders the program keeps its files in, as the operating system names them.
#pragma once

#include <string>
#include <vector>

namespace platform {

class IKnownFolders {
public:
    virtual ~IKnownFolders() = default;

    // Per-user configuration folder (the roaming application-data folder).
    virtual std::string RoamingAppData() const = 0;
    // The user's documents folder.
    virtual std::string Documents() const = 0;
    // The temporary folder.
    virtual std::string Temp() const = 0;
    // Folder of the running executable, without a trailing separator.
    virtual std::string ProgramFolder() const = 0;
    // Full path of the running executable.
    virtual std::string ExecutablePath() const = 0;
    // The folders the desktop shares application entries and icons from, the user's own
    // first: below each, "applications" holds the entries, "icons" and "pixmaps" the icons.
    virtual std::vector<std::string> SharedDataFolders() const = 0;
};

}  // namespace platform
