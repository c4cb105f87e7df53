#include "ui/shell/COrvexTabletApp.h"

#include <QApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

#include "app/CLogFile.h"
#include "cli/CommandLineRun.h"
#include "cli/LinkedDevices.h"
#include "app/CmdMsgHub.h"
#include "app/SingleInstance.h"
#include "app/SysUtils.h"
#include "driver/DriverLink.h"
#include "driver/DriverProtocol.h"
#include "i18n/LanguageTable.h"
#include "platform/IEndpoints.h"
#include "platform/System.h"
#include "platform/qt/QtMainLoop.h"
#include "ui/controls/UiText.h"
#include "platform/qt/QtPressureSource.h"
#include "pressure/ZPressureInput.h"
#include "platform/qt/GlobalHotKeys.h"
#include "system/AppListBuilder.h"
#include "system/SysSettingRules.h"
#include "settings/AppConfig.h"
#include "settings/AppSettings.h"
#include "settings/DataFolder.h"
#include "settings/DeviceCaps.h"
#include "settings/DeviceDisplayName.h"
#include "settings/DeviceLayout.h"
#include "settings/EmbeddedResources.h"
#include "settings/DataPackStatus.h"
#include "settings/ResourcePack.h"
#include "settings/ZSettingsDocument.h"
#include "settings/ZSettingsDriverBridge.h"
#include "settings/ZUndoOffer.h"
#include "ui/shell/StartupProbe.h"
#include "ui/controls/UiSkin.h"
#include "ui/shell/ZMainFrame2.h"
#include "companion/CompanionEndpoints.h"
#include "companion/ZUser.h"
#include "platform/Locale.h"
#include "update/ProgramVersion.h"
#include "update/RegionFilter.h"
#include "update/UpdateFetcher.h"
#include "update/ZUpdateCheck.h"
#include "update/InstallerDownload.h"

namespace {

// A termination request (log-out, kill) ends the program through the same path as the tray
// menu's exit, so the driver hears goodbye and every file is closed.
int g_signalPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
    const char byte = 1;
    (void)!::write(g_signalPipe[0], &byte, 1);
}

// Takes termination requests from here on; one that comes before the main loop runs waits in
// the pipe and is heard as soon as it does. False when there is no pipe (they then end the
// program at once, as by default).
bool CatchTerminationSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) {
        return false;
    }
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    return true;
}

// Shown windows are marked for the start-up benchmark and the process tests.
class ShowMarker : public QObject {
public:
    explicit ShowMarker(StartupProbe& probe) : m_probe(probe) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            m_probe.Mark("visible");
        }
        return false;
    }

private:
    StartupProbe& m_probe;
};

bool FromArchive(const char* type, int id, const std::string& entry,
                 std::vector<std::uint8_t>* bytes) {
    return ExtractFromResourceArchive(type, id, entry, bytes);
}

// The main window's view of the application profiles in the settings document.
class DocumentProfiles : public IProfileStore {
public:
    explicit DocumentProfiles(ZSettingsDocument& document) : m_document(document) {}
    std::vector<std::string> ListProfiles(const std::string& devType) override {
        return m_document.ListProfiles(devType);
    }
    int AddProfile(const std::string& devType, const std::string& appPath) override {
        const int existing = m_document.FindProfile(devType, appPath);
        return existing >= 0 ? existing : m_document.AddProfile(devType, appPath);
    }
    int RemoveProfile(const std::string& devType, const std::string& appPath) override {
        return m_document.RemoveProfile(devType, appPath);
    }
    bool EnsureDeviceDefaults(const std::string& devType) override {
        return m_document.EnsureDeviceDefaults(devType);
    }

private:
    ZSettingsDocument& m_document;
};

std::uint32_t CurrentMaxP() {
    return static_cast<std::uint32_t>(std::max(CurDevInfo().maxP, 0));
}

