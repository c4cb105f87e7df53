/*
 * Runs a pen-display calibration in a full-monitor window for the device that is current when
 * ShowOn is called. ShowOn fixes that device, makes the endpoint once, shows the window and posts
 * RELAYOUT_UI; when that message returns, Begin resets the session and tells the driver to send
 * raw points to the endpoint. Each point goes through OnEndpointMessage into the session until
 * Complete fits and stores the correction, or starts over. Finish, reached by the buttons, Escape,
 * a click or the timer on the result, the device change messages, or the window's destruction,
 * ends the driver's calibration mode once, guarded by m_active.
 */
#include "ui/dialogs/ZScreenCalibrateDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "app/CLogFile.h"
#include "app/CmdMsgHub.h"
#include "display/ZWorkAreaModel.h"
#include "driver/DriverLink.h"
#include "settings/ZSettingsDocument.h"
#include "ui/controls/UiText.h"

namespace {

// Dot diameter, the distance from the centre at which each cross arm starts (leaving a gap around
// the dot), and the vertical gap between stacked controls.
constexpr int kDotSize = 10;
constexpr int kArmStart = 10;
constexpr int kGap = 10;

// Called only for a fit that failed; any status not named here gets the out-of-range line.
const char* FitFailure(calib::FitStatus status) {
    switch (status) {
        case calib::FitStatus::kDegenerate:
            return "Calibration: the taps do not span the screen; nothing stored";
        case calib::FitStatus::kScattered:
            return "Calibration: a tap lies too far from its target; nothing stored";
        default:
            return "Calibration: the correction is out of range; nothing stored";
    }
}

QPushButton* Button(QWidget* parent, const char* name, const std::string& text) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    UiText::Set(button, text);
    UiText::SetAccessibleName(button, text);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

// Frameless and kept on top as a tool window; application modality keeps the program's other
// windows from taking input while it is shown. The result timer runs on the main loop and reports
// to this window as an ITimer.
ZScreenCalibrateDlg::ZScreenCalibrateDlg(platform::IEndpoints& endpoints, platform::IMainLoop& loop)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
      m_endpoints(endpoints),
      m_loop(loop),
      m_resultTimer(loop, this) {
    setObjectName("ZScreenCalibrateDlg");
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        "QWidget#ZScreenCalibrateDlg { background: #F8F8F8; }"
        "QLabel { color: #202020; font-size: 16px; }"
        "QPushButton { color: #202020; background: #FFFFFF; border: 1px solid #B8B8B8;"
        " border-radius: 6px; padding: 6px 22px; font-size: 14px; }"
        "QPushButton:hover { background: #EDEDED; }");
    m_instruction = new QLabel(this);
    m_instruction->setObjectName("ZScreenCalibrateDlg_LabelUI_Tip");
    m_instruction->setAlignment(Qt::AlignCenter);
    m_detail = new QLabel(this);
    m_detail->setObjectName("ZScreenCalibrateDlg_LabelUI_Result");
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->setVisible(false);
    m_restart = Button(this, "ZScreenCalibrateDlg_ButtonUI_Restart", "重新校准");
    m_factory = Button(this, "ZScreenCalibrateDlg_CButtonUI_DefaultCalibrate", "恢复出厂设置");
    m_close = Button(this, "ZScreenCalibrateDlg_ButtonUI_Close", "取消校准");
    connect(m_restart, &QPushButton::clicked, this, &ZScreenCalibrateDlg::Restart);
    connect(m_factory, &QPushButton::clicked, this, &ZScreenCalibrateDlg::FactoryReset);
    connect(m_close, &QPushButton::clicked, this, &ZScreenCalibrateDlg::Finish);
}

// A run still active when the window is destroyed is ended at the driver, so the device does not
// stay in calibration mode.
ZScreenCalibrateDlg::~ZScreenCalibrateDlg() {
    if (m_active) {
        DriverEndCalibration(m_owner.UUID());
    }
}

// 0 until the first ShowOn has made the endpoint.
platform::EndpointHandle ZScreenCalibrateDlg::Endpoint() const {
    return m_endpoint ? m_endpoint->Handle() : 0;
}

void ZScreenCalibrateDlg::ShowOn(const platform::Rect& monitor) {
    // A calibration runs for the device current now and for no other.
    DeviceOwnership device;
    // With no current device the window is not shown and no run starts.
    if (!device.OpenForCurrent()) {
        AppLog().Write("Calibration: no device is current; nothing to calibrate");
        return;
    }
    // A run for another device is ended at the driver first; a run for the same device continues
    // and is restarted by the RELAYOUT_UI below.
    if (m_active && device.UUID() != m_owner.UUID()) {
        Finish();
    }
    m_owner = device;
    if (!m_endpoint) {
        // The driver sends the raw points here; the window's own address, made once.
        m_endpoint = m_endpoints.Create(
            {}, m_loop, [this](const platform::EndpointMessage& m) { OnEndpointMessage(m); });
    }
    // m_result is cleared so a new run does not open on the previous result.
    m_active = true;
    m_result = false;
    m_resultTimer.Stop();
    setGeometry(monitor.left, monitor.top, monitor.Width(), monitor.Height());
    show();
    raise();
    activateWindow();
    // Begin runs when this message comes back through OnCmdMsg, by which point the window has the
    // monitor's size.
    PostCmdMsg("RELAYOUT_UI");
}

