/*
 * Picks the folder for endpoints and lock files, then makes sure it is a real directory owned by
 * this user that no one else may enter; on any failure the path stays empty and the error says
 * why.
 */
#include "platform/posix/IpcFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/FileAccess.h"

namespace platform::posix {

namespace {

std::string ChooseIpcFolder() {
    // Root never settles in a folder of another user's that its environment names: its lock
    // and sockets there would shut that user's own copy out.
    const bool root = geteuid() == 0;
    // For an ordinary user every candidate passes; for root a folder named by the environment is
    // taken only when OwnedBySelf accepts it.
    const auto usable = [root](const std::string& path) { return !root || OwnedBySelf(path); };
    if (const char* dir = std::getenv("TABLET_IPC_DIR");
        dir != nullptr && *dir != '\0' && usable(dir)) {
        return dir;
    }
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && *runtime != '\0' && usable(std::string(runtime) + "/tablet-ipc")) {
        return std::string(runtime) + "/tablet-ipc";
    }
    // The effective user id in the name keeps each user's fallback apart in the shared /tmp.
    return "/tmp/tablet-ipc-" + std::to_string(geteuid());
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
    // EEXIST is accepted so a folder left by an earlier run is reused; the checks below decide
    // whether it may be.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        result.error = "IPC folder " + path + " cannot be created: " + std::strerror(errno);
        return result;
    }
    struct stat info {};
    // lstat does not follow links, so a symbolic link in the folder's place is refused as not a
    // folder.
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        result.error = "IPC folder " + path + " is not a folder";
        return result;
    }
    if (info.st_uid != geteuid()) {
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
