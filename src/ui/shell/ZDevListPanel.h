// The floating list of connected devices opened from the bottom bar; picking one switches
// the current device.
#pragma once

#include <QButtonGroup>
#include <QFrame>

#include <functional>
#include <string>
#include <vector>

class QVBoxLayout;

class ZDevListPanel : public QFrame {
    Q_OBJECT

public:
    struct Entry {
        std::string uuid;
        std::string displayName;
        bool enabled = true;  // false when the settings document has no section for the type
    };

    explicit ZDevListPanel(QWidget* owner);

    // Rebuilds the list; the entry whose UUID is current is selected.
    void Fill(const std::vector<Entry>& entries, const std::string& currentUuid);
    // Shows the panel with its bottom-left corner at `anchor` (global coordinates).
    void PopUp(const QPoint& anchor);

signals:
    void DeviceChosen(const QString& uuid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVBoxLayout* m_items;
    QButtonGroup m_group;
};
