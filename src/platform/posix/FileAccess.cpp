/*
 * Reads, creates and lists files, checking the opened descriptor rather than the path, so the
 * checks apply to what was actually opened. OpenRegular is the shared gate: it opens without
 * blocking, can refuse a final link, and passes only regular files within the size limit. ReadInto
 * and RegularFile build on it. The create, append and folder helpers repeat the same
 * open-then-fstat pattern, and they always refuse links.
 */
#include "platform/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Opens a regular file for reading: *fd and *size on Read, nothing left open otherwise.
ReadOutcome OpenRegular(const std::string& path, ReadLimits limits, int* fd,
                        std::uint64_t* size) {
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer for ever.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    // O_NOFOLLOW makes a link in the last path component fail with ELOOP, which is reported as
    // Link. Links in earlier components are still followed.
    if (!limits.followLinks) {
        flags |= O_NOFOLLOW;
    }
    const int opened = ::open(path.c_str(), flags);
    if (opened < 0) {
        // Every other open error, lack of permission included, is reported as Missing.
        return (errno == ELOOP && !limits.followLinks) ? ReadOutcome::Link : ReadOutcome::Missing;
    }
    struct stat info {};
    if (::fstat(opened, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(opened);
        return ReadOutcome::NotRegular;
    }
    // A file of exactly maxBytes is accepted.
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > limits.maxBytes) {
        ::close(opened);
        return ReadOutcome::TooLarge;
    }
    *fd = opened;
    *size = static_cast<std::uint64_t>(info.st_size);
    return ReadOutcome::Read;
}

template <typename Buffer>
ReadOutcome ReadInto(const std::string& path, Buffer* bytes, ReadLimits limits) {
    bytes->clear();
    int fd = -1;
    std::uint64_t fileSize = 0;
    const ReadOutcome opened = OpenRegular(path, limits, &fd, &fileSize);
    if (opened != ReadOutcome::Read) {
        return opened;
    }
    // The size comes from fstat at open time, so no more than that is read even if the file grows.
    const auto size = static_cast<std::size_t>(fileSize);
    bytes->resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, bytes->data() + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A 0 means end of file: the file shrank after fstat, and the short count becomes Failed
        // below.
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Callers never see a partial read: on Failed the buffer is emptied.
    if (done < size) {
        bytes->clear();
        return ReadOutcome::Failed;
    }
    return ReadOutcome::Read;
}

}  // namespace

ReadOutcome ReadRegularFile(const std::string& path, std::string* bytes, ReadLimits limits) {
    return ReadInto(path, bytes, limits);
}

ReadOutcome ReadRegularFile(const std::string& path, std::vector<std::uint8_t>* bytes,
                            ReadLimits limits) {
    return ReadInto(path, bytes, limits);
}

RegularFile::~RegularFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

ReadOutcome RegularFile::Open(const std::string& path, ReadLimits limits) {
    // Reopening closes the earlier descriptor first, so one RegularFile never holds two.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_size = 0;
    return OpenRegular(path, limits, &m_fd, &m_size);
}

bool RegularFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t length) {
    // Written so that offset + length cannot overflow. Example: offset 90 and length 20 on a
    // 100-byte file fail, since 20 > 100 - 90.
    if (m_fd < 0 || offset > m_size || length > m_size - offset) {
        return false;
    }
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(m_fd, out + done, length - done,
                                  static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;  // a read error, or the file shrank since it was opened
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

const char* ReadOutcomeText(ReadOutcome outcome) {
    switch (outcome) {
        case ReadOutcome::Read:
            return "read";
        case ReadOutcome::Missing:
            return "cannot be opened";
        case ReadOutcome::Link:
            return "is a link";
        case ReadOutcome::NotRegular:
            return "is not a regular file";
        case ReadOutcome::TooLarge:
            return "is too large";
        case ReadOutcome::Failed:
            break;
    }
    return "cannot be read";
}

int CreateFileNoFollow(const std::string& path, bool exclusive, unsigned mode) {
    // No O_TRUNC yet: a FIFO or device found under the name must not be touched.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    if (exclusive) {
        flags |= O_EXCL;
    }
    // Without O_EXCL an existing file is opened, and it is emptied only after the check below.
    // With O_EXCL, anything already under the name makes the open fail.
    const int fd = ::open(path.c_str(), flags, static_cast<mode_t>(mode));
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    // Truncation waits until fstat has shown a regular file. The errno from ftruncate survives the
    // close.
    if (!exclusive && ::ftruncate(fd, 0) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    // Writes to a regular file never block; the flag only guarded the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Uses the same checks as CreateFileNoFollow, but keeps existing content, and every write goes to
// the end.
std::FILE* OpenAppendNoFollow(const std::string& path, unsigned mode) {
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK |
                              O_NOCTTY,
                          static_cast<mode_t>(mode));
    if (fd < 0) {
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "ab");
    // On success the FILE owns fd and fclose will close it; only the failure path closes it here.
    if (file == nullptr) {
        ::close(fd);
    }
    return file;
}

// Walks up from path to the nearest entry that exists and compares its owner with the effective
// user, so a path not yet created is judged by its closest existing folder. Example: for /a/b/c
// with only /a present, /a's owner decides.
bool OwnedBySelf(const std::string& path) {
    std::string probe = path;
    while (!probe.empty()) {
        struct stat info {};
        // lstat judges a link by its own owner, not by its target's.
        if (::lstat(probe.c_str(), &info) == 0) {
            return info.st_uid == ::geteuid();
        }
        // Errors other than a missing part, such as lack of permission, answer false.
        if (errno != ENOENT && errno != ENOTDIR) {
            return false;
        }
        const std::size_t slash = probe.find_last_of('/', probe.size() - 1);
        // A relative path with no slash left ends the walk with false.
        if (slash == std::string::npos) {
            break;
        }
        probe = slash == 0 ? std::string("/") : probe.substr(0, slash);
        if (probe == "/") {
            return ::lstat("/", &info) == 0 && info.st_uid == ::geteuid();
        }
    }
    return false;
}

// lstat makes a link to a folder count as no real folder.
bool IsRealFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {

int OpenFolderNoFollow(const std::string& folder) {
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool IsRegularAt(int dirFd, const char* name) {
    struct stat info {};
    return ::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::vector<std::string> RegularFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    // Links are refused at the folder and at each entry. fstatat on the opened folder keeps every
    // entry check inside that same folder.
    const int fd = OpenFolderNoFollow(folder);
    if (fd < 0) {
        return names;
    }
    // Once fdopendir succeeds, the DIR owns fd and closedir closes it; fd is still used for the
    // fstatat calls.
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0 &&
            IsRegularAt(fd, entry->d_name)) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    return names;
}

bool RemoveRegularFile(const std::string& folder, const std::string& name) {
    // Only one plain name is accepted, so the removal stays inside folder.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        return false;
    }
    const int fd = OpenFolderNoFollow(folder);
    if (fd < 0) {
        return false;
    }
    // The entry is removed only when it is a regular file. unlinkat with flags 0 does not remove
    // folders.
    const bool removed = IsRegularAt(fd, name.c_str()) && ::unlinkat(fd, name.c_str(), 0) == 0;
    ::close(fd);
    return removed;
}

}  // namespace platform
