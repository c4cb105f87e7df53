/*
 * Makes sure a folder exists and belongs only to the effective user, and tags that user by numeric
 * user id.
 */
#include "platform/PrivateFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool PreparePrivateFolder(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat info {};
    // lstat does not follow links, so a symbolic link to a folder fails the S_ISDIR test.
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    // An existing folder passes only if this user owns it and no group or other bits are set: mode
    // 0700 passes, 0750 fails.
    return info.st_uid == geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::string CurrentUserTag() {
    return std::to_string(geteuid());
}

}  // namespace platform
