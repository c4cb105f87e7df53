// The settings application.
#include <QApplication>

#include "app/CLogFile.h"
#include "platform/System.h"
#include "platform/posix/PosixEndpoints.h"
#include "ui/COrvexTabletApp.h"
#include "ui/StartupProbe.h"

int main(int argc, char** argv) {
    StartupProbe::MarkOnce("main");
    QApplication qt(argc, argv);
    StartupProbe::MarkOnce("qt");
    // Closing the last window never ends the program: it lives in the tray.
    QApplication::setQuitOnLastWindowClosed(false);
    auto system = platform::MakeSystem();
    platform::posix::PosixEndpoints endpoints([](const std::string& line) { AppLog().Write(line); });
    COrvexTabletApp app(qt, *system, endpoints);
    return app.Run();
}
