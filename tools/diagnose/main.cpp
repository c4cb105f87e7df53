// Diagnose64, the diagnosis tool. The settings program starts it with its start-up argument
// ("Json=...JsonEnd": "BrandName", "DataPath", "WndProp", ...) and afterwards asks it to show
// itself with {"cmd": "OpenDiagnose"} on the endpoint marked "<brand>Diagnose" = 19810815.
//   Diagnose64 ["Json=...JsonEnd"] [--brand NAME]
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <json/reader.h>

#include <iostream>
#include <memory>

#include "DiagnoseReport.h"
#include "DiagnoseWindow.h"
#include "driver/DriverProbe.h"
#include "ShippedBrand.h"
#include "ShowRequest.h"
#include "app/SysUtils.h"
#include "platform/posix/PosixEndpoints.h"
#include "platform/posix/PosixKnownFolders.h"
#include "platform/qt/QtMainLoop.h"
#include "settings/DataFolder.h"

namespace {

constexpr std::int64_t kWndPropValue = 19810815;

void Say(const std::string& line) {
    std::cerr << "Diagnose64: " << line << std::endl;
}

struct Startup {
    std::string brandName;
    std::string dataFolder;
};

// Reads the arguments in order: "--brand" takes the next argument, and every other argument goes
// to ReadStartupArgument. A "--brand" given before the JSON argument keeps its name there, and one
// given after it overwrites the name, so --brand wins either way. A "--brand" at the very end has
// no value and is reported as ignored.
Startup ReadStartup(const QStringList& args) {
    Startup startup;
    for (int i = 1; i < args.size(); ++i) {
        const std::string arg = args[i].toStdString();
        if (arg == "--brand" && i + 1 < args.size()) {
            startup.brandName = args[++i].toStdString();
            continue;
        }
        if (!ReadStartupArgument(arg, &startup.brandName, &startup.dataFolder)) {
            Say("ignored an argument that is not Json=...JsonEnd");
        }
    }
    platform::posix::PosixKnownFolders folders;
    // The fallbacks run after every argument is read. The data folder is computed last, so it uses
    // the final brand name.
    if (startup.brandName.empty()) {
        startup.brandName = ShippedBrandName(folders.ProgramFolder());
    }
    if (startup.dataFolder.empty()) {
        startup.dataFolder = ComputeDataFolder(folders, startup.brandName);
    }
    return startup;
}

// Geometry is in Qt's device-independent pixels; the scale is each screen's device pixel ratio.
std::vector<DisplayFindings> Displays() {
    std::vector<DisplayFindings> displays;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        DisplayFindings display;
        display.name = screen->name().toStdString();
        const QRect geometry = screen->geometry();
        display.x = geometry.x();
        display.y = geometry.y();
        display.width = geometry.width();
        display.height = geometry.height();
        display.scale = screen->devicePixelRatio();
        display.primary = screen == primary;
        displays.push_back(display);
    }
    return displays;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const Startup startup = ReadStartup(QApplication::arguments());
    const std::string property = startup.brandName + "Diagnose";

    platform::posix::PosixEndpoints endpoints(Say);
    platform::QtMainLoop loop;
    DriverProbe probe(endpoints, loop, startup.brandName);
    // Stays null until the window below exists, because the window's constructor is given
    // `refresh` before there is a window to point to.
    DiagnoseWindow* windowPtr = nullptr;

    const auto refresh = [&] {
        // No new gathering starts while a driver probe is still running, and none before the
        // window exists.
        if (probe.Running() || windowPtr == nullptr) {
            return;
        }
        windowPtr->SetBusy(true);
        // Shared so that the findings outlive this call. The probe callback holds a copy of the
        // pointer and fills in the driver part when the probe answers.
        auto findings = std::make_shared<DiagnoseFindings>();
        findings->version = TABLET_PROGRAM_VERSION;
        findings->brandName = startup.brandName;
        findings->dataFolder = startup.dataFolder;
        findings->displays = Displays();
        ReadNewestLog(startup.dataFolder, findings.get());
        // The report is built and Busy is cleared only when the probe delivers. `windowPtr` and
        // the rest are captured by reference and live in main for the whole run.
        probe.Start([&, findings](const DriverFindings& driver) {
            findings->driver = driver;
            windowPtr->ShowReport(BuildReport(*findings));
            windowPtr->SetBusy(false);
        });
    };
    DiagnoseWindow window(refresh);
    windowPtr = &window;

    // Marks the endpoint with "<brand>Diagnose" so the settings program can find it. Every message
    // other than the show request is ignored.
    auto endpoint = endpoints.Create({{property, kWndPropValue}}, loop,
                                     [&window](const platform::EndpointMessage& m) {
                                         if (IsShowRequest(m)) {
                                             Say("asked to show myself");
                                             window.BringToFront();
                                         }
                                     });
    if (!endpoint) {
        Say("cannot open the endpoint " + property + "; the settings program will not find me");
    } else {
        Say("ready as window " + std::to_string(endpoint->Handle()) + " marked " + property);
    }

    window.show();
    // The first gathering is posted to the loop rather than run here, so it starts from the event
    // loop after the window is shown.
    loop.Post(refresh);
    const int result = QApplication::exec();
    // Closes the endpoint before main's other locals are destroyed, so no message reaches the
    // window callback after exec returns.
    endpoint.reset();
    return result;
}
