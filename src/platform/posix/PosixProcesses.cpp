/*
 * Lists, inspects, starts and ends processes on Linux through /proc, posix_spawn and signals. Each
 * program started here gets a detached thread that waits for it, so none is left as a zombie, and
 * records its exit code in a bounded shared list that ExitCode reads. ShellStart runs an absolute
 * executable directly, hands other existing files and any address to xdg-open, and routes
 * elevation through pkexec with the arguments ElevationArguments builds, then polls for the
 * outcome.
 */
#include "platform/posix/PosixProcesses.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/posix/Elevation.h"
#include "platform/posix/IpcFolder.h"

extern char** environ;

namespace platform::posix {

namespace {

// The kernel appends this to the exe link of a process whose file was deleted or replaced.
constexpr std::string_view kDeletedSuffix = " (deleted)";

std::string FindInPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    // An unset PATH falls back to a fixed list; a set but empty one finds nothing.
    std::string dirs = path == nullptr ? "/usr/local/bin:/usr/bin:/bin" : path;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        // With no further colon, substr with npos takes the rest of the text.
        const std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
        // A relative entry would find programs in whatever folder the program was started in.
        if (!dir.empty() && dir.front() == '/') {
            const std::string candidate = dir + "/" + program;
            if (access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return {};
}

pid_t Spawn(const std::string& path, const std::vector<std::string>& args, int* error) {
    // The copies keep the strings alive and writable, since argv needs char*; argv[0] is the path
    // itself.
    std::vector<std::string> storage;
    storage.reserve(args.size() + 1);
    storage.push_back(path);
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : storage) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns its error number rather than setting errno and does no PATH search, so
    // path must already name the file; the child gets this process's environment.
    const int rc = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        if (error != nullptr) {
            *error = rc;
        }
        return -1;
    }
    return pid;
}

// How the most recently ended started programs ended, for ExitCode; the oldest are forgotten.
class EndedPrograms {
public:
    static EndedPrograms& Instance() {
        static EndedPrograms* ended = new EndedPrograms;  // lives on for the reaping threads
        return *ended;
    }
    void Add(pid_t pid, int code) {
        std::lock_guard lock(m_lock);
        m_ended.emplace_back(pid, code);
        // Only the last 64 endings are kept, so ExitCode for an older program answers nothing.
        if (m_ended.size() > kKept) {
            m_ended.pop_front();
        }
    }
    std::optional<int> Find(pid_t pid) const {
        std::lock_guard lock(m_lock);
        // Newest first, so a pid the system has reused yields its latest ending.
        for (auto it = m_ended.rbegin(); it != m_ended.rend(); ++it) {
            if (it->first == pid) {
                return it->second;
            }
        }
        return std::nullopt;
    }

private:
    static constexpr std::size_t kKept = 64;
    mutable std::mutex m_lock;
    std::deque<std::pair<pid_t, int>> m_ended;
};

// Started programs outlive any interest in them; a waiting thread reaps each so that none
// stays behind as a zombie, and notes how it ended.
void ReapLater(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        pid_t done = 0;
        // Retries only on EINTR; any other failure, as when the child was already reaped
        // elsewhere, records nothing.
        while ((done = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        if (done == pid) {
            EndedPrograms::Instance().Add(
                pid, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
    }).detach();
}

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::vector<ProcessEntry> PosixProcesses::List() const {
    std::vector<ProcessEntry> list;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string pidText = entry.path().filename().string();
        // Skips /proc entries that are not process ids, such as self.
        if (pidText.empty() || pidText.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        ProcessEntry process;
        process.pid = std::stoll(pidText);
        // The executable's own name; comm is cut to 15 characters and only a fallback.
        std::string image = ImagePath(process.pid);
        if (!image.empty()) {
            process.name = std::filesystem::path(image).filename().string();
        } else {
            std::ifstream comm(entry.path() / "comm");
            // A process that ended meanwhile has no comm either, and its empty name leaves it out
            // of the list.
            std::getline(comm, process.name);
        }
        if (!process.name.empty()) {
            list.push_back(process);
        }
    }
    return list;
}

std::string PosixProcesses::ImagePath(std::int64_t pid) const {
    std::error_code ec;
    std::string path =
        std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string();
    if (ec) {
        return {};
    }
    // The size check keeps a path that consists of the suffix alone.
    if (path.size() > kDeletedSuffix.size() && path.ends_with(kDeletedSuffix)) {
        path.resize(path.size() - kDeletedSuffix.size());
    }
    return path;
}

bool PosixProcesses::Terminate(std::int64_t pid) {
    // Zero and negative ids are refused because kill would then signal a whole process group or
    // every process the caller may signal.
    return pid > 0 && kill(static_cast<pid_t>(pid), SIGTERM) == 0;
}

std::int64_t PosixProcesses::CurrentPid() const {
    return getpid();
}

bool PosixProcesses::Start(const std::string& path, const std::vector<std::string>& args,
                           int* error) {
    return StartTracked(path, args, error) > 0;
}

std::int64_t PosixProcesses::StartTracked(const std::string& path,
                                          const std::vector<std::string>& args, int* error) {
    const pid_t pid = Spawn(path, args, error);
    // Spawn's -1 becomes 0, so callers see every failure as 0.
    if (pid < 0) {
        return 0;
    }
    ReapLater(pid);
    return pid;
}

std::optional<int> PosixProcesses::ExitCode(std::int64_t pid) const {
    return EndedPrograms::Instance().Find(static_cast<pid_t>(pid));
}

ShellResult PosixProcesses::StartElevated(const ShellRequest& request,
                                          const std::vector<std::string>& params) {
    const std::string pkexec = FindInPath("pkexec");
    // Missing pkexec and a file that is not an executable regular file both read as not found,
    // before any prompt is shown.
    if (pkexec.empty() || !IsExecutableFile(request.file)) {
        return ShellResult::NotFound;
    }
    std::string envProgram = FindInPath("env");
    if (envProgram.empty()) {
        envProgram = "/usr/bin/env";
    }
    const std::vector<std::string> args =
        ElevationArguments(envProgram, ElevationEnvironment(std::getenv, PrepareIpcFolder().path),
                           request.file, params);
    // An empty argument list fails without starting pkexec.
    if (args.empty()) {
        return ShellResult::Failed;
    }
    const pid_t pid = Spawn(pkexec, args, nullptr);
    if (pid < 0) {
        return ShellResult::Failed;
    }
    // pkexec exits 126 when the user dismisses the prompt and 127 when it cannot authorise;
    // once authorised it becomes the program itself. Where the caller can tell that the
    // program runs, only that counts: a copy that ends at once, or never comes, has not
    // started.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(request.waitMs);
    // Polls every 50 ms until waitMs runs out; the started callback is checked before pkexec's
    // status, so once it reports the program running the result is Started whatever pkexec did.
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (request.started && request.started()) {
            if (done != pid) {
                // Only a pkexec not yet reaped by the poll above is handed to a reaping thread.
                ReapLater(pid);
            }
            return ShellResult::Started;
        }
        if (done == pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 126) {
                return ShellResult::Declined;
            }
            if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
                return ShellResult::NotFound;
            }
            // Any other ending: with a callback that never reported the program this is failure,
            // without one it is taken as started.
            return request.started ? ShellResult::Failed : ShellResult::Started;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Time ran out with pkexec still running, which counts as started only when there is no
    // callback to ask.
    ReapLater(pid);
    return request.started ? ShellResult::Failed : ShellResult::Started;
}

ShellResult PosixProcesses::ShellStart(const ShellRequest& request) {
    std::vector<std::string> params;
    if (!request.parameters.empty()) {
        // The parameters reach the program as one argument, not split on spaces.
        params.push_back(request.parameters);
    }
    if (request.elevate) {
        return StartElevated(request, params);
    }
    // An address goes to the desktop's opener as it is and is never taken for a path: as one,
    // "https://host/run" would name "https:/host/run" below the working folder. Paths are
    // taken only whole, for the same reason.
    const bool isAddress = request.file.find("://") != std::string::npos;
    if (!isAddress) {
        // A relative path is refused rather than resolved against the working folder.
        if (request.file.empty() || request.file.front() != '/') {
            return ShellResult::NotFound;
        }
        if (IsExecutableFile(request.file)) {
            return Start(request.file, params) ? ShellResult::Started : ShellResult::Failed;
        }
        // An existing file that is not executable, such as a document or a folder, goes to
        // xdg-open.
        if (!std::filesystem::exists(request.file)) {
            return ShellResult::NotFound;
        }
    }
    const std::string opener = FindInPath("xdg-open");
    if (opener.empty()) {
        return ShellResult::NotFound;
    }
    // xdg-open gets only the file; the parameters are not passed on this path.
    return Start(opener, {request.file}) ? ShellResult::Started : ShellResult::Failed;
}

bool PosixProcesses::IsAdministrator() const {
    return geteuid() == 0;
}

bool PosixProcesses::Is64BitOs() const {
    // Reports the pointer size of this build, so a 32-bit build running on a 64-bit system answers
    // false.
    return sizeof(void*) == 8;
}

}  // namespace platform::posix