void ZScreenCalibrateDlg::OnCmdMsg(const std::string& name, const Json::Value&) {
    if (!m_active) {
        return;
    }
    // Every layout pass restarts the session at the first target with the window's current size,
    // or ends the run if the device is no longer current.
    if (name == "RELAYOUT_UI") {
        if (!m_owner.OwnerIsCurrent()) {
            Finish();
        } else if (isVisible()) {
            Begin();
        }
    } else if (m_owner.EndsOn(name) || name == "DisplaySettingsChanged" ||
               name == "CORE_MONITOR_CHANGED" || name == "MsgType_Exit") {
        Finish();
    }
}

// The session gets the window size, the rotation from the device type's mapping record and the
// device's maximum coordinates; the driver is then pointed at this window's endpoint.
void ZScreenCalibrateDlg::Begin() {
    const ZDevInfo& device = m_owner.Device();
    MappingRecord record;
    ZSettingsDocument::Instance().ReadMappingRecord(m_owner.DeviceType(), &record);
    m_session.Begin(width(), height(), record.rotateAngle, device.maxX, device.maxY);
    SetInstruction("校准：请点击十字中心的红点");
    m_detail->setVisible(false);
    m_restart->setVisible(false);
    m_factory->setVisible(true);
    m_close->setVisible(true);
    PlaceControls();
    DriverBeginCalibration(Endpoint(), m_owner.UUID());
    update();
}

void ZScreenCalibrateDlg::OnEndpointMessage(const platform::EndpointMessage& message) {
    // Messages are dropped while no run is active, while a result is shown (so late taps cannot
    // start a new run) and when they are not copy-data messages.
    if (!m_active || m_result || message.message != platform::kCopyDataMessage) {
        return;
    }
    // Points that arrive after the device stopped being current (the hub has not told yet)
    // are not its own any more: the run ends rather than fit them into another device.
    if (!m_owner.OwnerIsCurrent()) {
        AppLog().Write("Calibration: " + m_owner.UUID() + " is no longer the current device");
        Finish();
        return;
    }
    // The transport has already answered the driver; only the point is left to take.
    switch (m_session.OnRawPoint(message.dwData, message.data)) {
        case ZCalibrationSession::Step::kIgnored:
            AppLog().Write("Calibration: ignored a message of " +
                           std::to_string(message.data.size()) + " bytes, data word " +
                           std::to_string(message.dwData));
            return;
        case ZCalibrationSession::Step::kCollected:
            m_restart->setVisible(true);
            PlaceControls();
            update();
            return;
        case ZCalibrationSession::Step::kComplete:
            Complete();
            return;
    }
}

// The correction is stored only when the fit is kOk and the write succeeds. Otherwise the session
// starts over from the first target and the restart button is hidden again; on success the
// residuals are shown until the timer or a click ends the run.
void ZScreenCalibrateDlg::Complete() {
    const calib::FitResult fit = m_session.Fit();
    bool stored = false;
    if (fit.status != calib::FitStatus::kOk) {
        AppLog().Write(FitFailure(fit.status));
    } else {
        // The fitted coefficients are copied into the int32 vector that the settings write takes.
        const std::vector<std::int32_t> values(fit.coefficients.begin(), fit.coefficients.end());
        stored = StoreForOwner(values);
        if (!stored) {
            AppLog().Write("Calibration: the correction could not be stored; the old one stays");
        }
    }
    if (!stored) {
        m_session.Restart();
        SetInstruction("校准失败，请重新点击九个目标");
        m_restart->setVisible(false);
        PlaceControls();
        update();
        return;
    }
    m_residuals = m_session.Residuals(fit.coefficients);
    m_result = true;
    SetInstruction("校准完成");
    // The largest residual is shown with one decimal; for example, 2.34 shows as 2.3.
    m_detail->setText(UiText::Tr("最大偏差：%1 像素").arg(m_residuals.largest, 0, 'f', 1));
    m_detail->setAccessibleName(m_detail->text());
    m_detail->setVisible(true);
    m_restart->setVisible(false);
    m_factory->setVisible(false);
    m_close->setVisible(false);
    PlaceControls();
    update();
    m_resultTimer.Start(kResultMs);
}

void ZScreenCalibrateDlg::OnTimer(std::uint32_t timerId, std::uint64_t) {
    // Only the result timer closes the window; any other timer id is ignored.
    if (timerId == m_resultTimer.Id()) {
        Finish();
    }
}

void ZScreenCalibrateDlg::Restart() {
    // Back to the first target; the buttons stay as they are.
    m_session.Restart();
    SetInstruction("校准：请点击十字中心的红点");
    update();
}

