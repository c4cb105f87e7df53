// The key map: a picture of the device as large as the display it is mapped to, with a leader
// line from every key to a label naming its function. The driver's "show key map" key opens
// it and, for the same device, closes it again. It appears without taking the focus.
#pragma once

#include <QPixmap>

#include <string>
#include <vector>

#include "app/ICmdMsgHandler.h"
#include "driver/DeviceOwnership.h"
#include "keys/KeyMapEntries.h"
#include "keys/KeyValueView.h"
#include "platform/IDisplays.h"
#include "ui/dialogs/ZBaseDialog.h"

class QPushButton;

class ZShowEKeyValueDlg : public ZBaseDialog, public ICmdMsgHandler {
    Q_OBJECT

public:
    // What ShowEKeyValue did.
    enum Outcome { kNoLayout = -1, kClosed = 0, kShown = 1 };

    explicit ZShowEKeyValueDlg(QWidget* parent = nullptr);

    // Shows the key map of device type `devType` with the functions of the profile of
    // `appPath` exactly over `target` (screen coordinates); a second request for the shown
    // device closes it. A type without a layout shows nothing.
    Outcome ShowEKeyValue(const platform::Rect& target, const std::string& devType,
                          const std::string& appPath);

    void OnCmdMsg(const std::string& name, const Json::Value& payload) override;

    const std::string& DevType() const { return m_devType; }
    // Where the device picture lies in the window.
    QRect PictureRect() const;
    // The labels as last painted: fitted area and texts, in window coordinates.
    struct PaintedLabel {
        QRect area;
        QStringList texts;
    };
    const std::vector<PaintedLabel>& PaintedLabels() const { return m_painted; }

protected:
    QWidget* CreateUI() override;
    void InitSize() override;
    void InitWindow() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Escape, or a click anywhere on the view, closes it.
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Prepare();
    void CloseView();

    platform::Rect m_target;
    std::string m_devType;
    // The device current when the view opened: it closes when that one stops being current.
    DeviceOwnership m_owner;
    std::string m_appPath;
    QSize m_pictureSize;
    QPixmap m_picture;
    std::vector<KeyMapEntry> m_entries;
    ExpressKeyRecord m_keys;
    std::vector<PaintedLabel> m_painted;
    QPushButton* m_close = nullptr;
};
