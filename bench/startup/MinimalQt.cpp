// The baseline of the start-up benchmark: a Qt Widgets program that shows one window and
// reports, like the app, when it is shown.
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include "ui/shell/StartupProbe.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    StartupProbe probe;
    QLabel window("minimal");
    window.resize(1200, 836);
    probe.Mark("tray");
    probe.MarkWhenShown(&window, [&] { QTimer::singleShot(0, &app, &QApplication::quit); });
    window.show();
    return app.exec();
}
