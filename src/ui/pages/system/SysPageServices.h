// What the system settings page needs from the rest of the program, handed in so that the
// page is built and tested with fakes.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {
class IAutostart;
class IGlobalHotKey;
class IInputHook;
}  // namespace platform

namespace syspage {
class ShowHotKey;
}  // namespace syspage

struct SysPageServices {
    platform::IAutostart* autostart = nullptr;
    std::string executablePath;  // what the autostart entry starts
    // No administrator rights now and no way to get them here: the page says so where other
    // systems offer the relaunch.
    bool withoutAdminRights = false;
    // The system's global keys; the main window registers its show key there at start.
    platform::IGlobalHotKey* hotKey = nullptr;
    // That show key, which the page shows and changes (set by the main window).
    syspage::ShowHotKey* showHotKey = nullptr;
    platform::IInputHook* keyHook = nullptr;  // keys of the hot key field while it has the focus

    // Backup, restore and reset of the settings document; on failure *reason is the system's
    // text for what went wrong.
    std::function<bool(const std::string& path, std::string* reason)> exportSettings;
    std::function<bool(const std::string& path, std::string* reason)> importSettings;
    std::function<bool(std::string* reason)> resetSettings;
    // The copies kept before each save, newest first, and the restore of one of them.
    struct Backup {
        std::string path;
        std::int64_t time = 0;  // seconds since the epoch
        std::uint64_t size = 0;
    };
    std::function<std::vector<Backup>()> listBackups;
    std::function<bool(const std::string& path, std::string* reason)> restoreBackup;

    std::function<void()> queueDiagnose;
    std::function<void(std::int64_t senderId)> checkUpdate;
    // Opens an address with the desktop's opener.
    std::function<void(const std::string& url)> openUrl;
    // Starts a program of the program folder with one argument, without a shell.
    std::function<void(const std::string& path, const std::string& argument)> startProgram;
    std::string programFolder;
    std::string version;

    // The file dialogs and message boxes; the real ones when not given.
    std::function<QString(bool save)> chooseBackupFile;
    std::function<void(const QString& text)> showMessage;
};
