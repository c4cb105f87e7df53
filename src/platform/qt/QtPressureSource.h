// Pen pressure from the window system's tablet events (QTabletEvent) on any window of the
// program. A mouse sends none, so with a mouse the pressure stays where it was.
#pragma once

#include <QObject>

#include "platform/IPressureSource.h"

namespace platform {

class QtPressureSource : public QObject, public IPressureSource {
    Q_OBJECT

public:
    // Watches the events of the application object, which must exist.
    QtPressureSource();
    ~QtPressureSource() override;

    void SetSink(Sink sink) override { m_sink = std::move(sink); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Sink m_sink;
};

}  // namespace platform
