// What the main window needs from the rest of the program, handed in at creation so that the
// window is built and tested with fakes.
#pragma once

#include <json/value.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "driver/ZDevInfo.h"
#include "platform/IEndpoints.h"
#include "platform/IMainLoop.h"
#include "ui/pages/system/SysPageServices.h"

class QWidget;

namespace update {
class IInstallerTransfer;
}

// The application profiles of a device type, as the settings document keeps them.
class IProfileStore {
public:
    virtual ~IProfileStore() = default;
    // Application paths of the profiles, in order (the default profile is not listed).
    virtual std::vector<std::string> ListProfiles(const std::string& devType) = 0;
    // The profile of the path, added when missing; its index, or -1 on failure.
    virtual int AddProfile(const std::string& devType, const std::string& appPath) = 0;
    // The index the removed profile had, or -1 when none matched.
    virtual int RemoveProfile(const std::string& devType, const std::string& appPath) = 0;
    // True when the document holds (or could take from the factory copy) the type's section.
    virtual bool EnsureDeviceDefaults(const std::string& devType) = 0;
};

struct MainFrameServices {
    platform::IMainLoop& loop;
    platform::IEndpoints& endpoints;
    IProfileStore& profiles;

    // The name a device is shown under; its product name when not given.
    std::function<std::string(const ZDevInfo&)> deviceDisplayName{};
    // The picture file of a device or pen type; empty when there is none.
    std::function<std::string(const std::string& type)> devicePicture{};
    // "RunAsAdmin" with its payload (null, or 1 from the system page).
    std::function<void(const Json::Value&)> runAsAdmin{};
    // Timer A: the silent update check, once a minute after start-up.
    std::function<void()> silentUpdateCheck{};
    // Timer C: the companion server runs and knows this window.
    std::function<void(platform::EndpointHandle window)> ensureCompanion{};
    // A copy-data message of the companion server; true when it brought a new
    // advertisement list.
    std::function<bool(std::uint64_t dwData, const std::string& bytes)> companionMessage{};
    // A command-line request of another copy (its message bytes).
    std::function<void(const std::string& bytes)> commandLineRequest{};
    // Where no system tray exists the window is shown at start, so that it stays reachable,
    // and closing it ends the program.
    bool trayAvailable = true;
    // Started with --show: the window is shown at start even with a tray.
    bool showAtStart = false;
    // The system settings page.
    SysPageServices system{};
    // The update dialog: the installer's transfer, where installers land, and the desktop's
    // opener that installs one. Without a transfer no dialog is offered.
    update::IInstallerTransfer* installerTransfer = nullptr;
    std::string installerFolder{};
    std::function<void(const std::string& path)> openFile{};
    // The application list: the programs offered (path and icon).
    std::function<std::vector<std::pair<std::string, std::string>>()> runningApps{};
    // The file dialog for programs that are not running (tests stand in for it).
    std::function<QString(QWidget* parent)> browseProgram{};
    // The advertisement pictures the companion server downloaded: (file, link) pairs.
    std::function<std::vector<std::pair<std::string, std::string>>()> adPictures{};
    // Opens a web address with the desktop's handler.
    std::function<void(const std::string& address)> openAddress{};
    // Brings back the settings a replacement took away, while the core offers it.
    std::function<void()> undoReplace{};
};
