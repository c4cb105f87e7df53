/*
 * Maps a program path to the icon the desktop shows for it. Find first calls Refresh, which
 * rescans the "applications" folder of each data folder only when one of their change stamps
 * moved, and which rebuilds a flat list of (program, resolved path, icon) rows from the Exec and
 * TryExec of visible entries that name an icon. Find then takes the first row whose program
 * matches by path or base name, and turns its icon into a file from the hicolor sizes or pixmaps,
 * or else into a theme name. m_entries, m_stamp and m_read carry the index between calls.
 */
#include "settings/AppIconFinder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/CLogFile.h"
#include "app/SysUtils.h"
#include "settings/DesktopEntry.h"

namespace fs = std::filesystem;

namespace {

// Sizes in the order a combo's 16 to 32 pixels are best drawn from.
constexpr const char* kIconSizes[] = {"32x32",    "48x48", "64x64", "128x128", "256x256",
                                      "scalable", "24x24", "22x22", "16x16",   "512x512"};
// Within one size .png is tried before .svg and .xpm; because size is the outer loop, a better
// size outranks a better format.
constexpr const char* kIconExtensions[] = {".png", ".svg", ".xpm"};

// "/usr/bin/foo" gives "foo"; a path ending in '/' gives "".
std::string BaseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with its links followed; the path itself when that fails.
std::string Resolved(const std::string& path) {
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(path, error);
    return error ? path : resolved.string();
}

// A missing folder stamps -1, so a folder created later changes the stamp and brings a rescan. The
// stamp is the folder's own write time, which moves when files in it are added, removed or
// renamed, but not when a file is rewritten in place or a subfolder changes.
std::int64_t ChangeStamp(const std::string& folder) {
    std::error_code error;
    const auto time = fs::last_write_time(folder, error);
    return error ? -1 : static_cast<std::int64_t>(time.time_since_epoch().count());
}

}  // namespace

AppIconFinder::AppIconFinder(std::vector<std::string> dataFolders)
    : m_folders(std::move(dataFolders)) {}

void AppIconFinder::Refresh() {
    std::vector<std::int64_t> stamp;
    for (const std::string& folder : m_folders) {
        stamp.push_back(ChangeStamp(folder + "/applications"));
    }
    // m_read makes the first call always read, even when every stamp is -1.
    if (m_read && stamp == m_stamp) {
        return;
    }
    m_stamp = std::move(stamp);
    m_read = true;
    m_entries.clear();
    // One set across all folders, read in order, so an id already taken by an earlier (the user's)
    // folder is skipped in later ones.
    std::set<std::string> seenIds;
    for (const std::string& folder : m_folders) {
        ReadFolder(folder + "/applications", &seenIds);
    }
}

void AppIconFinder::ReadFolder(const std::string& folder, std::set<std::string>* seenIds) {
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                        error);
    int read = 0;
    // An error while advancing ends the walk of this folder; entries already indexed stay.
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::directory_entry& file = *it;
        std::error_code fileError;
        if (file.path().extension() != ".desktop" || !file.is_regular_file(fileError)) {
            continue;
        }
        // An entry's id is its path below the folder with "/" as "-"; the first folder that
        // holds an id owns it, even when that entry is hidden.
        std::string id = file.path().lexically_relative(folder).string();
        std::replace(id.begin(), id.end(), '/', '-');
        if (!seenIds->insert(id).second) {
            continue;
        }
        // Duplicate ids are skipped before this count, but hidden, oversized or unreadable entries
        // still count towards the limit.
        if (++read > kMaxEntriesPerFolder) {
            AppLog().Write("AppIconFinder: more than " + NumberToText(kMaxEntriesPerFolder) +
                           " entries in " + folder + "; the rest are not read");
            return;
        }
        const std::uintmax_t size = file.file_size(fileError);
        std::string text;
        if (fileError || size > kMaxEntryBytes || !ReadWholeFile(file.path().string(), &text)) {
            continue;
        }
        DesktopEntry entry;
        if (!ParseDesktopEntry(text, &entry) || entry.hidden || entry.icon.empty()) {
            continue;
        }
        // Exec's program and TryExec each become their own row with the same icon; only absolute
        // programs get a resolved path.
        for (const std::string& program : {ExecProgram(entry.exec), entry.tryExec}) {
            if (!program.empty()) {
                m_entries.push_back({program,
                                     program.front() == '/' ? Resolved(program) : std::string(),
                                     entry.icon});
            }
        }
    }
}

// Each folder is searched through every size before the next folder, so the user's 16x16 icon is
// chosen over the system's 32x32; pixmaps are tried only after no folder's hicolor tree holds the
// name.
std::string AppIconFinder::IconFile(const std::string& name) const {
    for (const std::string& folder : m_folders) {
        for (const char* size : kIconSizes) {
            for (const char* extension : kIconExtensions) {
                const std::string path =
                    folder + "/icons/hicolor/" + size + "/apps/" + name + extension;
                if (FileExists(path)) {
                    return path;
                }
            }
        }
    }
    for (const std::string& folder : m_folders) {
        for (const char* extension : kIconExtensions) {
            const std::string path = folder + "/pixmaps/" + name + extension;
            if (FileExists(path)) {
                return path;
            }
        }
    }
    return {};
}

AppIcon AppIconFinder::Find(const std::string& executable) {
    if (executable.empty()) {
        return {};
    }
    Refresh();
    const std::string resolved = Resolved(executable);
    const std::string name = BaseName(executable);
    const std::string resolvedName = BaseName(resolved);
    // An absolute row matches the same string or the same link target; a bare row matches the base
    // name of either. Example: "/usr/bin/ed" linking to "/opt/ed/ed-real" matches a row "ed-real".
    // ReadFolder adds only non-empty programs, so front() always has a character.
    const auto names = [&](const Indexed& entry) {
        if (entry.program.front() == '/') {
            return entry.program == executable || entry.resolved == resolved;
        }
        return entry.program == name || entry.program == resolvedName;
    };
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), names);
    if (found == m_entries.end()) {
        return {};
    }
    const std::string& icon = found->icon;
    // ReadFolder skips entries without an icon, so icon is never empty here.
    if (icon.front() == '/') {
        return FileExists(icon) ? AppIcon{icon, {}} : AppIcon{};
    }
    // Names are given without extension, but some entries add one anyway. A name with a
    // folder in it is no icon name.
    if (icon.find('/') != std::string::npos || icon == "." || icon == "..") {
        return {};
    }
    // At most one extension is stripped: "foo.svg.png" gives "foo.svg", while a name that is only
    // ".png" stays as it is.
    std::string bare = icon;
    for (const char* extension : kIconExtensions) {
        const std::string suffix = extension;
        if (bare.size() > suffix.size() &&
            bare.compare(bare.size() - suffix.size(), suffix.size(), suffix) == 0) {
            bare.resize(bare.size() - suffix.size());
            break;
        }
    }
    const std::string file = IconFile(bare);
    // An icon name that no folder holds is returned as a theme name for the desktop to resolve.
    return file.empty() ? AppIcon{{}, bare} : AppIcon{file, {}};
}