// The running copy's side of the command line: the document and the device model the pages
// use, so an open window follows what a request changed.
class AppCliContext : public ICliContext {
public:
    ZSettingsDocument& Document() override { return ZSettingsDocument::Instance(); }
    std::string CurrentDeviceType() override { return CurDevInfo().sDevType; }
    void ConfigReplaced() override { PostCmdMsg("DevConfigChanged"); }
    bool Devices(std::vector<CliDevice>* devices, std::string* error) override {
        return LinkedDevices(GetCurrentLanguage(), devices, error);
    }
};

const char* ShellResultText(platform::ShellResult result) {
    switch (result) {
        case platform::ShellResult::Started:
            return "started";
        case platform::ShellResult::Declined:
            return "declined";
        case platform::ShellResult::NotFound:
            return "pkexec or the program not found";
        case platform::ShellResult::Failed:
            break;
    }
    return "it failed or ended before it held the instance lock";
}

}  // namespace

struct COrvexTabletApp::Impl {
    QApplication& qt;
    platform::System& system;
    platform::IEndpoints& endpoints;
    platform::QtMainLoop loop;
    SingleInstance instance;
    StartupProbe probe;

    Impl(QApplication& app, platform::System& sys, platform::IEndpoints& ends)
        : qt(app), system(sys), endpoints(ends), instance(*sys.mutexes) {}

    void HandOverToFirstCopy();
    void RunAsAdmin(const Json::Value& payload, ZMainFrame2& window);
};

COrvexTabletApp::COrvexTabletApp(QApplication& qt, platform::System& system,
                                 platform::IEndpoints& endpoints)
    : m_impl(std::make_unique<Impl>(qt, system, endpoints)) {}

COrvexTabletApp::~COrvexTabletApp() = default;

void COrvexTabletApp::Impl::HandOverToFirstCopy() {
    const AppConfig& config = AppConfig::Instance();
    const platform::EndpointHandle first =
        endpoints.Find(config.GetWndMark(), config.GetWndMarkValue());
    if (first != 0) {
        platform::EndpointMessage show;
        show.message = ZMainFrame2::kShowRequest;
        endpoints.Post(first, show);
    }
}

void COrvexTabletApp::Impl::RunAsAdmin(const Json::Value& payload, ZMainFrame2& window) {
    if (system.processes->IsAdministrator()) {
        return;
    }
    // Where nothing can be started elevated the request is answered as a declined prompt,
    // without letting go of the instance lock even for a moment; the driver is not asked to
    // restart either, since no elevated copy follows.
    if (!system.processes->CanElevate()) {
        AppLog().Write(
            "RunAsAdmin: declined: the program runs without administrator rights on this "
            "system; this copy keeps running");
        return;
    }
    if (payload.isInt() && payload.asInt() == 1) {
        DriverSendCmd(CMD_DRV_AdminRestart);
    }
    const std::string instanceName = AppConfig::Instance().GetProjectName() + "@Instance";
    instance.Release();
    platform::ShellRequest request;
    request.file = system.folders->ExecutablePath();
    request.parameters = kRelaunchArgument;
    request.elevate = true;
    // The new copy is running once it holds the instance lock in this copy's IPC folder; until
    // then this copy stays, so the user is never left without the program.
    request.started = [this, instanceName] { return system.mutexes->Exists(instanceName); };
    const platform::ShellResult result = system.processes->ShellStart(request);
    if (result == platform::ShellResult::Started) {
        AppLog().Write("RunAsAdmin: the elevated copy runs; this copy ends");
        if (window.TrayIcon() != nullptr) {
            window.TrayIcon()->hide();
        }
        std::_Exit(0);
    }
    AppLog().Write(std::string("RunAsAdmin: the elevated copy did not start (") +
                   ShellResultText(result) + "); this copy keeps running");
    instance.Acquire(instanceName);
}

