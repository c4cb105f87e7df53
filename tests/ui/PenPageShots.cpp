// Screenshots of the pen page as a user sees it: the main window with a shipped model
// connected, a curve point dragged and a stroke drawn with a pen whose pressure rises and
// falls (synthetic tablet events, as a real pen sends them).
//
//   pen_page_shots <output.png> <language> <device type>
//
// Run it under Xvfb (scripts/pen-page-shots.sh); TABLET_PROGRAM_DIR names the program folder.
#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "driver/DriverFakes.h"
#include "driver/DriverLink.h"
#include "i18n/LanguageTable.h"
#include "platform/ManualMainLoop.h"
#include "platform/qt/QtPressureSource.h"
#include "pressure/ZPressureInput.h"
#include "settings/AppConfig.h"
#include "settings/DeviceCaps.h"
#include "settings/DeviceDisplayName.h"
#include "settings/DeviceLayout.h"
#include "settings/EmbeddedResources.h"
#include "settings/JsonFile.h"
#include "settings/ZSettingsDriverBridge.h"
#include "support/TempDir.h"
#include "ui/controls/UiSkin.h"
#include "ui/pages/pen/ZDigitalPenPage.h"
#include "ui/controls/ZKeyOption.h"
#include "ui/shell/ZMainFrame2.h"
#include "ui/pages/pen/ZPressureControlUI.h"
#include "ui/pages/pen/ZPressurePage.h"
#include "ui/pages/pen/ZPressureTestUI.h"

namespace {

// Reads a whole file into a byte vector. The success flag of ReadWholeFile is dropped, so callers
// see a failed read only as its bytes; the config source below treats an empty vector as a missing
// entry.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    ReadWholeFile(path, &bytes);
    return bytes;
}

// Pressure ceiling of the current device. A negative maxP is clamped to 0 before the unsigned
// cast, so -1 gives 0 rather than 4294967295.
std::uint32_t MaxP() {
    return static_cast<std::uint32_t>(std::max(CurDevInfo().maxP, 0));
}

// Passes each IProfileStore call straight to the settings document, so the window edits the same
// profiles the driver bridge holds. It keeps only a reference, so the document must outlive it.
class Profiles : public IProfileStore {
public:
    explicit Profiles(ZSettingsDocument& document) : m_document(document) {}
    std::vector<std::string> ListProfiles(const std::string& type) override {
        return m_document.ListProfiles(type);
    }
    int AddProfile(const std::string& type, const std::string& path) override {
        return m_document.AddProfile(type, path);
    }
    int RemoveProfile(const std::string& type, const std::string& path) override {
        return m_document.RemoveProfile(type, path);
    }
    bool EnsureDeviceDefaults(const std::string& type) override {
        return m_document.EnsureDeviceDefaults(type);
    }

private:
    ZSettingsDocument& m_document;
};

// Alternates the manual loop's queued tasks with Qt's event queue three times, so work that one
// queue posts into the other also runs, up to a few hops deep.
void Pump(platform::ManualMainLoop& loop) {
    for (int n = 0; n < 3; ++n) {
        loop.RunPending();
        QApplication::processEvents();
    }
}

