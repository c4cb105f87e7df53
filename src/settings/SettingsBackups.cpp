/*
 * Keeps timestamped copies of one settings file in a "Backup" folder beside it and trims them.
 * Keep copies the file under a name holding the local time, then Prune deletes the oldest copies
 * beyond kKept. List finds copies by turning their names back into times. KeepBeforeSave caches
 * the newest time in m_last, so only the first save reads the folder.
 */
#include "settings/SettingsBackups.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/SysUtils.h"

namespace {

// Reads exactly count decimal digits starting at from. For example, "ab0712" from 2 with count 2
// gives 7. A non-digit or too short a text gives false and leaves *value untouched.
bool Digits(const std::string& text, std::size_t from, std::size_t count, int* value) {
    if (from + count > text.size()) {
        return false;
    }
    int v = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        v = v * 10 + (text[i] - '0');
    }
    *value = v;
    return true;
}

}  // namespace

SettingsBackups::SettingsBackups(std::string file, Clock clock, Log log)
    : m_file(std::move(file)), m_clock(std::move(clock)), m_log(std::move(log)) {
    const std::filesystem::path path(m_file);
    // For example, "a/s.dt" gives folder "a/Backup", stem "s" and extension ".dt".
    m_folder = (path.parent_path() / "Backup").string();
    m_stem = path.stem().string();
    m_extension = path.extension().string();
}

bool SettingsBackups::TimeFromName(const std::string& name, const std::string& stem,
                                   std::time_t* time) {
    // <stem>-YYYYMMDD-HHMMSS[-N].<ext>
    const std::size_t at = stem.size();
    // For stem "s", the date digits sit at 2 to 9, a dash at 10 and the time digits at 11 to 16.
    // Index 17 must then exist and hold '.' or '-'. The extension itself is not compared here.
    if (name.compare(0, at, stem) != 0 || name.size() < at + 17 || name[at] != '-' ||
        name[at + 9] != '-') {
        return false;
    }
    std::tm t{};
    int year = 0;
    int month = 0;
    int day = 0;
    if (!Digits(name, at + 1, 4, &year) || !Digits(name, at + 5, 2, &month) ||
        !Digits(name, at + 7, 2, &day) || !Digits(name, at + 10, 2, &t.tm_hour) ||
        !Digits(name, at + 12, 2, &t.tm_min) || !Digits(name, at + 14, 2, &t.tm_sec)) {
        return false;
    }
    std::size_t rest = at + 16;
    // An optional "-N" suffix of one or more digits, as Keep adds for copies made in the same
    // second, is skipped.
    if (rest < name.size() && name[rest] == '-') {
        ++rest;
        const std::size_t begin = rest;
        while (rest < name.size() && name[rest] >= '0' && name[rest] <= '9') {
            ++rest;
        }
        if (rest == begin) {
            return false;
        }
    }
    if (rest >= name.size() || name[rest] != '.' || month < 1 || month > 12 || day < 1 ||
        day > 31 || t.tm_hour > 23 || t.tm_min > 59 || t.tm_sec > 60) {
        return false;
    }
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    // -1 lets mktime decide daylight saving from the local rules, since the name holds local time.
    // A -1 result from mktime counts as a bad name.
    t.tm_isdst = -1;
    *time = std::mktime(&t);
    return *time != static_cast<std::time_t>(-1);
}

std::vector<SettingsBackups::Entry> SettingsBackups::List() const {
    std::vector<Entry> entries;
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(m_folder, ec)) {
        const std::string name = item.path().filename().string();
        Entry entry;
        if (!name.ends_with(m_extension) || !TimeFromName(name, m_stem, &entry.time)) {
            continue;
        }
        struct stat info {};
        // lstat does not follow links, so a link or a folder named like a copy is left out.
        if (::lstat(item.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            continue;
        }
        entry.path = item.path().string();
        entry.size = static_cast<std::uint64_t>(info.st_size);
        entries.push_back(std::move(entry));
    }
    // Copies from the same second are ordered by path in reverse, so the order is always fixed.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.time != b.time ? a.time > b.time : a.path > b.path;
    });
    return entries;
}

void SettingsBackups::KeepBeforeSave() {
    const std::time_t now = m_clock();
    if (!m_scanned) {
        m_scanned = true;
        m_last = 0;
        // A copy dated in the future (the clock went back) does not hold up the next one.
        for (const Entry& entry : List()) {
            if (entry.time <= now) {
                m_last = std::max(m_last, entry.time);
            }
        }
    }
    // This skips only when the newest copy is less than kSpacingSeconds old. A copy kept 30 s ago
    // skips; one kept 60 s ago keeps. An m_last later than now also keeps.
    if (m_last != 0 && m_last <= now && now - m_last < kSpacingSeconds) {
        return;
    }
    // m_last moves only on success, so a failed copy is tried again at the next save.
    if (Keep()) {
        m_last = now;
    }
}

bool SettingsBackups::KeepNow() {
    if (!Keep()) {
        return false;
    }
    m_scanned = true;
    // Restarts the spacing from now, so a save within the next minute keeps no further copy.
    m_last = m_clock();
    return true;
}

bool SettingsBackups::Keep() {
    std::string bytes;
    if (!FileExists(m_file) || !ReadWholeFile(m_file, &bytes)) {
        return false;
    }
    if (!CreateFolders(m_folder)) {
        m_log("Backup folder cannot be made:" + m_folder);
        return false;
    }
    const std::time_t now = m_clock();
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[80];
    std::snprintf(stamp, sizeof(stamp), "-%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string path = m_folder + "/" + m_stem + stamp + m_extension;
    // Copies made in the same second get -2, -3 and so on.
    for (int n = 2; FileExists(path) && n < 1000; ++n) {
        path = m_folder + "/" + m_stem + stamp + "-" + std::to_string(n) + m_extension;
    }
    if (!WriteFileAtomic(path, bytes)) {
        m_log("Backup of EKeySetting.dt fail:" + path);
        return false;
    }
    m_lastKept = path;
    Prune(path);
    return true;
}

void SettingsBackups::Prune(const std::string& keep) {
    // Oldest first by the time in the name; the copy just made stays even when the clock went
    // back, and never more than kKept remain.
    std::vector<Entry> entries = List();
    std::size_t count = entries.size();
    // The reverse of List's order is oldest first. count falls only on a successful removal. A
    // copy that cannot be removed is logged and passed over, and the next newer one goes instead.
    // For example, 22 copies lose their two oldest.
    for (auto it = entries.rbegin(); it != entries.rend() && count > kKept; ++it) {
        if (it->path == keep) {
            continue;
        }
        std::error_code ec;
        if (std::filesystem::remove(it->path, ec)) {
            --count;
        } else {
            m_log("Old backup cannot be removed:" + it->path);
        }
    }
}
