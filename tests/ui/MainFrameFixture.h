// The main window on the offscreen platform, with the driver link over a recording fake
// transport and the hub and timers on a manual main loop: the fixture of the window's tests.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "driver/DriverFakes.h"
#include "driver/DriverLink.h"
#include "driver/DriverProtocol.h"
#include "i18n/LanguageTable.h"
#include "platform/IGlobalHotKey.h"
#include "platform/ManualMainLoop.h"
#include "settings/AppConfig.h"
#include "settings/DeviceCaps.h"
#include "settings/DeviceDisplayName.h"
#include "settings/JsonFile.h"
#include "support/TempDir.h"
#include "ui/shell/ZMainFrame2.h"
#include "update/InstallerDownload.h"

// This is the source tree's root, given at build time as TABLET_SOURCE_DIR. Every data file the
// fixture reads sits beneath it.
inline const std::string kSource = TABLET_SOURCE_DIR;

inline std::vector<std::uint8_t> FileBytes(const std::string& path) {
    // The vector starts empty, so a read that fills nothing gives an empty result. The config
    // source below takes an empty result as a missing entry.
    std::vector<std::uint8_t> bytes;
    ReadWholeFile(path, &bytes);
    return bytes;
}

// The description the driver sends for a shipped model, with the type changed when asked.
inline ZDevInfo ShippedDevice(const std::string& type, const std::string& renamedType = {}) {
    // The catalogue is read afresh on every call. The first model whose sDevType matches is used.
    Json::Value catalogue;
    ReadJsonFile(kSource + "/data/sim/catalogue.json", &catalogue);
    for (const Json::Value& device : catalogue) {
        if (device["sDevType"].asString() == type) {
            Json::Value copy = device;
            // A renamed copy also gets its own UUID, the new type plus "-UUID". For example,
            // "ORVEX_K12" gets "ORVEX_K12-UUID", so it is never taken for the original model.
            if (!renamedType.empty()) {
                copy["sDevType"] = renamedType;
                copy["UUID"] = renamedType + "-UUID";
            }
            return ParseDevInfo(copy);
        }
    }
    // When the model is missing, the test fails and a default ZDevInfo is returned, so the caller
    // still gets a value.
    ADD_FAILURE() << "no shipped model " << type;
    return {};
}

// The update dialog's transfer, set by the tests that download.
struct ForwardingTransfer : update::IInstallerTransfer {
    // This is null until a test that downloads sets it. Until then, every Fetch reports failure
    // with "no transfer".
    update::IInstallerTransfer* inner = nullptr;
    update::TransferResult Fetch(const std::string& url, int fd, const Progress& progress,
                                 const std::atomic<bool>& cancel) override {
        return inner != nullptr ? inner->Fetch(url, fd, progress, cancel)
                                : update::TransferResult{false, "no transfer"};
    }
};

// Endpoints whose window endpoint takes messages from the test, as from another process.
class WindowEndpoints : public FakeEndpoints {
public:
    // Every endpoint this class makes reports this same handle.
    static constexpr platform::EndpointHandle kWindow = 4001;

    std::unique_ptr<platform::IEndpoint> Create(const platform::EndpointProperties&,
                                                platform::IMainLoop&,
                                                platform::EndpointReceiver receiver) override {
        // Only the latest receiver is kept, so each Create replaces the one before.
        m_receiver = std::move(receiver);
        return std::make_unique<Endpoint>();
    }
    void Receive(const platform::EndpointMessage& message) {
        // Receive calls the window's receiver directly and at once. The ASSERT stops it when the
        // window never opened an endpoint.
        ASSERT_TRUE(m_receiver) << "the window opened no endpoint";
        m_receiver(message);
    }

private:
    struct Endpoint : platform::IEndpoint {
        platform::EndpointHandle Handle() const override { return kWindow; }
    };
    platform::EndpointReceiver m_receiver;
};

