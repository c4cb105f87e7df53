/*
 * Lists the executables the given user is running by walking the numeric process folders under the
 * proc root, then pairs each with an icon for the application list. RunningExecutables gathers the
 * paths into a set, so its result is sorted and has each path once. BuildAppList asks an
 * IAppIconLookup for each path and, only when that gives nothing, checks the program's display
 * name against the special-application predicate.
 */
#include "system/AppListBuilder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

namespace syspage {

namespace {

// Only all-digit names are process folders; the empty name is rejected first because the loop
// alone would accept it. Example: "1234" gives true, "self" and "12a" give false.
bool IsPid(const char* name) {
    if (*name == '\0') {
        return false;
    }
    for (; *name != '\0'; ++name) {
        if (*name < '0' || *name > '9') {
            return false;
        }
    }
    return true;
}

// readlink neither terminates its result nor reports truncation, so a result filling the whole
// 4096-byte buffer is treated as possibly cut off and dropped, like an error or an empty link.
std::string ReadLink(const std::string& path) {
    std::string target(4096, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
        return {};
    }
    target.resize(static_cast<std::size_t>(length));
    return target;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// A theme name is preferred over an icon file when the finder gives both; empty when it gives
// neither.
std::string DesktopIconLookup::IconOf(const std::string& executablePath) {
    const AppIcon icon = m_finder.Find(executablePath);
    return icon.themeName.empty() ? icon.file : icon.themeName;
}

std::vector<std::string> RunningExecutables(const AppListSources& sources) {
    // The set drops duplicates, since many processes can run the same executable, and keeps the
    // paths sorted.
    std::set<std::string> paths;
    DIR* dir = ::opendir(sources.procRoot.c_str());
    if (dir == nullptr) {
        return {};
    }
    // Trailing slashes are stripped so that "/opt/app/" and "/opt/app" exclude the same paths.
    std::string own = sources.ownFolder;
    while (!own.empty() && own.back() == '/') {
        own.pop_back();
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsPid(entry->d_name)) {
            continue;
        }
        const std::string processFolder = sources.procRoot + "/" + entry->d_name;
        struct stat info {};
        // A process that ended since the folder was listed has no folder any more.
        if (::lstat(processFolder.c_str(), &info) != 0 || info.st_uid != sources.user) {
            continue;
        }
        // Kernel threads have no exe link and give an empty path; relative targets and the "
        // (deleted)" suffix of a removed or replaced file are skipped too.
        const std::string path = ReadLink(processFolder + "/exe");
        if (path.empty() || path[0] != '/' || EndsWith(path, " (deleted)")) {
            continue;
        }
        // The appended slash keeps "/opt/application/x" from matching an own folder of "/opt/app".
        if (!own.empty() && path.compare(0, own.size() + 1, own + "/") == 0) {
            continue;
        }
        paths.insert(path);
    }
    ::closedir(dir);
    return {paths.begin(), paths.end()};
}

std::vector<AppListEntry> BuildAppList(const std::vector<std::string>& paths, IAppIconLookup& icons,
                                       const std::function<bool(const std::string&)>& isSpecial,
                                       const std::string& specialIcon) {
    std::vector<AppListEntry> entries;
    for (const std::string& path : paths) {
        std::string icon = icons.IconOf(path);
        // The predicate may be empty, is only consulted when the lookup found no icon, and gets
        // the display name rather than the full path.
        if (icon.empty() && isSpecial && isSpecial(AppDisplayName(path))) {
            icon = specialIcon;
        }
        if (!icon.empty()) {
            entries.push_back({path, icon});
        }
    }
    return entries;
}

std::string AppDisplayName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only these two spellings are stripped, so "app.Exe" keeps its suffix. Example:
    // "/opt/x/Tool.EXE" gives "Tool".
    if (EndsWith(name, ".exe") || EndsWith(name, ".EXE")) {
        name.resize(name.size() - 4);
    }
    return name;
}

}  // namespace syspage