std::future<void> COrvexTabletApp::PreloadTables(platform::System& system, std::launch policy) {
    const std::string programFolder = system.folders->ProgramFolder();
    const std::string pack = ResourcePackPath(programFolder);
    // The sources (with the locale from the environment) are taken here, on the caller's thread.
    LanguageSources sources = ProgramLanguageSources(
        programFolder,
        [pack](const std::string& entry, std::vector<std::uint8_t>* bytes) {
            return ExtractFromPack(pack, entry, bytes);
        },
        [](const std::string&, std::vector<std::uint8_t>* bytes) {
            return LoadResourceArchive(kResourceJson, kResourceLangTableId, bytes);
        });
    return std::async(policy, [programFolder, sources = std::move(sources)] {
        LoadLanguageTable(sources);
        LoadDeviceTables(programFolder);
    });
}

std::optional<int> COrvexTabletApp::RunCommandLine(int argc, char** argv,
                                                   platform::System& system,
                                                   platform::IEndpoints& endpoints) {
    platform::IKnownFolders& folders = *system.folders;
    AppConfig::Instance().SetSources(ProgramAppConfigSources(
        folders, [](const std::string& entry, std::vector<std::uint8_t>* bytes) {
            return FromArchive(kResourceZipCfg, kResourceZipCfgId, entry, bytes);
        }));
    AppConfig::Instance().LoadAppConfig();
    const AppConfig& brand = AppConfig::Instance();
    CommandLineSetup setup;
    setup.program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "TabletSettings";
    setup.programFolder = folders.ProgramFolder();
    setup.dataFolder = ComputeDataFolder(folders, brand.GetBrandName());
    std::error_code ec;
    setup.workingFolder = std::filesystem::current_path(ec).string();
    setup.brandName = brand.GetBrandName();
    setup.wndMark = brand.GetWndMark();
    setup.wndMarkValue = brand.GetWndMarkValue();
    setup.version = update::kProgramVersion;
    AppSettings::Instance().SetFilePath(setup.dataFolder + "/Setting.json");
    AppSettings::Instance().LoadSettings();
    setup.language = AppSettings::Instance().GetLanguage();
    setup.showRequest = ZMainFrame2::kShowRequest;
    const std::vector<std::string> args(argv + 1, argv + argc);
    return ::RunCommandLine(args, setup, endpoints, std::cout, std::cerr);
}

