// The group list of the multi-function key (wheel, dial, slider): shown near the bottom of the
// primary display when the driver reports a group change, with the new current group
// highlighted, and hidden three seconds after the last change. It never takes input.
#pragma once

#include <QStringList>

#include "app/ICmdMsgHandler.h"
#include "app/ITimer.h"
#include "app/TimerSlot.h"
#include "driver/DeviceOwnership.h"
#include "ui/dialogs/ZBaseDialog.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

class ZMuxFuncIndexWnd : public ZBaseDialog, public ICmdMsgHandler, public ITimer {
    Q_OBJECT

public:
    explicit ZMuxFuncIndexWnd(platform::IMainLoop& loop, QWidget* parent = nullptr);

    void OnCmdMsg(const std::string& name, const Json::Value& payload) override;
    void OnTimer(std::uint32_t timerId, std::uint64_t timeMs) override;

    QStringList Groups() const;
    int Highlighted() const { return m_highlighted; }
    int Ticks() const { return m_ticks; }
    std::uint32_t TimerId() const { return m_timer.Id(); }

protected:
    QWidget* CreateUI() override;
    void InitSize() override;
    void InitWindow() override;

private:
    // The groups of the current device's multi-function key in the profile of `appPath`
    // (empty: the profile being shown in the settings), `group` highlighted.
    void Build(const std::string& appPath, bool currentProfile, int group);
    void Place();

    QScrollArea* m_scroll = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_rows = nullptr;
    std::vector<QLabel*> m_labels;
    int m_highlighted = -1;
    TimerSlot m_timer;
    int m_ticks = 0;
    // The device whose groups are shown: a change of the current device hides the list.
    DeviceOwnership m_owner;
};
