#include "platform/posix/IpcFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/posix/Elevation.h"

namespace platform::posix {

namespace {

std::string ChooseIpcFolder() {
    if (const char* dir = std::getenv("TABLET_IPC_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
        return std::string(runtime) + "/tablet-ipc";
    }
    return "/tmp/tablet-ipc-" + std::to_string(getuid());
}

}  // namespace

IpcFolder PrepareIpcFolder() {
    IpcFolder result;
    const std::string path = ChooseIpcFolder();
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::filesystem::create_directories(parent, ec);
    }
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        result.error = "IPC folder " + path + " cannot be created: " + std::strerror(errno);
        return result;
    }
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        result.error = "IPC folder " + path + " is not a folder";
        return result;
    }
    // An elevated copy keeps to the folder of the user who started it.
    const uid_t invoking = InvokingUser(std::getenv, geteuid());
    if (info.st_uid != geteuid() && info.st_uid != invoking) {
        result.error = "IPC folder " + path + " belongs to another user";
        return result;
    }
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        result.error = "IPC folder " + path + " is open to other users";
        return result;
    }
    result.path = path;
    return result;
}

}  // namespace platform::posix