// The system's global keys, as registered.
struct RecordingHotKeys : platform::IGlobalHotKey {
    struct Registration {
        std::uint32_t modifiers = 0;
        std::uint32_t key = 0;
        std::function<void()> pressed;
    };
    // Registrations are keyed by name, so registering a name again replaces its keys and callback.
    std::map<std::string, Registration> registered;
    bool Register(const std::string& name, std::uint32_t modifiers, std::uint32_t key,
                  std::function<void()> pressed, std::string*) override {
        registered[name] = {modifiers, key, std::move(pressed)};
        // Registration always succeeds here, and the error text is never written.
        return true;
    }
    // Unregistering removes the name, so tests can check through `registered.count` that a key
    // went away.
    void Unregister(const std::string& name) override { registered.erase(name); }
};

// This is an in-memory profile store keyed by device type. Tests fill `apps` directly to stand for
// what is stored.
struct FakeProfiles : IProfileStore {
    std::map<std::string, std::vector<std::string>> apps;
    // operator[] creates an empty list for an unknown type, so an unknown type lists no profiles.
    std::vector<std::string> ListProfiles(const std::string& devType) override { return apps[devType]; }
    int AddProfile(const std::string& devType, const std::string& path) override {
        apps[devType].push_back(path);
        // It returns the new entry's index. Duplicates are appended as well, so adding the same
        // path twice gives two entries.
        return static_cast<int>(apps[devType].size()) - 1;
    }
    int RemoveProfile(const std::string& devType, const std::string& path) override {
        auto& list = apps[devType];
        // Only the first matching path is removed. The result is its former index, or -1 when the
        // path is absent.
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == path) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    bool EnsureDeviceDefaults(const std::string&) override { return true; }
};

// Members are built in the order they are declared and destroyed in reverse. So `dir`, the loop
// and the fakes exist before `config` and `link` use them, and `window`, declared last, goes
// first.
class MainFrameTest : public ::testing::Test {
protected:
    // trayAvailable: whether the desktop has a tray; showAtStart: started with --show;
    // showNow: the window is shown once made, as the program does without a tray.
    explicit MainFrameTest(bool trayAvailable = false, bool showAtStart = false,
                           bool showNow = true)
        : config(AppConfigSources{[](const std::string& entry, std::vector<std::uint8_t>* bytes) {
                                      *bytes = FileBytes(kSource + "/data/cfg/" + entry);
                                      // An entry counts as missing only when its file gave no
                                      // bytes.
                                      return !bytes->empty();
                                  },
                                  dir.Path(),
                                  dir.Path(),
                                  {},
                                  {dir / "share"}}),
          link(DriverLinkServices{loop, endpoints, processes, defaults, tablet},
               DriverLinkConfig{dir.Path(), dir.Path(), "Veltra", Json::Value()}) {
        config.Config().LoadAppConfig();
        config.Config().LoadColors();
        // The language file is read once, and the lambda holds its own copy, which it hands out on
        // every request.
        std::vector<std::uint8_t> lang = FileBytes(kSource + "/data/pack/Lang.json");
        LanguageTable::Instance().Load(LanguageSources{
            [lang](const std::string&, std::vector<std::uint8_t>* bytes) {
                *bytes = lang;
                return true;
            },
            {}, dir / "Lang.cfg", "en_US.UTF-8"});
        LanguageTable::Instance().SetCurrentLanguage("English");
        const char* program = std::getenv("TABLET_PROGRAM_DIR");
        caps.Table();  // installed empty; filled from the built pack when present
        // The capability table is filled only when TABLET_PROGRAM_DIR is set in the environment.
        // Otherwise it stays empty.
        if (program != nullptr) {
            LoadCapabilityTable(program);
        }
        // The fake driver is set on the endpoints before the link connects to it.
        endpoints.SetDriver(77);
        link.Device().ConnectDriver();

        // The loop, endpoints and profiles are handed to the window. The remaining fields are set
        // below.
        MainFrameServices services{.loop = loop, .endpoints = endpoints, .profiles = profiles};
        services.trayAvailable = trayAvailable;
        services.showAtStart = showAtStart;
        CreateFolders(dir / "installers");
        services.installerTransfer = &transfer;
        services.installerFolder = dir / "installers";
        // These callbacks read the fixture's fields each time they are called. A test can
        // therefore set `runningApps` or `browsed` at any point before the window asks for them.
        services.openFile = [this](const std::string& path) { installed.push_back(path); };
        services.runningApps = [this] { return runningApps; };
        services.browseProgram = [this](QWidget*) { return browsed; };
        services.deviceDisplayName = [](const ZDevInfo& info) {
            return DeviceDisplayName({info.sDevType, info.sProductName, info.sProductName_Abroad},
                                     "English");
        };
        // The companion server's picture list, kept as the companion link keeps it.
        services.companionMessage = [this](std::uint64_t dwData, const std::string& bytes) {
            const Json::Value message = ParseJson(bytes);
            // Only a copy-data message that has the companion magic and cmd 6245 is taken. Any
            // other message is left unhandled by returning false.
            if (dwData != ZMainFrame2::kCompanionMagic || message["cmd"].asInt() != 6245) {
                return false;
            }
            // Each accepted message replaces the whole picture list, so pictures from an older
            // message never linger.
            adPictures.clear();
            for (const Json::Value& picture : message["data"]) {
                adPictures.emplace_back(picture["ImgSavePath"].asString(),
                                        picture["url"].asString());
            }
            return true;
        };
        services.adPictures = [this] { return adPictures; };
        services.openAddress = [this](const std::string& address) { opened.push_back(address); };
        services.system.hotKey = &hotKeys;
        // `undos` counts the undo requests the window makes.
        services.undoReplace = [this] { ++undos; };
        window = std::make_unique<ZMainFrame2>(std::move(services));
        // Create builds the window before it is shown. With showNow false, the window stays hidden
        // as if started into the tray.
        window->Create();
        if (showNow) {
            window->show();
        }
        // This runs the startup work queued on the manual loop.
        loop.RunPending();
        // Clearing here drops the commands sent during startup, so each test sees only the
        // commands its own steps cause.
        endpoints.Clear();
    }

