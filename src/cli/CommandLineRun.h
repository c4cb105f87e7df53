// The program run from the command line with an action: the action goes to the running copy
// when there is one, else it is carried out here on the user's files (and the driver itself).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliService.h"

namespace platform {
class IEndpoints;
}

struct CommandLineSetup {
    std::string program;        // the name the usage text shows
    std::string programFolder;  // the resource pack and the device tables
    std::string dataFolder;     // the user's settings files
    std::string workingFolder;  // relative FILE arguments are taken from here
    std::string brandName;
    std::string wndMark;  // the property that marks the running copy's window, and its value
    std::int64_t wndMarkValue = 0;
    std::string version;
    std::string language;  // for the devices' product names
    std::uint32_t showRequest = 1064;
};

// The exit code; empty when the program is to start as usual (--show with no copy running).
std::optional<int> RunCommandLine(const std::vector<std::string>& args,
                                  const CommandLineSetup& setup, platform::IEndpoints& endpoints,
                                  std::ostream& out, std::ostream& err);

// The running copy's side: carries out a request that came to its window and sends the answer
// back. False when the message is no command-line request.
bool AnswerCliRequest(const std::string& bytes, ICliContext& context, const std::string& version,
                      platform::IEndpoints& endpoints);
