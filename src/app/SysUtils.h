// Small helpers over files, text and the operating system that many parts share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class IAutostart;
class INamedMutexes;
class IHeldLock;
class IProcesses;
struct ShellRequest;
}  // namespace platform

// Text without leading and trailing white space (space, tab, CR, LF, vertical tab, form feed).
std::string Trim(const std::string& text);

// Reads the whole file into *bytes; false when it cannot be opened or is cut short.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>* bytes);
bool ReadWholeFile(const std::string& path, std::string* bytes);

// Creates or truncates the file and writes all bytes; false on any failure.
bool WriteWholeFile(const std::string& path, const std::string& bytes);

// Writes the bytes to a temporary file beside `path`, flushes it to disk and renames it over
// `path`, so that a crash leaves either the old or the new content, never a truncated file.
// Files that need not outlive a power loss (copies in the temporary folder) pass
// durable = false and skip the flush to disk.
bool WriteFileAtomic(const std::string& path, const std::string& bytes, bool durable = true);
// Removes the temporary files that writes of `path` left behind in a process that has ended
// (killed in the middle of a write on a file system without unnamed files). A durable write
// does it the first time this process writes the path; readers of user files when they load.
void RemoveStaleTempFiles(const std::string& path);

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
// Creates the folder and every missing parent; true when it exists afterwards.
bool CreateFolders(const std::string& path);

// UTF-8 and UTF-16 (invalid input becomes U+FFFD).
std::u16string Utf8ToUtf16(const std::string& utf8);
std::string Utf16ToUtf8(const std::u16string& utf16);
// Number of characters (code points) in UTF-8 text.
std::size_t Utf8Length(const std::string& utf8);

// Decimal text of a number, as log lines show error codes.
std::string NumberToText(std::int64_t value);

// The start-up argument handed to the companion programs: every double quote becomes "\@"
// so that the argument survives command-line parsing, then "Json=" + text + "JsonEnd".
std::string WrapStartupArgument(const std::string& json);
// The reverse, for the programs that receive it; false when the markers are missing.
bool UnwrapStartupArgument(const std::string& argument, std::string* json);

// The autostart entry of an executable: named after its file name with every ".exe"
// removed; enabled only when the stored command is exactly the executable's path.
std::string AutostartValueName(const std::string& executablePath);
bool SetAutostart(platform::IAutostart& autostart, bool enable, const std::string& executablePath);
bool IsAutostart(const platform::IAutostart& autostart, const std::string& executablePath);

// Ends every process whose executable name equals `name` ignoring case, never this process.
void TerminateByName(platform::IProcesses& processes, const std::string& name);

// Opens a file or starts a program through the desktop. Only a declined elevation or a
// missing file count as failure.
bool ShellStart(platform::IProcesses& processes, const platform::ShellRequest& request);

// An http or https address with a host, printable and without spaces: the only kind of link
// from outside (a downloaded picture's, the feedback page's) that is opened.
bool IsWebAddress(const std::string& address);
// Opens a web address with the desktop's handler, as an address only: never as a file or a
// program. False, and nothing is started, for anything that is not a web address.
bool OpenWebAddress(platform::IProcesses& processes, const std::string& address);

// True when some process holds the named lock.
bool MutexExists(platform::INamedMutexes& mutexes, const std::string& name);
