// The settings application.
#include <QApplication>

#include "app/CLogFile.h"
#include "platform/System.h"
#include "platform/posix/PosixEndpoints.h"
#include "ui/COrvexTabletApp.h"

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    // Closing the last window never ends the program: it lives in the tray.
    QApplication::setQuitOnLastWindowClosed(false);
    auto system = platform::MakeSystem();
    platform::posix::PosixEndpoints endpoints([](const std::string& line) { AppLog().Write(line); });
    COrvexTabletApp app(qt, *system, endpoints);
    return app.Run();
}