int COrvexTabletApp::Run() {
    Impl& d = *m_impl;
    platform::IKnownFolders& folders = *d.system.folders;
    const std::string programFolder = folders.ProgramFolder();

    // 2. Brand and colours from the configuration archive; the skin pictures.
    AppConfig::Instance().SetSources(ProgramAppConfigSources(
        folders, [](const std::string& entry, std::vector<std::uint8_t>* bytes) {
            return FromArchive(kResourceZipCfg, kResourceZipCfgId, entry, bytes);
        }));
    AppConfig::Instance().LoadAppConfig();
    AppConfig::Instance().LoadColors();
    UiSkin::SetSource([](const std::string& entry, std::vector<std::uint8_t>* bytes) {
        return FromArchive(kResourceZipSkin, kResourceZipSkinId, entry, bytes);
    });

    d.probe.Mark("config");
    // 3. One copy only; a second one shows the first and ends.
    const std::string instanceName = AppConfig::Instance().GetProjectName() + "@Instance";
    if (!d.instance.Acquire(instanceName)) {
        d.HandOverToFirstCopy();
        return 0;
    }

    // From here on this is the program's one copy: a termination request during the rest of
    // the start still says goodbye to the driver.
    const bool catchingSignals = CatchTerminationSignals();
    d.probe.Mark("instance");
    // 5. Application settings and the language.
    const std::string dataFolder =
        ComputeDataFolder(folders, AppConfig::Instance().GetBrandName());
    AppSettings::Instance().SetFilePath(dataFolder + "/Setting.json");
    AppSettings::Instance().LoadSettings();
    // 5 and 7. The language table and the device tables, read on a worker since start-up.
    if (!m_tables.valid()) {
        m_tables = PreloadTables(d.system, std::launch::deferred);
    }
    m_tables.get();
    SetCurrentLanguage(AppSettings::Instance().GetLanguage());
    UiText::ApplyLayoutDirection();

    d.probe.Mark("tables");
    // 7 (cont.) The settings document, wired to the driver link (not started yet).
    // The live pen pressure of the pressure test, from the tablet events of the program's windows.
    platform::QtPressureSource pressureSource;
    ZPressureInput tablet(pressureSource, CurrentMaxP);
    ZSettingsDriverBridge bridge(
        SettingsDriverConfig{programFolder, dataFolder, AppConfig::Instance().GetBrandName(),
                             AppConfig::Instance().GetCustomerCode()},
        SettingsDriverServices{d.loop, d.endpoints, *d.system.processes, tablet});
    DocumentProfiles profiles(bridge.Document());
    // Whatever replaces the settings (the window, the command line) is offered for undoing.
    ZUndoOffer undoOffer(bridge.Document(), d.loop);

    d.probe.Mark("document");
    // 9. The log, with the version this copy runs.
    AppLog().Open(AppLog().NewLogPath(dataFolder + "/Log"));
    AppLog().Write(std::string("版本号:") + update::kProgramVersion);
    if (const DataPackProblem& pack = CurrentDataPackProblem(); !pack.Empty()) {
        AppLog().Write(pack.LogLine());
    }

    d.probe.Mark("log");
    // 10. The companion server link, which also runs the update checks on its worker.
    const AppConfig& brand = AppConfig::Instance();
    std::unique_ptr<update::UpdateFetcher> fetcher = update::UpdateFetcher::MakeDefault();
    const std::string installerFolder = update::InstallerFolder(folders.Temp(), programFolder);
    update::ZUpdateCheck updateCheck(
        update::UpdateCheckSettings{brand.GetUpdateDescUrl(), update::kProgramVersion,
                                    folders.ExecutablePath(),
                                    update::RegionCodeFromLocaleName(platform::UserLocaleName()),
                                    installerFolder},
        *fetcher, AppLog());
    CompanionEndpoints companionTransport(d.endpoints);
    ZUser user(ZUserSettings{brand.GetBrandName(), brand.GetAdUrl(), brand.GetServerUrl(),
                             dataFolder, programFolder},
               companionTransport, *d.system.processes, *d.system.mutexes, AppLog(),
               [&updateCheck](const Json::Value& command) { updateCheck.Run(command); });
    user.EnsureServerRunning();
    AppSettings::Instance().SetCompanionNotify([&user](const std::string& setting, bool on) {
        user.EnsureServerRunning();
        if (setting == "RecvAdviseMsg") {
            user.SetAdviceMessages(on);
        } else if (setting == "EnableFeedback") {
            user.EnableFeedback(on);
        }
    });

    d.probe.Mark("companion");
    // 11. The main window; it starts the driver link.
    std::unique_ptr<ZMainFrame2> window;
    MainFrameServices services{.loop = d.loop, .endpoints = d.endpoints, .profiles = profiles};
    services.devicePicture = [programFolder](const std::string& type) {
        return DevicePicturePath(programFolder, type);
    };
    services.deviceDisplayName = [](const ZDevInfo& info) {
        return DeviceDisplayName({info.sDevType, info.sProductName, info.sProductName_Abroad},
                                 GetCurrentLanguage());
    };
    services.silentUpdateCheck = [&user] { user.QueueUpdateCheck(0, update::ZUpdateCheck::kSilent); };
    services.ensureCompanion = [&user](platform::EndpointHandle handle) {
        user.EnsureServerRunning();
        user.SendClientWindow(handle);
    };
    services.companionMessage = [&user](std::uint64_t dwData, const std::string& bytes) {
        return user.OnServerMessage(dwData, bytes);
    };
    AppCliContext cliContext;
    services.commandLineRequest = [&d, &cliContext](const std::string& bytes) {
        AnswerCliRequest(bytes, cliContext, update::kProgramVersion, d.endpoints);
    };
    services.adPictures = [&user] {
        std::vector<std::pair<std::string, std::string>> pictures;
        for (const AdPicture& picture : user.AdList()) {
            pictures.emplace_back(picture.imgSavePath, picture.url);
        }
        return pictures;
    };
    services.openAddress = [&d](const std::string& address) {
        if (!OpenWebAddress(*d.system.processes, address)) {
            AppLog().Write("cannot open " + address + " as a web address");
        }
    };
    services.runAsAdmin = [&d, &window](const Json::Value& payload) {
        d.RunAsAdmin(payload, *window);
    };
    const std::unique_ptr<platform::IGlobalHotKey> hotKey = platform::MakeGlobalHotKey(
        QGuiApplication::platformName(), [](const std::string& line) { AppLog().Write(line); });
    SysPageServices& system = services.system;
    system.autostart = d.system.autostart.get();
    system.executablePath = folders.ExecutablePath();
    system.withoutAdminRights =
        !d.system.processes->IsAdministrator() && !d.system.processes->CanElevate();
    system.hotKey = hotKey.get();
    ZSettingsDocument& document = bridge.Document();
    // The document says why an operation failed; a file that is no settings document is
    // named in the user's language, the rest is the system's wording.
    const auto reasonOf = [&document] {
        if (document.LastFailure() == ZSettingsDocument::Failure::NotADocument) {
            const std::string text = document.LastFailureText();
            const std::size_t colon = text.find(": ");
            return Translate("文件内容无法识别") +
                   (colon != std::string::npos ? " (" + text.substr(colon + 2) + ")" : "");
        }
        return document.LastFailureText();
    };
    system.exportSettings = [&document, reasonOf](const std::string& path, std::string* reason) {
        if (document.ExportSettingsDocument(path)) {
            return true;
        }
        *reason = reasonOf();
        return false;
    };
    system.listBackups = [&document] {
        std::vector<SysPageServices::Backup> backups;
        for (const SettingsBackups::Entry& entry : document.ListBackups()) {
            backups.push_back({entry.path, static_cast<std::int64_t>(entry.time), entry.size});
        }
        return backups;
    };
    system.restoreBackup = [&document, reasonOf](const std::string& path, std::string* reason) {
        if (document.RestoreBackup(path)) {
            return true;
        }
        *reason = reasonOf();
        return false;
    };
    system.importSettings = [&document, reasonOf](const std::string& path, std::string* reason) {
        if (document.ImportSettingsDocument(path)) {
            return true;
        }
        *reason = reasonOf();
        return false;
    };
    system.resetSettings = [&document, reasonOf](std::string* reason) {
        if (document.ResetSettingsDocument()) {
            return true;
        }
        *reason = reasonOf();
        return false;
    };
    system.queueDiagnose = [&user] { user.QueueDiagnose(); };
    system.checkUpdate = [&user](std::int64_t sender) { user.QueueUpdateCheck(sender, ""); };
    system.openUrl = [&d](const std::string& url) {
        if (!OpenWebAddress(*d.system.processes, url)) {
            AppLog().Write("cannot open " + url + " as a web address");
        }
    };
    system.startProgram = [&d](const std::string& path, const std::string& argument) {
        int error = 0;
        if (!FileExists(path) || !d.system.processes->Start(path, {argument}, &error)) {
            AppLog().Write("SysSetting: cannot start " + path + " (" + NumberToText(error) + ")");
        }
    };
    update::CurlInstallerTransfer installerTransfer;
    services.installerTransfer = &installerTransfer;
    services.installerFolder = installerFolder;
    services.openFile = [&d](const std::string& path) {
        platform::ShellRequest request;
        request.file = path;
        if (!ShellStart(*d.system.processes, request)) {
            AppLog().Write("Update: the desktop did not open " + path);
        }
    };
    services.runningApps = [programFolder, &folders] {
        // Icons come from the desktop's application entries, read afresh for each list.
        syspage::DesktopIconLookup icons(folders.SharedDataFolders());
        AppConfig& config = AppConfig::Instance();
        const auto entries = syspage::BuildAppList(
            syspage::RunningExecutables({"/proc", programFolder, ::getuid()}), icons,
            [&config](const std::string& name) { return config.IsSpecialApp(name); },
            config.GetUnknownAppIcon());
        std::vector<std::pair<std::string, std::string>> apps;
        for (const syspage::AppListEntry& entry : entries) {
            apps.emplace_back(entry.path, entry.icon);
        }
        return apps;
    };
    system.programFolder = programFolder;
    system.version = update::kProgramVersion;
    // TABLET_TRAY=1 or 0 overrides what the desktop reports (headless runs and tests).
    const char* trayOverride = std::getenv("TABLET_TRAY");
    services.trayAvailable = trayOverride != nullptr ? std::string(trayOverride) == "1"
                                                     : QSystemTrayIcon::isSystemTrayAvailable();
    const bool trayAvailable = services.trayAvailable;
    services.showAtStart = m_showAtStart;
    services.undoReplace = [&undoOffer] { undoOffer.Undo(); };
    window = std::make_unique<ZMainFrame2>(std::move(services));
    window->Create();
    d.probe.Mark("window");
    // The window tells the companion server whether the user takes its messages, once the
    // loop runs (two messages the tray does not wait for).
    QTimer::singleShot(0, window.get(), [&user] {
        user.SetAdviceMessages(AppSettings::Instance().GetRecvAdviseMsg());
        user.EnableFeedback(AppSettings::Instance().GetEnableFeedback());
    });
    ShowMarker showMarker(d.probe);
    window->installEventFilter(&showMarker);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        window->move(screen->availableGeometry().center() - window->rect().center());
    }
    QObject::connect(window.get(), &ZMainFrame2::Finished, &d.qt, &QApplication::quit);
    if (!trayAvailable || m_showAtStart) {
        window->show();
    }
    std::unique_ptr<QSocketNotifier> terminate;
    if (catchingSignals) {
        terminate = std::make_unique<QSocketNotifier>(g_signalPipe[1], QSocketNotifier::Read);
        QObject::connect(terminate.get(), &QSocketNotifier::activated, window.get(), [&window] {
            char byte = 0;
            (void)!::read(g_signalPipe[1], &byte, 1);
            window->Exit();
        });
    }
    d.probe.Mark("tray");
    // The start-up benchmark ends the run at "tray" (TABLET_STARTUP_PROBE_EXIT=tray) or once the
    // window has been shown and painted (any other value), showing it if it starts hidden.
    const char* probeExit = std::getenv("TABLET_STARTUP_PROBE_EXIT");
    if (d.probe.Enabled() && probeExit != nullptr) {
        // exit(), not quit(): quit() asks the windows first, and with a tray the window
        // declines and only hides.
        const auto end = [] { QTimer::singleShot(0, [] { QCoreApplication::exit(0); }); };
        if (std::string(probeExit) == "tray") {
            end();
        } else {
            d.probe.MarkWhenShown(window.get(), end);
            if (!window->isVisible()) {
                QTimer::singleShot(0, window.get(), [&window] { window->ShowWindow(); });
            }
        }
    }
    d.qt.exec();

    // 12-13. Teardown.
    window->removeEventFilter(&showMarker);
    terminate.reset();
    window.reset();
    AppSettings::Instance().SetCompanionNotify({});
    d.instance.Release();
    TerminateByName(*d.system.processes, "DisplaySettings");
    return 0;
}
