// The work area tab of the tablet page: the mapping control over a bar with the rotation
// combo, "all tablet", "screen ratio" and, for pen displays, the calibrate button. The
// decisions are ZWorkAreaModel's; the page shows them and reacts to hub messages.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "app/DeferredStore.h"
#include "app/ICmdMsgHandler.h"
#include "display/ZWorkAreaModel.h"

class QComboBox;
class QPushButton;
class ZScreenMappingUI;

struct WorkAreaServices {
    const platform::IDisplays& displays;
    // The picture file of a device type when the layout names none; empty when there is none.
    std::function<std::string(const std::string& type)> devicePicture;
    // Opens the calibration over the monitor rectangle.
    std::function<void(const platform::Rect& monitor)> calibrate;
    // Mouse input on the mapping control is ignored while this is true.
    std::function<bool()> inputBlocked;
    // The loop whose timer ends a run of arrow-key moves. Null: a loop of the page's own.
    platform::IMainLoop* loop = nullptr;
};

class ZWorkAreaPage : public QWidget, public ICmdMsgHandler {
    Q_OBJECT

public:
    ZWorkAreaPage(QWidget* parent, WorkAreaServices services);

    void OnCmdMsg(const std::string& name, const Json::Value& payload) override;
    // The tab was shown: the screens are captured afresh.
    void OnShown();

    ZScreenMappingUI* MappingControl() const { return m_mapping; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void ReloadControl();
    void ShowRecord(const MappingRecord& record);
    void Apply(const MappingRecord& record);

    WorkAreaServices m_services;
    ZWorkAreaModel m_model;
    ZScreenMappingUI* m_mapping = nullptr;
    QComboBox* m_rotation = nullptr;
    QPushButton* m_allTablet = nullptr;
    QPushButton* m_screenRatio = nullptr;
    QPushButton* m_calibrate = nullptr;
    std::unique_ptr<platform::IMainLoop> m_ownLoop;
    // Declared last: a move still waiting is stored while the page's parts still live.
    std::unique_ptr<DeferredStore<MappingRecord>> m_areaStore;
};
