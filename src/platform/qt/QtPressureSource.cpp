#include "platform/qt/QtPressureSource.h"

#include <QCoreApplication>
#include <QTabletEvent>

namespace platform {

QtPressureSource::QtPressureSource() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
}

QtPressureSource::~QtPressureSource() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
    }
}

bool QtPressureSource::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            // An event the widget leaves unaccepted travels on to its parents; the sink sees
            // it once per stop, and the input drops repeats of the same pressure.
            if (m_sink) {
                m_sink(static_cast<QTabletEvent*>(event)->pressure());
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace platform
