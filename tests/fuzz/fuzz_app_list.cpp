// libFuzzer target of the application list's walk of the process folder: each input line
// "<entry name>\t<target of its exe link>" becomes a process folder of a fake /proc (the first
// line names the program's own folder instead); the running programs read from it are then
// turned into list entries.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "system/AppListBuilder.h"

namespace {

// Icons for every third program, none for the rest.
struct SomeIcons : syspage::IAppIconLookup {
    std::string IconOf(const std::string& executablePath) override {
        return executablePath.size() % 3 == 0 ? "icon" : "";
    }
};

bool Abnormal(const std::string& name) {
    return name.empty() || name.size() > 64 || name == "." || name == ".." ||
           name.find('/') != std::string::npos || name.find('\0') != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const std::string root = fuzz::ScratchFolder() + "/proc";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directory(root, ec);

    std::istringstream lines(fuzz::Text(data, size));
    std::string own;
    std::getline(lines, own);
    std::string line;
    std::set<std::string> targets;
    int made = 0;
    while (std::getline(lines, line) && made < 32) {
        const std::size_t tab = line.find('\t');
        const std::string name = line.substr(0, tab);
        if (Abnormal(name)) continue;
        const std::string folder = root + "/" + name;
        if (!fs::create_directory(folder, ec)) continue;
        ++made;
        if (tab == std::string::npos) continue;  // a kernel thread: no executable
        const std::string target = line.substr(tab + 1);
        if (target.empty() || target.size() > 4000 || target.find('\0') != std::string::npos) {
            continue;
        }
        if (::symlink(target.c_str(), (folder + "/exe").c_str()) == 0) targets.insert(target);
    }

    syspage::AppListSources sources;
    sources.procRoot = root;
    sources.ownFolder = own;
    sources.user = ::getuid();
    const std::vector<std::string> paths = syspage::RunningExecutables(sources);
    // Sorted and each once; absolute paths that some process runs, neither gone nor the
    // program's own.
    if (!std::is_sorted(paths.begin(), paths.end()) ||
        std::adjacent_find(paths.begin(), paths.end()) != paths.end()) {
        std::abort();
    }
    std::string ownFolder = own;
    while (!ownFolder.empty() && ownFolder.back() == '/') ownFolder.pop_back();
    for (const std::string& path : paths) {
        if (targets.count(path) == 0 || path[0] != '/' ||
            (!ownFolder.empty() && path.rfind(ownFolder + "/", 0) == 0)) {
            std::abort();
        }
    }
    SomeIcons icons;
    const auto entries = syspage::BuildAppList(
        paths, icons, [](const std::string& name) { return !name.empty() && name.size() % 2 == 0; },
        "special");
    for (const syspage::AppListEntry& entry : entries) {
        if (entry.icon.empty()) std::abort();
    }
    return 0;
}
