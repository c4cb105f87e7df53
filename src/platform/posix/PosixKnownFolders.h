// Known folders after the XDG base-directory and user-dirs conventions.
#pragma once

#include "platform/IKnownFolders.h"

namespace platform::posix {

class PosixKnownFolders : public IKnownFolders {
public:
    std::string RoamingAppData() const override;
    std::string Documents() const override;
    std::string Temp() const override;
    std::string ProgramFolder() const override;
    std::string ExecutablePath() const override;
    std::vector<std::string> SharedDataFolders() const override;
};

}  // namespace platform::posix