    // The device is added and made current, and the loop is then run. The window has handled the
    // connect by the time Connect returns.
    void Connect(const ZDevInfo& info) {
        link.Device().AddDeviceIfNew(info);
        link.Device().SetCurrentDevice(info);
        loop.RunPending();
    }
    void Disconnect() {
        // An empty ZDevInfo made current stands for the device going away.
        link.Device().SetCurrentDevice(ZDevInfo());
        loop.RunPending();
    }
    template <typename T>
    T* Find(const char* name) {
        // The lookup is by object name among all of the window's descendants, and gives null when
        // none matches.
        return window->findChild<T*>(name);
    }

    TempDir dir;
    CmdMsgHub::ScopedInstance hub;
    LanguageTable::ScopedInstance language;
    AppConfig::ScopedInstance config;
    ZCapabilityTable::ScopedInstance caps;
    platform::ManualMainLoop loop;
    WindowEndpoints endpoints;
    FakeProcesses processes;
    FakeDefaults defaults;
    FakeTablet tablet;
    FakeProfiles profiles;
    DriverLinkScope link;
    std::vector<std::pair<std::string, std::string>> adPictures;
    std::vector<std::string> opened;
    ForwardingTransfer transfer;
    std::vector<std::string> installed;
    std::vector<std::pair<std::string, std::string>> runningApps;
    QString browsed;
    RecordingHotKeys hotKeys;
    int undos = 0;
    std::unique_ptr<ZMainFrame2> window;
};

class MainFrameInTrayTest : public MainFrameTest {
protected:
    // The base is built with a tray available, and with the other flags left at their defaults.
    MainFrameInTrayTest() : MainFrameTest(true) {}
};