void ZScreenCalibrateDlg::FactoryReset() {
    // Stores an empty correction for the device type and closes whether or not that write
    // succeeded.
    StoreForOwner({});
    Finish();
}

bool ZScreenCalibrateDlg::StoreForOwner(const std::vector<std::int32_t>& values) {
    // Into the section of the device calibrated, which is still the current one: a run whose
    // device left has ended before it could get here.
    if (!m_owner.OwnerIsCurrent() ||
        !ZSettingsDocument::Instance().WriteCalibration(m_owner.DeviceType(), values)) {
        return false;
    }
    // Listeners are told of the change only after a successful write.
    PostCmdMsg("UIConfigChanged");
    return true;
}

void ZScreenCalibrateDlg::Finish() {
    m_resultTimer.Stop();
    // wasActive makes a second call skip the driver, so calibration mode is ended once. The owner
    // is closed last because its UUID is still needed for that call.
    const bool wasActive = m_active;
    m_active = false;
    m_result = false;
    hide();
    if (wasActive) {
        DriverEndCalibration(m_owner.UUID());
    }
    m_owner.Close();
}

void ZScreenCalibrateDlg::mousePressEvent(QMouseEvent* event) {
    // While the result is shown, any click closes the window before the timer does.
    if (m_result) {
        Finish();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ZScreenCalibrateDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Finish();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ZScreenCalibrateDlg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceControls();
}

void ZScreenCalibrateDlg::SetInstruction(const std::string& source) {
    UiText::Set(m_instruction, source);
    m_instruction->setAccessibleName(m_instruction->text());
}

void ZScreenCalibrateDlg::PlaceControls() {
    // The label and the buttons one below the other, centred, a little above the middle so
    // that the centre target stays free.
    QWidget* const stack[] = {m_instruction, m_detail, m_restart, m_factory, m_close};
    int total = 0;
    for (QWidget* w : stack) {
        // isHidden rather than isVisible, so the stack is measured correctly before the window is
        // shown. Buttons are given at least 220 pixels of width; the labels keep their own width.
        if (!w->isHidden()) {
            w->adjustSize();
            total += w->height() + kGap;
        }
    }
    // For example, on a 1920 × 1080 window the arm is 40 and the stack ends at 540 − 40 − 30 =
    // 470, which is 30 pixels above the centre cross.
    int y = height() / 2 - width() / 48 - 30 - total;
    for (QWidget* w : stack) {
        if (!w->isHidden()) {
            const int wWidth = std::max(w->width(), w == m_instruction || w == m_detail ? 0 : 220);
            w->setGeometry((width() - wWidth) / 2, y, wWidth, w->height());
            y += w->height() + kGap;
        }
    }
}

void ZScreenCalibrateDlg::PaintTarget(QPainter& p, const calib::Point& at,
                                      const QColor& dot) const {
    // Arms run from kArmStart to width/48 from the centre; on a window 1920 wide that is from 10
    // to 40, so each arm is 30 pixels long and drawn 5 pixels thick.
    const int arm = width() / 48;
    p.setPen(QPen(QColor(0, 0, 0), 5));
    p.drawLine(at.x - kArmStart, at.y, at.x - arm, at.y);
    p.drawLine(at.x + kArmStart, at.y, at.x + arm, at.y);
    p.drawLine(at.x, at.y - kArmStart, at.x, at.y - arm);
    p.drawLine(at.x, at.y + kArmStart, at.x, at.y + arm);
    p.setPen(Qt::NoPen);
    p.setBrush(dot);
    p.drawEllipse(QRect(at.x - kDotSize / 2, at.y - kDotSize / 2, kDotSize, kDotSize));
}

void ZScreenCalibrateDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0xF8, 0xF8, 0xF8));
    if (!m_active) {
        return;
    }
    const calib::Points& targets = m_session.Targets();
    // During a run, targets up to the current one are drawn, the current one with a red dot; on
    // the result all targets are drawn in black.
    const int shown = m_result ? calib::kTargetCount - 1 : m_session.Index();
    // The bound on kTargetCount keeps the loop inside the target list even when Index has reached
    // the count.
    for (int k = 0; k <= shown && k < calib::kTargetCount; ++k) {
        PaintTarget(p, targets[k],
                    !m_result && k == m_session.Index() ? QColor(255, 0, 0) : QColor(0, 0, 0));
    }
    if (m_result) {
        p.setPen(QColor(40, 40, 40));
        QFont font = p.font();
        font.setPixelSize(14);
        p.setFont(font);
        for (int k = 0; k < calib::kTargetCount; ++k) {
            const calib::Point& t = targets[k];
            // Below the cross, clear of its lower arm.
            const int arm = width() / 48;
            // Each distance is centred in a 120 × 20 box that starts 4 pixels below the end of the
            // lower arm.
            p.drawText(QRect(t.x - 60, t.y + arm + 4, 120, 20), Qt::AlignCenter,
                       QString("%1 px").arg(m_residuals.distance[k], 0, 'f', 1));
        }
    }
}
