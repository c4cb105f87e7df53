// Finds the icon of a program the way the desktop shows it: the icon of the desktop entry
// whose Exec or TryExec names the program, looked up in the shared data folders (the user's
// first, so the user's own entries hide the system's ones of the same name).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct AppIcon {
    std::string file;       // an icon file; empty when there is none
    std::string themeName;  // an icon of the desktop's theme, tried before `file`
    bool IsNone() const { return file.empty() && themeName.empty(); }
};

class AppIconFinder {
public:
    // Desktop entries larger than this are not read.
    static constexpr std::uintmax_t kMaxEntryBytes = 256 * 1024;
    // At most this many entries are read per folder, so a flooded folder cannot stall the UI.
    static constexpr int kMaxEntriesPerFolder = 5000;

    // dataFolders: below each, "applications" holds the entries and "icons/hicolor" and
    // "pixmaps" the icon files.
    explicit AppIconFinder(std::vector<std::string> dataFolders);

    // The icon of the entry that starts `executable`; none when no entry names it or the
    // entry gives no icon. An icon name that no icon folder holds comes back as a theme name.
    AppIcon Find(const std::string& executable);

private:
    struct Indexed {
        std::string program;   // as the entry writes it: a bare name or an absolute path
        std::string resolved;  // an absolute program with its links followed
        std::string icon;
    };

    // Reads the entries again when an applications folder changed since the last reading.
    void Refresh();
    void ReadFolder(const std::string& folder, std::set<std::string>* seenIds);
    std::string IconFile(const std::string& name) const;

    std::vector<std::string> m_folders;
    std::vector<Indexed> m_entries;
    std::vector<std::int64_t> m_stamp;
    bool m_read = false;
};
