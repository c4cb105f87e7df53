// libFuzzer target of the backup folder: the input's first line sets the clock, each further
// line names an entry of the folder (files of an old copy, links to a file outside, folders, in
// turn). Saves and a restore then keep copies and prune the folder: what is pruned is only old
// copies, never a link, a folder or anything outside, and the copy just made stays.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "settings/SettingsBackups.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const std::string root = fuzz::ScratchFolder() + "/data";
    const std::string backups = root + "/Backup";
    const std::string outside = fuzz::ScratchFolder() + "/outside.dt";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(backups, ec);
    WriteWholeFile(root + "/EKeySetting.dt", "current");
    WriteWholeFile(outside, "outside");

    std::istringstream lines(fuzz::Text(data, size));
    std::string line;
    std::getline(lines, line);
    std::uint64_t seed = 1765584000;
    for (const char c : line.substr(0, 12)) seed = seed * 7 + static_cast<std::uint64_t>(c & 0x3f);
    std::time_t now = static_cast<std::time_t>(1600000000 + seed % 600000000);  // 2020 to 2039

    std::vector<std::string> links;
    std::vector<std::string> folders;
    int made = 0;
    while (std::getline(lines, line) && made < 48) {
        if (line.empty() || line.size() > 200 || line == "." || line == ".." ||
            line.find('/') != std::string::npos || line.find('\0') != std::string::npos) {
            continue;
        }
        const std::string path = backups + "/" + line;
        if (fs::symlink_status(path, ec).type() != fs::file_type::not_found) continue;
        switch (made++ % 4) {
            case 2:
                fs::create_symlink(outside, path, ec);
                links.push_back(path);
                break;
            case 3:
                fs::create_directory(path, ec);
                folders.push_back(path);
                break;
            default:
                WriteWholeFile(path, "old");
                break;
        }
    }

    SettingsBackups keeper(
        root + "/EKeySetting.dt", [&now] { return now; }, [](const std::string&) {});
    keeper.KeepBeforeSave();
    now += 30;
    keeper.KeepBeforeSave();
    now += 90;
    keeper.KeepBeforeSave();
    const bool kept = keeper.KeepNow();

    if (!kept) std::abort();
    const std::vector<SettingsBackups::Entry> entries = keeper.List();
    bool current = false;
    for (const SettingsBackups::Entry& entry : entries) current = current || entry.size == 7;
    if (entries.size() > SettingsBackups::kKept || !current) std::abort();
    for (const std::string& link : links) {
        if (!fs::is_symlink(fs::symlink_status(link, ec))) std::abort();
    }
    for (const std::string& folder : folders) {
        if (!fs::is_directory(fs::symlink_status(folder, ec))) std::abort();
    }
    std::string text;
    if (!ReadWholeFile(outside, &text) || text != "outside") std::abort();
    return 0;
}
