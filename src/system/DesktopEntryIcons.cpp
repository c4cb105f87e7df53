/*
 * Builds a lookup from executables to icons out of the desktop entry files in a list of folders.
 * Load reads the ".desktop" files of each folder in turn, parses their main group with
 * ReadDesktopEntry and files the Icon value under the programs that TryExec and Exec start, as
 * ExecProgram finds them: absolute paths in one map, bare names in another. IconOf loads on its
 * first call and tries the full path before the file name. The maps keep the first value emplaced,
 * so earlier folders, and within a folder alphabetically earlier files, win.
 */
#include "system/DesktopEntryIcons.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "app/SysUtils.h"

namespace syspage {

namespace {

// Entries are small; a file beyond this is not a desktop entry and is not read whole.
constexpr std::size_t kMaxEntryBytes = 256 * 1024;

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name must be longer than the suffix, so a file called just ".desktop" is skipped; sorting
// makes the scan order, and so which entry wins a duplicate, independent of the order readdir
// returns.
std::vector<std::string> EntryFiles(const std::string& folder) {
    std::vector<std::string> files;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return files;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 8 && name.compare(name.size() - 8, 8, ".desktop") == 0) {
            files.push_back(folder + "/" + name);
        }
    }
    ::closedir(dir);
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

// A group header switches inMainGroup on or off, so keys after any other header are skipped until
// "[Desktop Entry]" appears again. Lines without "=" or starting with "=" are ignored; example:
// "Icon=app" in the main group gives key "Icon" with value "app".
std::map<std::string, std::string> ReadDesktopEntry(const std::string& bytes) {
    std::map<std::string, std::string> keys;
    bool inMainGroup = false;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        const std::string line = Trim(bytes.substr(start, end - start));
        // Moves past the newline; when the last line has none, end is the size and start passes
        // it, ending the loop.
        start = end + 1;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line[0] == '[') {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inMainGroup || equals == std::string::npos || equals == 0) {
            continue;
        }
        const std::string key = Trim(line.substr(0, equals));
        // The first value of a key counts; a repeated key is a malformed file's leftover.
        keys.emplace(key, Trim(line.substr(equals + 1)));
    }
    return keys;
}

std::string ExecProgram(const std::string& value) {
    const std::string text = Trim(value);
    if (text.empty()) {
        return {};
    }
    // A quoted program ends at the first unescaped quote and a backslash takes the next character
    // as is; example: "\"/opt/My App/run\" %U" gives "/opt/My App/run". A backslash as the final
    // character is kept.
    if (text[0] == '"') {
        std::string program;
        for (std::size_t i = 1; i < text.size(); ++i) {
            if (text[i] == '\\' && i + 1 < text.size()) {
                program.push_back(text[++i]);
            } else if (text[i] == '"') {
                return program;
            } else {
                program.push_back(text[i]);
            }
        }
        return {};  // no closing quote
    }
    // Unquoted values end at the first space or tab, or take the whole text when there is none:
    // "firefox %u" gives "firefox".
    return text.substr(0, text.find_first_of(" \t"));
}

DesktopEntryIcons::DesktopEntryIcons(std::vector<std::string> folders)
    : m_folders(std::move(folders)) {}

void DesktopEntryIcons::Load() {
    // Set before scanning, so a scan that finds nothing is still not repeated by later IconOf
    // calls.
    m_loaded = true;
    for (const std::string& folder : m_folders) {
        for (const std::string& file : EntryFiles(folder)) {
            struct stat info {};
            std::string bytes;
            // The size limit is checked before reading, so an oversized file is never read whole;
            // S_ISREG skips folders, FIFOs and devices.
            if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
                static_cast<std::size_t>(info.st_size) > kMaxEntryBytes ||
                !ReadWholeFile(file, &bytes)) {
                continue;
            }
            const auto keys = ReadDesktopEntry(bytes);
            const auto icon = keys.find("Icon");
            if (icon == keys.end() || icon->second.empty()) {
                continue;
            }
            // Both keys are tried, so an entry whose Exec runs a wrapper still maps its TryExec
            // program. A relative path with a slash, such as "bin/app", goes into neither map.
            for (const char* key : {"TryExec", "Exec"}) {
                const auto value = keys.find(key);
                const std::string program =
                    value == keys.end() ? std::string() : ExecProgram(value->second);
                if (program.empty()) {
                    continue;
                }
                if (program[0] == '/') {
                    m_byPath.emplace(program, icon->second);
                } else if (program.find('/') == std::string::npos) {
                    m_byName.emplace(program, icon->second);
                }
            }
        }
    }
}

std::string DesktopEntryIcons::IconOf(const std::string& executablePath) {
    if (!m_loaded) {
        Load();
    }
    if (const auto it = m_byPath.find(executablePath); it != m_byPath.end()) {
        return it->second;
    }
    // An entry that names the program bare is found through the search path; the usual
    // folders of that path are enough to tell it is this program.
    const std::string name = BaseName(executablePath);
    const auto it = m_byName.find(name);
    return it == m_byName.end() ? std::string() : it->second;
}

// Only absolute values are used: a relative XDG_DATA_HOME falls back to HOME, and relative or
// empty XDG_DATA_DIRS elements are skipped; an unset or empty XDG_DATA_DIRS uses the default pair.
std::vector<std::string> DesktopEntryFolders() {
    std::vector<std::string> folders;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (dataHome != nullptr && dataHome[0] == '/') {
        folders.push_back(std::string(dataHome) + "/applications");
    } else if (home != nullptr && home[0] == '/') {
        folders.push_back(std::string(home) + "/.local/share/applications");
    }
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string dirs =
        dataDirs != nullptr && dataDirs[0] != '\0' ? dataDirs : "/usr/local/share:/usr/share";
    std::size_t start = 0;
    // The "<=" lets a trailing colon yield a final empty element, which the check below drops;
    // example: "/a::/b" gives "/a/applications" and "/b/applications".
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) {
            end = dirs.size();
        }
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && dir[0] == '/') {
            folders.push_back(dir + "/applications");
        }
        start = end + 1;
    }
    return folders;
}

}  // namespace syspage