// Sends a tablet event synchronously to the widget with the left button held. The global position
// is mapped from the widget-local point, and tilt, tangential pressure, rotation and z are all
// zero.
void Tablet(QWidget* target, QEvent::Type type, QPointF at, double pressure) {
    QTabletEvent event(type, QPointingDevice::primaryPointingDevice(), at, target->mapToGlobal(at),
                       pressure, 0, 0, 0, 0, 0, Qt::NoModifier, Qt::LeftButton, Qt::LeftButton);
    QApplication::sendEvent(target, &event);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Exit code 2 marks a usage error, kept apart from 1 for a failed save at the end.
    if (argc != 4 || std::getenv("TABLET_PROGRAM_DIR") == nullptr) {
        std::fprintf(stderr,
                     "usage: TABLET_PROGRAM_DIR=<dir> pen_page_shots <png> <language> <type>\n");
        return 2;
    }
    // TABLET_SOURCE_DIR supplies configs, the language pack and the simulated device catalogue.
    // The program folder from the environment supplies the capability and layout tables.
    const std::string source = TABLET_SOURCE_DIR;
    const std::string program = std::getenv("TABLET_PROGRAM_DIR");
    TempDir dir;
    CmdMsgHub::ScopedInstance hub;
    // Config entries are read from the source tree's data/cfg folder, and an empty read reports
    // the entry as absent. Both directory arguments point into the temporary directory, which the
    // run discards.
    AppConfig::ScopedInstance config(
        AppConfigSources{[&source](const std::string& entry, std::vector<std::uint8_t>* bytes) {
                             *bytes = FileBytes(source + "/data/cfg/" + entry);
                             return !bytes->empty();
                         },
                         dir.Path(),
                         dir.Path(),
                         {}});
    config.Config().LoadAppConfig();
    config.Config().LoadColors();
    UiSkin::SetSource([](const std::string& entry, std::vector<std::uint8_t>* bytes) {
        return ExtractFromResourceArchive(kResourceZipSkin, kResourceZipSkinId, entry, bytes);
    });
    LanguageTable::ScopedInstance language;
    const std::vector<std::uint8_t> lang = FileBytes(source + "/data/pack/Lang.json");
    // Every entry request returns the same Lang.json bytes, whatever entry is named. The language
    // given as the second argument is applied afterwards.
    LanguageTable::Instance().Load(
        LanguageSources{[lang](const std::string&, std::vector<std::uint8_t>* bytes) {
                            *bytes = lang;
                            return true;
                        },
                        {},
                        dir / "Lang.cfg",
                        "en_US.UTF-8"});
    LanguageTable::Instance().SetCurrentLanguage(argv[2]);
    ZCapabilityTable::ScopedInstance caps;
    ZLayoutTable::ScopedInstance layouts;
    LoadCapabilityTable(program);
    LoadLayoutTable(program);

    platform::ManualMainLoop loop;
    FakeEndpoints endpoints;
    FakeProcesses processes;
    platform::QtPressureSource pressureSource;
    // MaxP is passed as a function, so the ceiling is read from whichever device is current when
    // asked, not fixed at construction.
    ZPressureInput input(pressureSource, MaxP);
    ZSettingsDriverBridge bridge(
        SettingsDriverConfig{program, dir / "data", "Veltra", Json::Value()},
        SettingsDriverServices{loop, endpoints, processes, input});
    Profiles profiles(bridge.Document());
    MainFrameServices services{.loop = loop, .endpoints = endpoints, .profiles = profiles};
    services.trayAvailable = false;
    services.deviceDisplayName = [&argv](const ZDevInfo& info) {
        return DeviceDisplayName({info.sDevType, info.sProductName, info.sProductName_Abroad},
                                 argv[2]);
    };
    services.devicePicture = [program](const std::string& type) {
        return DevicePicturePath(program, type);
    };
    ZMainFrame2 window(std::move(services));
    window.Create();
    window.resize(1200, 836);
    window.show();
    Pump(loop);

    // The fake driver is connected first. Then each catalogue entry whose sDevType equals the
    // third argument is added and made current. With no match no device is selected, and with
    // several matches the last one stays current.
    endpoints.SetDriver(77);
    bridge.Device().ConnectDriver();
    Json::Value catalogue;
    ReadJsonFile(source + "/data/sim/catalogue.json", &catalogue);
    for (const Json::Value& device : catalogue) {
        if (device["sDevType"].asString() == argv[3]) {
            const ZDevInfo info = ParseDevInfo(device);
            bridge.Device().AddDeviceIfNew(info);
            bridge.Device().SetCurrentDevice(info);
        }
    }
    Pump(loop);
    QTest::qWait(200);

    // The three-button pen in mouse mode, so its speed row shows.
    if (std::string(argv[3]) == "VELTRA_T860W") {
        // If the mouse-mode option is not found, the shot is taken without it.
        if (auto* mouseMode = window.findChild<QAbstractButton*>("COptionUI_MouseModel")) {
            QTest::mouseClick(mouseMode, Qt::LeftButton);
            Pump(loop);
        }
    }
    ZPressurePage* pressure = window.PenPage()->ShortcutPage()->PressurePage();
    // Drag the second curve point up and to the left: a softer pen.
    ZPressureControlUI* curve = pressure->CurveEditor();
    // Curve points count y from the bottom, while mouse positions count it from the top, so the
    // press uses height minus y. For example, on a 200-pixel-high editor a point at y 60 is
    // pressed at 140.
    const CurvePixels points = curve->Editor().Points();
    QTest::mousePress(curve, Qt::LeftButton, {},
                      QPoint(points.pt1.x, curve->height() - points.pt1.y));
    QTest::mouseMove(curve, QPoint(120, 40));
    QTest::mouseRelease(curve, Qt::LeftButton, {}, QPoint(120, 40));
    Pump(loop);

    // A stroke across the canvas whose pressure swells and fades.
    ZPressureTestUI* canvas = pressure->Canvas();
    // Makes the page treat the pointer as over the canvas whatever the real cursor position is, so
    // the synthetic stroke is taken as drawn there.
    pressure->SetPointerOverCanvas([] { return true; });
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(20, 150));
    const int steps = 60;
    // There are 61 samples with t going from 0 to 1. x runs from 20 to 180, and y falls by 100
    // with a wobble of up to 30. Pressure 0.9·sin(πt)+0.05 starts at 0.05, peaks near 0.95 at t
    // 0.5 and ends near 0.05. Only the first sample is a press, and each sample is mirrored by a
    // mouse move along the same path.
    for (int n = 0; n <= steps; ++n) {
        const double t = static_cast<double>(n) / steps;
        const QPointF at(20 + 160 * t, 150 - 100 * t + 30 * std::sin(t * 6.0));
        const double p = std::sin(t * 3.14159) * 0.9 + 0.05;
        Tablet(canvas, n == 0 ? QEvent::TabletPress : QEvent::TabletMove, at, p);
        Pump(loop);
        QTest::mouseMove(canvas, at.toPoint());
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(180, 50));
    // The pen lifts a little: the readouts show the last pressure and the stroke's peak.
    Tablet(canvas, QEvent::TabletMove, QPointF(180, 50), 0.35);
    Pump(loop);
    QTest::qWait(200);
    Pump(loop);

    // The two-button pen shows the function of its first button, as under the pointer.
    const auto keys = window.PenPage()->ShortcutPage()->PenKeys();
    // Only for this model and only if it has keys: an enter event on the first key shows its
    // function as hovering would.
    if (std::string(argv[3]) == "VELTRA_T430" && !keys.empty()) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), keys.front()->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(keys.front(), &enter);
        Pump(loop);
    }

    // The window is grabbed before Exit tears it down. The process returns 0 only if the PNG was
    // written.
    const bool saved = window.grab().save(QString::fromLocal8Bit(argv[1]));
    window.Exit();
    Pump(loop);
    return saved ? 0 : 1;
}
