// Processes through /proc, posix_spawn and signals; no elevation.
#pragma once

#include "platform/IProcesses.h"

namespace platform::posix {

// One process of /proc: its folder name, the target of its "exe" link (empty when unreadable)
// and its "comm" text. False for a folder that is no process or a process without a name.
bool ProcessFromProc(const std::string& pidText, const std::string& imagePath,
                     const std::string& comm, ProcessEntry* process);

class PosixProcesses : public IProcesses {
public:
    std::vector<ProcessEntry> List() const override;
    std::string ImagePath(std::int64_t pid) const override;
    bool Terminate(std::int64_t pid) override;
    std::int64_t CurrentPid() const override;
    bool Start(const std::string& path, const std::vector<std::string>& args,
               int* error = nullptr) override;
    std::int64_t StartTracked(const std::string& path, const std::vector<std::string>& args,
                              int* error = nullptr) override;
    std::optional<int> ExitCode(std::int64_t pid) const override;
    ShellResult ShellStart(const ShellRequest& request) override;
    bool IsAdministrator() const override;
    bool CanElevate() const override { return false; }
    bool Is64BitOs() const override;
};

}  // namespace platform::posix
