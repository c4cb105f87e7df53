/*
 * Implements the shared helpers over POSIX calls: whole-file reads and writes, an atomic replace
 * that writes beside the target and renames over it, folder creation, UTF-8 and UTF-16 conversion,
 * start-up argument wrapping, and thin wrappers over the platform autostart, process and
 * named-lock interfaces. WriteFileAtomic and RemoveStaleTempFiles share one temporary-name scheme,
 * path + ".tmp" + pid + "-" + counter, which the sweep parses to find files whose writer has
 * ended. Reads and writes retry on EINTR and report failure rather than handing back partial data.
 */
#include "app/SysUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/IAutostart.h"
#include "platform/INamedMutexes.h"
#include "platform/IProcesses.h"

namespace {

// The six characters Trim's header names, tested directly so the result does not depend on the
// locale.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Loops because write may take fewer bytes than asked; EINTR retries, any other error returns
// false with part of the bytes already written.
bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Shared by both ReadWholeFile overloads: the buffer is sized from fstat and filled until that
// many bytes arrive.
template <typename Buffer>
bool ReadInto(const std::string& path, Buffer* bytes) {
    bytes->clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    // Directories, pipes and devices are refused, since their st_size is not the number of bytes
    // to read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    // A file that grows after fstat is read only up to the size seen here.
    const auto size = static_cast<std::size_t>(info.st_size);
    bytes->resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, bytes->data() + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the file ended before the expected size, as when it shrank meanwhile; that
        // and any error leave the loop, and the check below turns it into false with an empty
        // buffer.
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (done < size) {
        bytes->clear();
        return false;
    }
    return true;
}

// ASCII-only folding, so bytes of UTF-8 sequences compare exactly, and neither the locale nor the
// signedness of char matters.
char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The size check comes first, so std::equal never reads past the end of b.
bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

}  // namespace

// Example: " \tab\n" gives "ab"; all-blank text gives "" because begin reaches end and the second
// loop never runs.
std::string Trim(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>* bytes) {
    return ReadInto(path, bytes);
}

bool ReadWholeFile(const std::string& path, std::string* bytes) {
    return ReadInto(path, bytes);
}

// The result of close counts as well, so an error reported only at close also yields false.
bool WriteWholeFile(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool written = WriteAll(fd, bytes);
    return ::close(fd) == 0 && written;
}

