// Dated copies of the settings file, kept in the data folder's "Backup" folder before the file
// is replaced: at most one a minute, the newest twenty, so a user can always go back.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

class SettingsBackups {
public:
    static constexpr std::size_t kKept = 20;
    static constexpr std::int64_t kSpacingSeconds = 60;

    struct Entry {
        std::string path;
        std::time_t time = 0;  // when it was kept, from its name (local time)
        std::uint64_t size = 0;
    };

    using Clock = std::function<std::time_t()>;
    using Log = std::function<void(const std::string&)>;

    // `file`: the settings file ("<data>/EKeySetting.dt"); its copies go to "<data>/Backup" as
    // "EKeySetting-YYYYMMDD-HHMMSS.dt" (local time).
    SettingsBackups(std::string file, Clock clock, Log log);

    // Before a save: keeps the file as it is now, unless a copy was kept less than a minute ago
    // or there is no file yet.
    void KeepBeforeSave();
    // Keeps the file as it is now whatever the spacing (before a restore). False when it
    // cannot be copied.
    bool KeepNow();
    // The copy the last successful keep made; empty before the first.
    const std::string& LastKept() const { return m_lastKept; }

    // The kept copies, newest first. Files of other names in the folder are not listed.
    std::vector<Entry> List() const;
    std::string Folder() const { return m_folder; }

    // The copy's time from a file name of this kind; false for any other name.
    static bool TimeFromName(const std::string& name, const std::string& stem, std::time_t* time);

private:
    bool Keep();
    void Prune(const std::string& keep);

    std::string m_file;
    std::string m_folder;
    std::string m_stem;       // "EKeySetting"
    std::string m_extension;  // ".dt"
    Clock m_clock;
    Log m_log;
    // The newest copy's time once the folder was read; saves need not read it every time.
    bool m_scanned = false;
    std::time_t m_last = 0;
    std::string m_lastKept;
};
