// Program icons from the desktop's application entries: the entry whose Exec or TryExec names
// an executable gives that program's icon (a theme name or a file).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace syspage {

// The keys of the "[Desktop Entry]" group of a desktop entry file; other groups, comments and
// malformed lines are ignored, localised keys ("Name[de]") are kept under their full name.
std::map<std::string, std::string> ReadDesktopEntry(const std::string& bytes);

// The program an Exec or TryExec value starts: its first word, quotes removed; empty when the
// value has none.
std::string ExecProgram(const std::string& value);

// Where a program's icon comes from, so the list can be built with fixtures in tests and the
// brand configuration's lookup later.
class IAppIconLookup {
public:
    virtual ~IAppIconLookup() = default;
    // The icon (theme name or file path) of the executable; empty when no entry names it.
    virtual std::string IconOf(const std::string& executablePath) = 0;
};

class DesktopEntryIcons : public IAppIconLookup {
public:
    // Folders searched in order (the user's first); the first entry naming a program wins.
    explicit DesktopEntryIcons(std::vector<std::string> folders);

    std::string IconOf(const std::string& executablePath) override;

private:
    void Load();

    std::vector<std::string> m_folders;
    bool m_loaded = false;
    std::map<std::string, std::string> m_byPath;  // full executable path -> icon
    std::map<std::string, std::string> m_byName;  // bare program name -> icon
};

// The application folders of the desktop: $XDG_DATA_HOME (default ~/.local/share), then each
// of $XDG_DATA_DIRS (default /usr/local/share:/usr/share), each followed by "/applications".
std::vector<std::string> DesktopEntryFolders();

}  // namespace syspage
