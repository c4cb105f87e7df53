// The programs the application list offers: one entry per executable this user runs now,
// each with an icon, never the program's own folder.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "settings/AppIconFinder.h"

namespace syspage {

// Where a program's icon comes from, so the list can be built with fixtures in tests.
class IAppIconLookup {
public:
    virtual ~IAppIconLookup() = default;
    // The icon (theme name or file) of the executable's desktop entry; empty when none.
    virtual std::string IconOf(const std::string& executablePath) = 0;
};

// The icons of the desktop entries below the shared data folders (the user's first).
class DesktopIconLookup : public IAppIconLookup {
public:
    explicit DesktopIconLookup(std::vector<std::string> dataFolders)
        : m_finder(std::move(dataFolders)) {}
    std::string IconOf(const std::string& executablePath) override;

private:
    AppIconFinder m_finder;
};

struct AppListEntry {
    std::string path;  // the executable as the system names it (case kept)
    std::string icon;  // theme name or file; the unknown-program icon for special applications
};

struct AppListSources {
    std::string procRoot = "/proc";
    std::string ownFolder;  // the program folder: programs below it are never offered
    uid_t user = 0;         // only this user's processes are listed
};

// Executable paths of the user's running processes, sorted, each once. Kernel threads (no
// executable), processes whose executable was deleted or replaced, and processes that vanish
// while the list is read are left out.
std::vector<std::string> RunningExecutables(const AppListSources& sources);

// The entries for the paths: the desktop entry's icon, else (a program on the
// special-application list) the fallback icon; programs with neither are left out.
std::vector<AppListEntry> BuildAppList(const std::vector<std::string>& paths, IAppIconLookup& icons,
                                       const std::function<bool(const std::string&)>& isSpecial,
                                       const std::string& specialIcon);

// The name shown for a program: its file name without ".exe" or ".EXE".
std::string AppDisplayName(const std::string& path);

}  // namespace syspage
