// Pictures of the express key pages for people to look at: the main window with each shipped
// model that has keys on the tablet page (the wheel tablet also with its function list open
// and with the function of a key shown beside it) and the keyboard on the keyboard page. No
// driver runs: the models are made current as the driver would describe them, and the settings
// live in a fresh folder seeded from the factory copy.
//
//   express_key_shots <output folder> [language] [program folder]   (under a display)
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/CmdMsgHub.h"
#include "driver/DriverLink.h"
#include "i18n/LanguageTable.h"
#include "platform/qt/QtMainLoop.h"
#include "settings/AppConfig.h"
#include "settings/DeviceCaps.h"
#include "settings/DeviceDisplayName.h"
#include "settings/DeviceLayout.h"
#include "settings/EmbeddedResources.h"
#include "settings/JsonRead.h"
#include "settings/ZSettingsDriverBridge.h"
#include "ui/controls/UiSkin.h"
#include "ui/controls/ZCheckOption.h"
#include "ui/pages/tablet/ZDigitalPlatePage.h"
#include "ui/pages/tablet/ZExpressKeyPage.h"
#include "ui/controls/ZKeyOption.h"
#include "ui/controls/ZKeyOptionGroup.h"
#include "ui/pages/keyboard/ZKeyboardPage.h"
#include "ui/shell/ZMainFrame2.h"
#include "ui/pages/tablet/ZPlateShortcutPage.h"

namespace {

// No driver: nothing is found, sent or started.
class NoEndpoints : public platform::IEndpoints {
public:
    // Every method answers as if no peer existed: Create gives no endpoint, Find gives handle 0,
    // FindAll an empty list, Send and SendWithin no result, and Post false.
    std::unique_ptr<platform::IEndpoint> Create(const platform::EndpointProperties&,
                                                platform::IMainLoop&,
                                                platform::EndpointReceiver) override {
        return nullptr;
    }
    platform::EndpointHandle Find(const std::string&, std::int64_t) override { return 0; }
    std::vector<platform::EndpointHandle> FindAll(const std::string&, std::int64_t) override {
        return {};
    }
    std::optional<std::int64_t> Send(platform::EndpointHandle,
                                     const platform::EndpointMessage&) override {
        return std::nullopt;
    }
    std::optional<std::int64_t> SendWithin(platform::EndpointHandle,
                                           const platform::EndpointMessage&,
                                           std::chrono::milliseconds) override {
        return std::nullopt;
    }
    bool Post(platform::EndpointHandle, const platform::EndpointMessage&) override { return false; }
};

// Nothing is ever listed as running, and every start or termination fails, so the bridge cannot
// launch or stop a program. CurrentPid answers 1, and the system is reported as 64-bit with no
// administrator rights.
class NoProcesses : public platform::IProcesses {
public:
    std::vector<platform::ProcessEntry> List() const override { return {}; }
    std::string ImagePath(std::int64_t) const override { return {}; }
    bool Terminate(std::int64_t) override { return false; }
    std::int64_t CurrentPid() const override { return 1; }
    bool Start(const std::string&, const std::vector<std::string>&, int*) override { return false; }
    platform::ShellResult ShellStart(const platform::ShellRequest&) override {
        return platform::ShellResult::Failed;
    }
    bool IsAdministrator() const override { return false; }
    bool Is64BitOs() const override { return true; }
};

// Opening and closing the tablet context do nothing, since taking pictures needs no pen input.
struct NoTablet : ITabletContext {
    void OpenTabletContext() override {}
    void CloseTabletContext() override {}
};

// Listing profiles and creating device defaults go to the settings document singleton, so the
// pages see what the fresh work folder holds. Adding and removing a profile always answer -1.
class Profiles : public IProfileStore {
public:
    std::vector<std::string> ListProfiles(const std::string& type) override {
        return ZSettingsDocument::Instance().ListProfiles(type);
    }
    int AddProfile(const std::string&, const std::string&) override { return -1; }
    int RemoveProfile(const std::string&, const std::string&) override { return -1; }
    bool EnsureDeviceDefaults(const std::string& type) override {
        return ZSettingsDocument::Instance().EnsureDeviceDefaults(type);
    }
};

// Runs a fixed ten passes of the event loop, so that posted layout, paint and page-switch work
// lands before the next click or grab.
void Settle() {
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
    }
}

