// The settings application.
#include <QApplication>

#include <future>
#include <optional>
#include <string>

#include "app/CLogFile.h"
#include "platform/DesktopIdentity.h"
#include "platform/System.h"
#include "platform/posix/PosixEndpoints.h"
#include "ui/controls/UiAccess.h"
#include "ui/shell/COrvexTabletApp.h"
#include "ui/shell/StartupProbe.h"

int main(int argc, char** argv) {
    StartupProbe::MarkOnce("main");
    // An action on the command line is carried out without building any window.
    if (argc > 1 && std::string(argv[1]) != COrvexTabletApp::kRelaunchArgument) {
        auto system = platform::MakeSystem();
        platform::posix::PosixEndpoints endpoints([](const std::string&) {});
        if (const std::optional<int> code =
                COrvexTabletApp::RunCommandLine(argc, argv, *system, endpoints)) {
            return *code;
        }
    }
    auto system = platform::MakeSystem();
    std::future<void> tables = COrvexTabletApp::PreloadTables(*system);
    // The Wayland app id comes from the desktop file name and the X11 class from the application
    // name: both name the desktop entry, so the desktop shows the window under its launcher.
    // Set before the platform connects, which may read them.
    QGuiApplication::setDesktopFileName(platform::kDesktopEntryName);
    QCoreApplication::setApplicationName(platform::kDesktopEntryName);
    QApplication qt(argc, argv);
    StartupProbe::MarkOnce("qt");
    UiAccess::Install();
    // Closing the last window never ends the program: it lives in the tray.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::posix::PosixEndpoints endpoints([](const std::string& line) { AppLog().Write(line); });
    COrvexTabletApp app(qt, *system, endpoints);
    app.SetPreloadedTables(std::move(tables));
    if (argc > 1 && std::string(argv[1]) == "--show") {
        app.ShowAtStart();
    }
    return app.Run();
}
