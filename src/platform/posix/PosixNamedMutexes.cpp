#include "platform/posix/PosixNamedMutexes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/IpcFolder.h"

namespace platform::posix {

namespace {

class FlockHeld : public IHeldLock {
public:
    explicit FlockHeld(int fd) : m_fd(fd) {}
    ~FlockHeld() override {
        flock(m_fd, LOCK_UN);
        close(m_fd);
    }
    FlockHeld(const FlockHeld&) = delete;
    FlockHeld& operator=(const FlockHeld&) = delete;

private:
    int m_fd;
};

// A lock name may hold any text; only the characters that would leave the folder are replaced.
std::string LockPath(const std::string& name) {
    const IpcFolder folder = PrepareIpcFolder();
    if (folder.path.empty()) {
        return {};
    }
    std::string file = name;
    for (char& c : file) {
        if (c == '/' || c == '\0') {
            c = '_';
        }
    }
    if (file.empty() || file == "." || file == "..") {
        file = "_" + file;
    }
    return folder.path + "/" + file + ".lock";
}

// Opens the lock file and tries to lock it; returns the locked fd, -1 when another holder
// has it, -2 when the file cannot be opened.
int TryLock(const std::string& name) {
    const std::string path = LockPath(name);
    if (path.empty()) {
        return -2;
    }
    // Close-on-exec: a started driver must never inherit the program's instance lock. Only a
    // regular file is a lock: a link or anything else under the name was put there by someone
    // else, so it is removed (the name, not what a link names) and the lock made anew.
    const auto openLock = [&path](int extra) {
        const int fd = open(path.c_str(),
                            O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | extra,
                            0600);
        struct stat info {};
        if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
            close(fd);
            errno = ELOOP;
            return -1;
        }
        return fd;
    };
    int fd = openLock(0);
    if (fd < 0 && errno == ELOOP && unlink(path.c_str()) == 0) {
        fd = openLock(O_EXCL);
    }
    if (fd < 0) {
        return -2;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool PosixNamedMutexes::Exists(const std::string& name) {
    const int fd = TryLock(name);
    if (fd >= 0) {
        flock(fd, LOCK_UN);
        close(fd);
        return false;
    }
    return fd == -1;
}

std::unique_ptr<IHeldLock> PosixNamedMutexes::TryTake(const std::string& name) {
    const int fd = TryLock(name);
    if (fd < 0) {
        return nullptr;
    }
    return std::make_unique<FlockHeld>(fd);
}

}  // namespace platform::posix