// Looks up a descendant widget by object name and gives null when none matches.
template <typename T = QAbstractButton>
T* Find(QWidget* in, const char* name) {
    return in->findChild<T*>(name);
}

// Searches the page's key group in order for the option whose user data equals id, such as "MKey0"
// or "HKey2". It gives null when the model has no such key, and every caller checks for that.
ZKeyOption* KeyOf(ZExpressKeyPage* page, const std::string& id) {
    for (ZKeyOption* option : page->KeyGroup()->Keys()) {
        if (option->UserData().toStdString() == id) {
            return option;
        }
    }
    return nullptr;
}

}  // namespace

// Exit codes: 2 without an output folder, 3 when the capability or layout table cannot be loaded
// from the program folder, 4 when the catalogue is not a JSON array, and 0 after all pictures are
// saved.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const std::string language = argc > 2 ? argv[2] : "English";
    const char* envProgram = std::getenv("TABLET_PROGRAM_DIR");
    // The program folder comes from the third argument first, then TABLET_PROGRAM_DIR, then bin
    // beside the executable's folder. For example, an executable in /opt/t/tools gives
    // /opt/t/tools/../bin.
    const std::string programFolder =
        argc > 3 ? argv[3]
                 : (envProgram != nullptr
                        ? envProgram
                        : QCoreApplication::applicationDirPath().toStdString() + "/../bin");
    QDir().mkpath(out);
    // The temporary folder lives until main returns. It holds both configuration folders and,
    // under data, the bridge's data folder, so every setting is read from and written to this
    // fresh copy.
    QTemporaryDir work;

    AppConfig::Instance().SetSources(AppConfigSources{
        [](const std::string& entry, std::vector<std::uint8_t>* bytes) {
            return ExtractFromResourceArchive(kResourceZipCfg, kResourceZipCfgId, entry, bytes);
        },
        work.path().toStdString(),
        work.path().toStdString(),
        {}});
    AppConfig::Instance().LoadAppConfig();
    AppConfig::Instance().LoadColors();
    UiSkin::SetSource([](const std::string& entry, std::vector<std::uint8_t>* bytes) {
        return ExtractFromResourceArchive(kResourceZipSkin, kResourceZipSkinId, entry, bytes);
    });
    LoadLanguageTable(LanguageSources{{},
                                      [](const std::string&, std::vector<std::uint8_t>* bytes) {
                                          return LoadResourceArchive(kResourceJson,
                                                                     kResourceLangTableId, bytes);
                                      },
                                      "/nonexistent/Lang.cfg",
                                      "en_US.UTF-8"});
    // Set before any window is built, so the pages are created with this language's text. The same
    // name ends each picture's file name.
    SetCurrentLanguage(language);
    if (!LoadCapabilityTable(programFolder) || !LoadLayoutTable(programFolder)) {
        return 3;
    }

    platform::QtMainLoop loop;
    CmdMsgHub::Instance().SetHubWindow(&loop);
    NoEndpoints endpoints;
    NoProcesses processes;
    NoTablet tablet;
    SettingsDriverConfig cfg;
    cfg.programFolder = programFolder;
    cfg.dataFolder = work.path().toStdString() + "/data";
    cfg.brandName = "Veltra";
    ZSettingsDriverBridge bridge(cfg, SettingsDriverServices{loop, endpoints, processes, tablet});

    Profiles profiles;
    MainFrameServices services{loop, endpoints, profiles};
    services.trayAvailable = false;
    services.devicePicture = [programFolder](const std::string& type) {
        return DevicePicturePath(programFolder, type);
    };
    services.deviceDisplayName = [language](const ZDevInfo& info) {
        return DeviceDisplayName({info.sDevType, info.sProductName, info.sProductName_Abroad},
                                 language);
    };
    ZMainFrame2 window(std::move(services));
    window.Create();
    // A fixed size, so every picture has the same dimensions.
    window.resize(1200, 836);
    window.show();
    Settle();

    // The models as the driver describes them.
    std::ifstream file(std::string(TABLET_SOURCE_DIR) + "/data/sim/catalogue.json");
    // Reads the whole file. A missing file gives empty text, the parse then fails, and main ends
    // with code 4.
    std::stringstream text;
    text << file.rdbuf();
    Json::Value catalogue;
    if (!ParseJsonText(text.str(), &catalogue) || !catalogue.isArray()) {
        return 4;
    }
    // Settles first so the last click is painted. It then saves the whole window as
    // <out>/<name>_<language>.png, for example out/plate_T_English.png for type T, and prints the
    // path so a caller can collect the files.
    const auto shoot = [&](const QString& name) {
        Settle();
        const QString path =
            QString("%1/%2_%3.png").arg(out, name, QString::fromStdString(language));
        window.grab().save(path);
        std::printf("%s\n", path.toLocal8Bit().constData());
    };

    for (const Json::Value& description : catalogue) {
        const ZDevInfo info = ParseDevInfo(description);
        DeviceCaps caps;
        GetDeviceCaps(info.sDevType, &caps);
        // Models with no H, S or M keys at all are skipped, because they have no key page to
        // picture.
        if (caps.hkeyNum + caps.skeyNum + caps.mkeyNum == 0) {
            continue;
        }
        bridge.Device().AddDeviceIfNew(info);
        bridge.Device().SetCurrentDevice(info);
        Settle();
        // A type that starts with the keyboard prefix is pictured on the keyboard page. Every
        // other model is pictured on the shortcut tab of the tablet page.
        const bool keyboard = info.sDevType.rfind("VELTRA_K", 0) == 0;
        Find(&window, keyboard ? "COptionUI_Keyboard" : "COptionUI_DigitalPlate")->click();
        if (!keyboard) {
            window.PlatePage()->SelectTab(ZDigitalPlatePage::kShortcutTab);
        }
        const QString type = QString::fromStdString(info.sDevType);
        shoot(keyboard ? "keyboard_" + type : "plate_" + type);

        // Both pages are express key pages, so KeyOf and the object-name lookups below work the
        // same on either.
        ZExpressKeyPage* page = keyboard ? static_cast<ZExpressKeyPage*>(window.KeyboardPage())
                                         : window.PlatePage()->ShortcutPage();
        // Only a model with M keys whose first M key is of type 4 gets the two extra tablet
        // pictures, the list and the hover.
        if (info.mkeyCount > 0 && info.MKeyType[0] == 4) {
            // The wheel's own functions: its switch off, then its list.
            Find(page, "COptionUI_UsingComplexKey")->click();
            Settle();
            // With the switch off, clicking MKey0 opens the list of the wheel's own functions that
            // goes into the picture.
            if (ZKeyOption* wheel = KeyOf(page, "MKey0")) {
                wheel->click();
            }
            shoot("plate_" + type + "_list");
            // The second click on the switch undoes the first, so the hover picture starts from
            // the page as it was first shown.
            Find(page, "COptionUI_UsingComplexKey")->click();
            Settle();
            // The function of a key beside it, as the pointer shows it.
            if (ZKeyOption* key = KeyOf(page, "HKey2")) {
                // A synthetic enter event at 5,5 inside the key, with global positions mapped from
                // that point, makes the key show its function as a resting pointer would. No real
                // pointer moves.
                QEnterEvent enter(QPointF(5, 5), key->mapToGlobal(QPointF(5, 5)),
                                  key->mapToGlobal(QPointF(5, 5)));
                QApplication::sendEvent(key, &enter);
            }
            shoot("plate_" + type + "_hover");
            // The matching leave event clears the shown function before the next model is made
            // current.
            if (ZKeyOption* key = KeyOf(page, "HKey2")) {
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(key, &leave);
            }
        }
        if (keyboard) {
            // For keyboards, clicking the first M key, the dial, opens its list for the extra
            // picture.
            if (ZKeyOption* dial = KeyOf(page, "MKey0")) {
                dial->click();
            }
            shoot("keyboard_" + type + "_list");
        }
    }
    window.Exit();
    return 0;
}
