/*
 * Writes and reads an XDG autostart desktop entry for each name under the roaming app-data folder.
 * Set builds the whole file text, writes it under a temporary name and renames it over the entry,
 * so a reader sees either the old file or the new one; disabling only removes the entry. Get reads
 * the entry back within a size cap and returns its first Exec value, with QuoteExec's two layers
 * of escaping undone by UnquoteExec.
 */
#include "platform/posix/PosixAutostart.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/FileAccess.h"
#include "platform/DesktopIdentity.h"
#include "platform/posix/PosixKnownFolders.h"

namespace platform::posix {

namespace {

std::string EntryPath(const std::string& name) {
    return PosixKnownFolders().RoamingAppData() + "/autostart/" + name + ".desktop";
}

// Far above what Set writes; a larger file is not ours.
constexpr std::size_t kMaxEntryBytes = 64 * 1024;

// Any one of these characters makes QuoteExec wrap the whole path in double quotes.
bool NeedsQuotes(const std::string& path) {
    return path.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
}

}  // namespace

std::string PosixAutostart::QuoteExec(const std::string& path) {
    // Desktop entries escape twice: the Exec argument quoting, then the string value escapes.
    std::string arg;
    // For example /opt/my app/run holds a space and becomes "/opt/my app/run" with the quotes;
    // /usr/bin/run is left bare.
    if (NeedsQuotes(path)) {
        arg = "\"";
        for (char c : path) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') {
                arg += '\\';
            }
            arg += c;
        }
        arg += '"';
    } else {
        arg = path;
    }
    std::string value;
    // Second layer: each backslash and each percent sign is doubled, so /a%b becomes /a%%b.
    for (char c : arg) {
        if (c == '\\') {
            value += "\\\\";
        } else if (c == '%') {
            value += "%%";
        } else {
            value += c;
        }
    }
    return value;
}

std::string PosixAutostart::UnquoteExec(const std::string& value) {
    std::string arg;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == '\\') {
            arg += '\\';
            ++i;
        } else if (value[i] == '%' && i + 1 < value.size() && value[i + 1] == '%') {
            arg += '%';
            ++i;
        } else {
            arg += value[i];
        }
    }
    // A value without surrounding quotes was never argument-quoted and is already the path.
    if (arg.size() < 2 || arg.front() != '"' || arg.back() != '"') {
        return arg;
    }
    std::string path;
    for (std::size_t i = 1; i + 1 < arg.size(); ++i) {
        // A backslash is dropped and the character after it is kept as it is; a backslash right
        // before the closing quote stays.
        if (arg[i] == '\\' && i + 2 < arg.size()) {
            ++i;
        }
        path += arg[i];
    }
    return path;
}

bool PosixAutostart::Set(const std::string& name, bool enable, const std::string& command) {
    const std::string path = EntryPath(name);
    std::error_code ec;
    if (!enable) {
        std::filesystem::remove(path, ec);
        return !ec;
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (ec) {
        return false;
    }
    const std::string temp = path + ".tmp";
    const std::string text = std::string("[Desktop Entry]\nType=Application\nName=") +
                             kDesktopDisplayName + "\nComment=" + kDesktopComment +
                             "\nIcon=" + kDesktopEntryName + "\nExec=" + QuoteExec(command) +
                             "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
    // A name left by an interrupted write (or planted as a link) is removed, never written
    // through.
    int fd = CreateFileNoFollow(temp, true);
    // Only an existing name is cleared, and just one retry follows.
    if (fd < 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0) {
        fd = CreateFileNoFollow(temp, true);
    }
    if (fd < 0) {
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // A failed close or a short write discards the temporary file and leaves any earlier entry
    // untouched.
    if (::close(fd) != 0 || done < text.size()) {
        ::unlink(temp.c_str());
        return false;
    }
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

std::string PosixAutostart::Get(const std::string& name) const {
    std::string text;
    // Anything other than a successful read within kMaxEntryBytes counts as no entry.
    if (ReadRegularFile(EntryPath(name), &text, {kMaxEntryBytes, true}) != ReadOutcome::Read) {
        return {};
    }
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Only the first line that starts with Exec= counts; the five-character key is cut off
        // before unquoting.
        if (line.rfind("Exec=", 0) == 0) {
            return UnquoteExec(line.substr(5));
        }
    }
    return {};
}

}  // namespace platform::posix
