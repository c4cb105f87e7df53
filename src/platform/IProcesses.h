// Processes: listing, starting, ending, and the rights the program runs with.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ProcessEntry {
    std::int64_t pid = 0;
    std::string name;  // executable file name, without folder
};

enum class ShellResult {
    Started,   // the file was opened or the program started
    Declined,  // the user declined the elevation prompt
    NotFound,  // the file or the elevation helper does not exist
    Failed,    // any other failure
};

struct ShellRequest {
    std::string file;
    std::string parameters;  // one argument, passed as it is; empty for none
    bool elevate = false;
    // With elevate: returns true once the elevated program is known to run. When given, the
    // start counts only then: a program that ends before, or a prompt left unanswered for
    // waitMs, is a failure.
    std::function<bool()> started;
    std::uint32_t waitMs = 120000;  // longest wait for the elevation prompt to be answered
};

class IProcesses {
public:
    virtual ~IProcesses() = default;

    virtual std::vector<ProcessEntry> List() const = 0;
    // Full path of a running process's executable; empty when unknown.
    virtual std::string ImagePath(std::int64_t pid) const = 0;
    virtual bool Terminate(std::int64_t pid) = 0;
    virtual std::int64_t CurrentPid() const = 0;

    // Starts path with argv = [path, args...], never through a shell. On failure sets *error
    // to the system error number when given.
    virtual bool Start(const std::string& path, const std::vector<std::string>& args,
                       int* error = nullptr) = 0;
    // Start, returning the new process's id (0 on failure, -1 when started but the id is not
    // known), so that ExitCode can later tell whether it has already ended.
    virtual std::int64_t StartTracked(const std::string& path, const std::vector<std::string>& args,
                                      int* error = nullptr) {
        return Start(path, args, error) ? -1 : 0;
    }
    // The exit code of a program this process started that has ended (128 + the signal when
    // one ended it); empty while it runs or when unknown.
    virtual std::optional<int> ExitCode(std::int64_t pid) const {
        (void)pid;
        return std::nullopt;
    }

    // Opens a file or address with the desktop's handler, or starts a program, optionally
    // elevated.
    virtual ShellResult ShellStart(const ShellRequest& request) = 0;

    virtual bool IsAdministrator() const = 0;
    // Whether a program can be started with administrator rights at all; where it cannot, an
    // elevated ShellStart is answered Declined without asking anyone.
    virtual bool CanElevate() const { return false; }
    virtual bool Is64BitOs() const = 0;
};

}  // namespace platform
