/*
 * Describes each Qt screen twice, as a monitor record and as an adapter record. Both use the
 * screen's position in QGuiApplication::screens(), so a screen gets the same monitor name in each.
 * Both take their geometry from the screen's reported geometry.
 */
#include "platform/qt/QtDisplays.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform::qt {

namespace {

// Right and bottom are exclusive: a 1920x1080 screen at (0,0) gives 1920 and 1080, where
// QRect::right() would give 1919.
Rect ToRect(const QRect& r) { return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// Screen names are not unique on every system; an empty one gets a stable stand-in.
std::string ScreenName(const QScreen* screen, int index) {
    const QString name = screen->name();
    // An unnamed first screen (index 0) becomes "DISPLAY1".
    return name.isEmpty() ? "DISPLAY" + std::to_string(index + 1) : name.toStdString();
}

}  // namespace

std::vector<MonitorRecord> QtDisplays::Monitors() const {
    std::vector<MonitorRecord> monitors;
    const QScreen* primary = QGuiApplication::primaryScreen();
    const auto screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        const QScreen* screen = screens[i];
        MonitorRecord record;
        // The QScreen pointer is the handle, so it identifies the screen only while Qt keeps that
        // screen.
        record.handle = reinterpret_cast<std::uintptr_t>(screen);
        record.deviceName = ScreenName(screen, i);
        record.clip = record.monitor = ToRect(screen->geometry());
        // The work rectangle is the available geometry, which leaves out areas such as panels;
        // clip and monitor keep the full geometry.
        record.work = ToRect(screen->availableGeometry());
        record.primary = screen == primary;
        monitors.push_back(record);
    }
    return monitors;
}

std::vector<AdapterRecord> QtDisplays::Adapters() const {
    std::vector<AdapterRecord> adapters;
    const auto screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        const QScreen* screen = screens[i];
        AdapterRecord record;
        // Names follow position alone: the second screen is "ADAPTER2", so they shift if screens
        // reorder.
        record.name = "ADAPTER" + std::to_string(i + 1);
        const QRect g = screen->geometry();
        record.x = g.left();
        record.y = g.top();
        record.width = g.width();
        record.height = g.height();
        record.monitorName = ScreenName(screen, i);
        // A device-interface-like path: prefix, model, serial, class.
        QString model = screen->manufacturer() + screen->model();
        // '#' separates the parts of the built path, so it is removed from model and serial.
        model.remove('#');
        QString serial = screen->serialNumber();
        serial.remove('#');
        // Example: a first screen with no model and no serial gives
        // \\?\DISPLAY#Default#1#{monitor}.
        record.monitorInterfaceId = ("\\\\?\\DISPLAY#" + (model.isEmpty() ? "Default" : model) +
                                     "#" + (serial.isEmpty() ? QString::number(i + 1) : serial) +
                                     "#{monitor}")
                                        .toStdString();
        adapters.push_back(record);
    }
    return adapters;
}

}  // namespace platform::qt