namespace {

// For "cfg.json" the temporary names become "cfg.json.tmp1234-0", "cfg.json.tmp1234-1" and so on.
std::string TempPrefix(const std::string& path) {
    return path + ".tmp";
}

// "<pid>-<n>" after the prefix: the process that wrote the temporary file.
bool TempOwner(const std::string& suffix, pid_t* pid) {
    // The pid part must be 1 to 10 digits: "1234-7" gives 1234 and true, while "-7", "12a4-7" and
    // "1234-" give false.
    const std::size_t dash = suffix.find('-');
    if (dash == 0 || dash == std::string::npos || dash > 10) {
        return false;
    }
    long long value = 0;
    for (std::size_t i = 0; i < dash; ++i) {
        if (suffix[i] < '0' || suffix[i] > '9') {
            return false;
        }
        value = value * 10 + (suffix[i] - '0');
    }
    for (std::size_t i = dash + 1; i < suffix.size(); ++i) {
        if (suffix[i] < '0' || suffix[i] > '9') {
            return false;
        }
    }
    *pid = static_cast<pid_t>(value);
    // The counter part after the dash must not be empty, and the pid must be positive and fit in
    // 31 bits.
    return value > 0 && value <= 0x7fffffff && dash + 1 < suffix.size();
}

// kill with signal 0 only tests for the process; EPERM means it exists under another user, so it
// counts as running and its file is kept, as is one whose pid was reused.
bool ProcessRuns(pid_t pid) {
    return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

// Stale temporary files come from processes that ended before this one wrote the path, so
// one sweep per path and process finds them all; later saves (a slider stores on every move)
// skip the folder scan.
bool FirstWriteOf(const std::string& path) {
    // The mutex covers saves from several threads; insert reports true only the first time a path
    // is seen, and the set keeps one entry per path for the life of the process.
    static std::mutex lock;
    static std::set<std::string> written;
    std::lock_guard guard(lock);
    return written.insert(path).second;
}

// An unnamed file in the folder of `path`: the kernel discards it with the process, so a
// crash in the middle of a write leaves nothing behind. -1 where the file system has none.
int OpenUnnamed(const std::string& path) {
    // The folder of "/a/b.json" is "/a", of "/b.json" is "/" (a slash at index 0 keeps one
    // character), of "b.json" is ".".
    const std::size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    // O_TMPFILE is Linux-specific; where the file system lacks it, open fails and the caller falls
    // back to a named file.
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
}

}  // namespace

// With an unnamed file, the name appears only after the data is written; otherwise the temporary
// name is created with O_EXCL up front, and a crash can leave it for RemoveStaleTempFiles.
bool WriteFileAtomic(const std::string& path, const std::string& bytes, bool durable) {
    static std::atomic<unsigned> counter{0};
    if (durable && FirstWriteOf(path)) {
        RemoveStaleTempFiles(path);
    }
    // The counter makes names differ between threads and between successive writes in one process.
    const std::string temp =
        TempPrefix(path) + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    const int unnamed = OpenUnnamed(path);
    const int fd = unnamed >= 0
                       ? unnamed
                       : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    // With durable, fsync runs before the rename, so the new content is on disk before it replaces
    // the old.
    bool ok = WriteAll(fd, bytes) && (!durable || ::fsync(fd) == 0);
    if (ok && unnamed >= 0) {
        // The file gets its temporary name only once it is whole, for the rename.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        // AT_SYMLINK_FOLLOW makes linkat name the file the /proc link points to, not the link
        // itself.
        ok = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0;
        if (!ok) {
            ::close(fd);
            return false;
        }
    }
    // close runs on every remaining path, and its failure also prevents the rename.
    ok = (::close(fd) == 0) && ok;
    // rename swaps the content of path in one step; on any failure the temporary name is unlinked
    // and path keeps its old content.
    if (ok && ::rename(temp.c_str(), path.c_str()) == 0) {
        return true;
    }
    ::unlink(temp.c_str());
    return false;
}

// Removes only names of the form prefix + "<pid>-<n>" whose pid no longer runs:
// "cfg.json.tmp4321-0" goes once process 4321 has ended. An unreadable folder ends the sweep
// quietly, and unlink errors are ignored.
void RemoveStaleTempFiles(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    const std::string prefix =
        TempPrefix(slash == std::string::npos ? path : path.substr(slash + 1));
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        pid_t pid = 0;
        // The length test guarantees a suffix after the prefix; unlinkat resolves the name inside
        // the scanned folder.
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            TempOwner(name.substr(prefix.size()), &pid) && !ProcessRuns(pid)) {
            ::unlinkat(::dirfd(dir), name.c_str(), 0);
        }
    }
    ::closedir(dir);
}

// stat follows symbolic links, so a link to a regular file counts as a file.
bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FolderExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Each prefix ending before a '/' is created in turn: "a/b/c" tries "a", "a/b", then "a/b/c". A
// slash at index 0 is no cut point, so "/" is never attempted. mkdir errors are ignored and only
// the final check decides.
bool CreateFolders(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    std::string prefix;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || (path[i] == '/' && i > 0)) {
            prefix = path.substr(0, i);
            if (!FolderExists(prefix)) {
                ::mkdir(prefix.c_str(), 0755);
            }
        }
    }
    return FolderExists(path);
}

