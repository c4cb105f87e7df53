// The work area mapping control: paints a live thumbnail of every screen with the mapped
// screen area, the tablet picture turned by the rotation with its work area and mapped area,
// and the lines joining the two areas' corners. The geometry and the drag rules live in
// ZMappingController; this view feeds it and paints what it holds.
#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "display/ZMappingController.h"

namespace platform {
class IDisplays;
}

class ZScreenMappingUI : public QWidget {
    Q_OBJECT

public:
    ZScreenMappingUI(QWidget* parent, const platform::IDisplays& displays);

    // A new device (or configuration): its layout entry and picture, the screens captured
    // afresh, and the record applied.
    void Reload(std::optional<mapping::TabletLayout> layout, const QString& picturePath,
                const MappingRecord& record);
    // Captures the screens again and lays them out (each time the tab is shown).
    void RebuildScreens();
    void ApplyRecord(const MappingRecord& record);

    const MappingRecord& Record() const { return m_controller.Record(); }
    const ZMappingController& Controller() const { return m_controller; }
    // Mouse input is ignored while this says so (the main window's device list is open).
    void SetInputBlocked(std::function<bool()> blocked) { m_blocked = std::move(blocked); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Arrow keys move the chosen area (Shift: ten pixels at a time); Space chooses the other.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Thumbnail {
        QPixmap capture;  // null where the platform gives no capture
        QString name;
        QSize size;
    };

    void Layout(bool capture);
    bool Blocked() const;
    void Post(const std::optional<HubPost>& post);
    void ShowCursor(mapping::HitCode hit);
    void TurnPicture();
    void PaintThumbnails(class QPainter& p) const;
    void PaintTablet(QPainter& p) const;
    void PaintAreas(QPainter& p) const;
    void PaintCornerLines(QPainter& p) const;

    const platform::IDisplays& m_displays;
    ZMappingController m_controller;
    std::vector<Thumbnail> m_thumbnails;
    QPixmap m_picture;
    QPixmap m_turnedPicture;
    std::int32_t m_turnedAngle = 0;
    std::function<bool()> m_blocked;
    bool m_keysMoveScreenArea = true;
};
