// Opening and reading files in folders that other processes of the user can write to: a name
// there may be a link planted to another file, a FIFO that never delivers, or a device that
// never ends. These open without blocking, read regular files only and never more than asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

enum class ReadOutcome {
    Read,
    Missing,     // no such file, or it cannot be opened
    Link,        // a symbolic link where links are refused
    NotRegular,  // a folder, FIFO, device or socket
    TooLarge,    // larger than the limit; nothing is read
    Failed,      // a read error or the file shrank while read
};

struct ReadLimits {
    std::size_t maxBytes = 64u * 1024u * 1024u;
    bool followLinks = true;
};

// Reads the whole regular file into *bytes (cleared on any outcome but Read).
ReadOutcome ReadRegularFile(const std::string& path, std::string* bytes, ReadLimits limits = {});
ReadOutcome ReadRegularFile(const std::string& path, std::vector<std::uint8_t>* bytes,
                            ReadLimits limits = {});
const char* ReadOutcomeText(ReadOutcome outcome);

// A regular file held open for reads at any offset (an archive read entry by entry), opened
// as ReadRegularFile opens: without blocking, and refusing anything but a regular file no
// larger than the limit.
class RegularFile {
public:
    RegularFile() = default;
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    ReadOutcome Open(const std::string& path, ReadLimits limits = {});
    // The size seen when it was opened.
    std::uint64_t Size() const { return m_size; }
    // Reads exactly `length` bytes at `offset`; false when they are not all there.
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t length);

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;
};

// Creates (or truncates) a regular file for writing, never through a link: -1 with errno set
// when `path` is a link or not a regular file. `exclusive` fails when the name exists at all,
// as a temporary file must.
int CreateFileNoFollow(const std::string& path, bool exclusive, unsigned mode = 0644);

// Opens a file for appending, creating it; never through a link and never anything but a
// regular file. Null with errno set otherwise.
std::FILE* OpenAppendNoFollow(const std::string& path, unsigned mode = 0644);

// True when `path`, or where it does not exist yet the nearest folder above it that does, is
// owned by this process's effective user. A process running as root takes folders from its
// environment only then: a folder of another user is that user's to fill with links.
bool OwnedBySelf(const std::string& path);

// True when `path` itself is a folder, not a link to one.
bool IsRealFolder(const std::string& path);

// The names of the regular files directly in `folder`, links and everything else left out;
// empty when `folder` is itself a link.
std::vector<std::string> RegularFilesIn(const std::string& folder);

// Removes `name` from `folder` only while it is a regular file seen directly there (a link is
// left alone, so is the file it names); false otherwise.
bool RemoveRegularFile(const std::string& folder, const std::string& name);

}  // namespace platform