// A lead byte that is not C2 to F4, or a stray continuation byte, becomes U+FFFD and consumes one
// byte, so decoding resumes at the next byte.
std::u16string Utf8ToUtf16(const std::string& utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
    while (i < utf8.size()) {
        const unsigned char c = byte(i);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c <= 0xF4) {
            len = c < 0xE0 ? 2 : (c < 0xF0 ? 3 : 4);
            // 0xFF >> (len + 1) keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F
            // for three, 0x07 for four.
            char32_t value = c & (0xFF >> (len + 1));
            bool good = i + len <= utf8.size();
            for (std::size_t k = 1; good && k < len; ++k) {
                good = (byte(i + k) & 0xC0) == 0x80;
                value = (value << 6) | (byte(i + k) & 0x3F);
            }
            // Truncated, overlong, above U+10FFFF or surrogate values are rejected. Only the lead
            // byte is consumed, and each following continuation byte then gets its own U+FFFD: "E0
            // 80 80" gives three.
            const char32_t minimum = len == 2 ? 0x80 : (len == 3 ? 0x800 : 0x10000);
            if (good && value >= minimum && value <= 0x10FFFF &&
                !(value >= 0xD800 && value <= 0xDFFF)) {
                cp = value;
            } else {
                len = 1;
            }
        }
        i += len;
        // U+1F600 becomes D83D DE00: 0x1F600 - 0x10000 = 0xF600, whose top ten bits 0x3D go to the
        // high unit and low ten bits 0x200 to the low unit.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            // The reverse of the split: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // An unpaired surrogate instead becomes U+FFFD, written as three bytes.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// Counts the bytes that are not continuation bytes (10xxxxxx): "é" in two bytes counts 1.
std::size_t Utf8Length(const std::string& utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string NumberToText(std::int64_t value) {
    char buffer[32];
    // 32 bytes hold the 20 characters of the most negative int64 plus the terminator.
    std::snprintf(buffer, sizeof buffer, "%" PRId64, value);
    return buffer;
}

// Example: {"a":1} becomes Json={\@a\@:1}JsonEnd.
std::string WrapStartupArgument(const std::string& json) {
    std::string out = "Json=";
    for (const char c : json) {
        if (c == '"') {
            out += "\\@";
        } else {
            out.push_back(c);
        }
    }
    out += "JsonEnd";
    return out;
}

// Takes the text between the first "Json=" and the last "JsonEnd", so anything the command line
// adds around the markers is ignored; an empty body gives true and an empty json.
bool UnwrapStartupArgument(const std::string& argument, std::string* json) {
    static const std::string kBegin = "Json=";
    static const std::string kEnd = "JsonEnd";
    const std::size_t begin = argument.find(kBegin);
    if (begin == std::string::npos) {
        return false;
    }
    const std::size_t end = argument.rfind(kEnd);
    // False when the end marker starts inside or before the begin marker.
    if (end == std::string::npos || end < begin + kBegin.size()) {
        return false;
    }
    const std::string body = argument.substr(begin + kBegin.size(), end - begin - kBegin.size());
    json->clear();
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\\' && i + 1 < body.size() && body[i + 1] == '@') {
            json->push_back('"');
            ++i;
        } else {
            json->push_back(body[i]);
        }
    }
    return true;
}

// Backslashes turn into slashes first, so Windows and POSIX paths both lose their folder:
// "C:\Apps\Tool.exe" gives "Tool". Every lowercase ".exe" is removed, and the search resumes where
// the last one was cut.
std::string AutostartValueName(const std::string& executablePath) {
    std::string name = executablePath;
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    for (std::size_t at = name.find(".exe"); at != std::string::npos; at = name.find(".exe", at)) {
        name.erase(at, 4);
    }
    return name;
}

bool SetAutostart(platform::IAutostart& autostart, bool enable, const std::string& executablePath) {
    return autostart.Set(AutostartValueName(executablePath), enable, executablePath);
}

bool IsAutostart(const platform::IAutostart& autostart, const std::string& executablePath) {
    // An exact string match: a stored command that writes the same path differently reads as
    // disabled.
    return autostart.Get(AutostartValueName(executablePath)) == executablePath;
}

// The name is trimmed first; a blank name ends nothing, and the current pid is skipped.
void TerminateByName(platform::IProcesses& processes, const std::string& name) {
    const std::string wanted = Trim(name);
    if (wanted.empty()) {
        return;
    }
    const std::int64_t self = processes.CurrentPid();
    for (const auto& entry : processes.List()) {
        if (entry.pid != self && EqualsIgnoringCase(entry.name, wanted)) {
            processes.Terminate(entry.pid);
        }
    }
}

// Every result other than Declined and NotFound counts as success.
bool ShellStart(platform::IProcesses& processes, const platform::ShellRequest& request) {
    const platform::ShellResult result = processes.ShellStart(request);
    return result != platform::ShellResult::Declined && result != platform::ShellResult::NotFound;
}

bool IsWebAddress(const std::string& address) {
    // The address is handed to the desktop's opener, which would also run programs and open
    // local files: only web pages pass.
    const std::size_t mark = address.find("://");
    if (mark == std::string::npos) {
        return false;
    }
    std::string scheme = address.substr(0, mark);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string rest = address.substr(mark + 3);
    const bool printable = std::all_of(address.begin(), address.end(),
                                       [](unsigned char c) { return c > 0x20 && c != 0x7f; });
    return (scheme == "http" || scheme == "https") && !rest.empty() && rest.front() != '/' &&
           printable;
}

bool OpenWebAddress(platform::IProcesses& processes, const std::string& address) {
    if (!IsWebAddress(address)) {
        return false;
    }
    platform::ShellRequest request;
    request.file = address;
    // Only Started counts here, stricter than the ShellStart helper above.
    return processes.ShellStart(request) == platform::ShellResult::Started;
}

bool MutexExists(platform::INamedMutexes& mutexes, const std::string& name) {
    return mutexes.Exists(name);
}
