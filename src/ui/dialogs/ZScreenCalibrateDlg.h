// The pen-display calibration window: it covers the mapped monitor, shows nine targets one
// after the other, takes the raw pen point the driver reports for each tap on its own
// endpoint, and stores the fitted correction. After a good fit it shows, for a few seconds or
// until a click, how far each corrected tap lies from its target.
#pragma once

#include <QWidget>

#include <memory>
#include <vector>

#include "app/ICmdMsgHandler.h"
#include "app/ITimer.h"
#include "app/TimerSlot.h"
#include "display/ZCalibrationSession.h"
#include "driver/DeviceOwnership.h"
#include "platform/IDisplays.h"
#include "platform/IEndpoints.h"

class QLabel;
class QPushButton;

class ZScreenCalibrateDlg : public QWidget, public ICmdMsgHandler, public ITimer {
    Q_OBJECT

public:
    // How long the result stays before the window closes by itself.
    static constexpr std::uint32_t kResultMs = 4000;

    ZScreenCalibrateDlg(platform::IEndpoints& endpoints, platform::IMainLoop& loop);
    ~ZScreenCalibrateDlg() override;

    // Covers the monitor rectangle, in front of everything, and starts a calibration of the
    // current device. The run belongs to that device: it ends when the device stops being the
    // current one, and stores nothing anywhere else.
    void ShowOn(const platform::Rect& monitor);
    // Ends the calibration mode of the device at the driver and hides the window.
    void Finish();

    platform::EndpointHandle Endpoint() const;
    const ZCalibrationSession& Session() const { return m_session; }
    // The device being calibrated; not open while no calibration runs.
    const DeviceOwnership& Owner() const { return m_owner; }
    bool ShowingResult() const { return m_result; }

    void OnCmdMsg(const std::string& name, const Json::Value& payload) override;
    void OnTimer(std::uint32_t timerId, std::uint64_t timeMs) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnEndpointMessage(const platform::EndpointMessage& message);
    void Begin();
    void Complete();
    void Restart();
    void FactoryReset();
    bool StoreForOwner(const std::vector<std::int32_t>& values);
    void SetInstruction(const std::string& source);
    void PlaceControls();
    void PaintTarget(class QPainter& p, const calib::Point& at, const QColor& dot) const;

    platform::IEndpoints& m_endpoints;
    platform::IMainLoop& m_loop;
    std::unique_ptr<platform::IEndpoint> m_endpoint;
    ZCalibrationSession m_session;
    DeviceOwnership m_owner;
    calib::Residuals m_residuals;
    TimerSlot m_resultTimer;
    bool m_active = false;
    bool m_result = false;
    QLabel* m_instruction = nullptr;
    QLabel* m_detail = nullptr;
    QPushButton* m_restart = nullptr;
    QPushButton* m_factory = nullptr;
    QPushButton* m_close = nullptr;
};
