/*
 * Links the program to the driver process. A two-second timer and Retry queue connect jobs on a
 * worker, and each job either finds the driver's endpoint and registers with it, or starts the
 * driver program, waiting longer after each failed start. The status sits under its own lock and
 * is posted as "DriverStateChanged" only when it changes. Commands go out through SendToDriver,
 * which waits less while a registration is unanswered. Incoming copy-data messages are checked,
 * parsed and dispatched either to hub messages or to the device model.
 */
#include "driver/ZVirtualDevice.h"

#include <algorithm>

#include "app/CLogFile.h"
#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "driver/DriverProtocol.h"

ZVirtualDevice::ZVirtualDevice(DriverLinkServices services, DriverLinkConfig config)
    : m_services(services),
      m_config(std::move(config)),
      m_work(this),
      m_connectTimer(services.loop, this) {}

ZVirtualDevice::~ZVirtualDevice() {
    // The timer stops first, so that no tick queues a connect while the worker is stopping.
    m_connectTimer.Stop();
    m_work.Stop();
}

void ZVirtualDevice::SetClientWnd(platform::EndpointHandle wnd) {
    m_clientWnd = wnd;
}

platform::EndpointHandle ZVirtualDevice::ClientWnd() const {
    return m_clientWnd;
}

platform::EndpointHandle ZVirtualDevice::DriverWnd() const {
    std::lock_guard lock(m_channelLock);
    return m_driverWnd;
}

bool ZVirtualDevice::StartWork() {
    int error = 0;
    if (!m_work.Start(&error)) {
        AppLog().Write("Start Work Thread fail:" + NumberToText(error));
        return false;
    }
    QueueConnect();
    m_connectTimer.Start(kConnectIntervalMs);
    return true;
}

void ZVirtualDevice::Stop() {
    m_connectTimer.Stop();
    // The goodbye carries an empty UUID and goes out before the worker stops, while the driver
    // endpoint is still known.
    SendToDriver(CMD_DRV_Unregister, m_clientWnd, "", kGoodbyeCap);
    // A registration still waiting for a stopped driver must not hold up the exit either.
    if (const platform::EndpointHandle driver = DriverWnd(); driver != 0) {
        m_services.endpoints.Abandon(driver);
    }
    m_work.Stop();
}

void ZVirtualDevice::OnTimer(std::uint32_t, std::uint64_t) {
    QueueConnect();
}

void ZVirtualDevice::QueueConnect() {
    // exchange returns the earlier value, so only the first caller since the last job finished
    // posts one; the others return here.
    if (m_connectPending.exchange(true)) {
        return;
    }
    // The caller's clock is stored for the worker, which compares it in StartDue and builds the
    // next due time from it in NoteFailedStart.
    m_queuedAtMs = m_services.loop.NowMs();
    if (!m_work.Post(ZWorkItem(kConnectJob))) {
        // A failed post clears the flag again; otherwise every later tick would return at the
        // exchange above and no connect would ever be queued.
        m_connectPending = false;
    }
}

void ZVirtualDevice::OnWorkItem(const ZWorkItem& item) {
    if (item.code == kConnectJob) {
        ConnectDriver();
        // The flag is cleared only after ConnectDriver returns, so ticks during a slow send to a
        // hung driver queue nothing behind it.
        m_connectPending = false;
    }
}

DriverStatus ZVirtualDevice::Status() const {
    std::lock_guard lock(m_statusLock);
    return m_status;
}

void ZVirtualDevice::SetStatus(const DriverStatus& status) {
    {
        std::lock_guard lock(m_statusLock);
        // An unchanged status posts nothing, so the repeated ticks of a steady state send no
        // messages.
        if (m_status == status) {
            return;
        }
        m_status = status;
    }
    PostCmdMsg("DriverStateChanged", status.ToJson());
}

void ZVirtualDevice::Retry() {
    // The flag makes the worker's next StartDue forget the failure count, so the start happens on
    // this connect instead of after the backoff.
    m_startNow = true;
    SetStatus(DriverStatus{});
    QueueConnect();
}

bool ZVirtualDevice::StartDue() {
    if (m_startNow.exchange(false)) {
        m_failedStarts = 0;
    }
    // With failures, a start is due once the queue time reaches the due time: queued at 10000 with
    // next start at 14000 gives false, and true from 14000 on.
    return m_failedStarts == 0 || m_queuedAtMs >= m_nextStartMs;
}

void ZVirtualDevice::NoteFailedStart() {
    // A missing or broken driver program is not started every two seconds for ever: each
    // failure doubles the wait, so the log and the process table are not flooded.
    ++m_failedStarts;
    std::uint64_t delay = kConnectIntervalMs;
    // Failures 1, 2 and 3 give 2 s, 4 s and 8 s; failure 6 doubles five times to 64 s, which the
    // min cuts to 60 s; once delay reaches 64 s the loop stops, so no count overflows it.
    for (int i = 1; i < m_failedStarts && delay < kLongestStartDelayMs; ++i) {
        delay *= 2;
    }
    delay = std::min(delay, kLongestStartDelayMs);
    m_nextStartMs = m_queuedAtMs + delay;
    AppLog().Write("Open TabletDriver: next try in " + NumberToText(delay / 1000) + " s");
}

bool ZVirtualDevice::ConnectDriver() {
    platform::EndpointHandle found = 0;
    {
        std::lock_guard lock(m_channelLock);
        // A miss stores 0 as well, so DriverWnd on the main thread reports no driver from then on.
        m_driverWnd = m_services.endpoints.Find(kDriverWndProperty, kDriverWndMark);
        found = m_driverWnd;
    }
    if (found != 0) {
        m_startedPid = 0;
        m_failedStarts = 0;
        SetStatus({DriverState::Running});
        // A second registration would only queue behind the first in the driver's queue, so none
        // is sent.
        if (m_unanswered == found) {
            // The last registration still waits in the driver's queue; it answers that one
            // when it runs again.
            return true;
        }
        m_unanswered = 0;
        // The endpoint is marked only when the send fails and it is still the one found here.
        if (!SendToDriver(CMD_DRV_Register, m_clientWnd, "") && DriverWnd() == found) {
            m_unanswered = found;
            AppLog().Write("TabletDriver does not answer; no more registrations until it does");
        }
        return true;
    }
    m_unanswered = 0;
    DriverStatus next = Status();
    // The pid is dropped whether or not an exit code is reported.
    if (m_startedPid != 0) {
        // The copy started last time ended before it ever answered.
        if (const std::optional<int> code = m_services.processes.ExitCode(m_startedPid)) {
            next = {DriverState::StartFailed, StartFailure::Exited, *code};
            NoteFailedStart();
        }
        m_startedPid = 0;
    }
    // Not due yet: the current status stays, or becomes the Exited failure found above.
    if (!StartDue()) {
        SetStatus(next);
        return true;
    }
    DriverStartup startup;
    startup.cfgWnd = m_clientWnd;
    startup.customerCode = m_config.customerCode;
    startup.brandName = m_config.brandName;
    startup.dataPath = m_config.dataFolder;
    const std::string argument = BuildDriverStartupArgument(startup);
    const std::string path = m_config.programFolder + "/" + kDriverProgram;
    AppLog().Write("Open TabletDriver");
    int error = 0;
    const std::int64_t pid = m_services.processes.StartTracked(path, {argument}, &error);
    if (pid == 0) {
        AppLog().Write("Open TabletDriver fail:" + NumberToText(error));
        next = {DriverState::StartFailed, StartFailureOf(error), error};
        NoteFailedStart();
    } else {
        // Only a positive pid is kept for the exit check on a later tick.
        m_startedPid = pid > 0 ? pid : 0;
        // A failure stays on show while the copies started since keep failing.
        if (next.state != DriverState::StartFailed) {
            next = {DriverState::Starting};
        }
    }
    SetStatus(next);
    return true;
}

bool ZVirtualDevice::SendToDriver(std::int32_t cmd, platform::EndpointHandle hwnd,
                                  const std::string& uuid, std::chrono::milliseconds cap) {
    DriverCommandArgs args;
    args.cmd = cmd;
    args.pid = m_services.processes.CurrentPid();
    args.hwnd = hwnd;
    args.uuid = uuid;
    args.brand = m_config.brandName;
    const CopyDataStruct copy = BuildDriverCommand(args);
    // The lock covers the look-up only: the transport keeps messages to one peer in order and
    // bounds each send, so a hung driver holds up no caller for longer than one send cap.
    const platform::EndpointHandle driver = DriverWnd();
    if (driver == 0) {
        return false;
    }
    platform::EndpointMessage message;
    message.message = platform::kCopyDataMessage;
    message.wParam = hwnd;
    message.dwData = copy.dwData;
    message.data = copy.data;
    if (!DriverAnswers()) {
        cap = std::min(cap, kUnansweredCap);
    }
    // True only when SendWithin returns a value within the cap.
    return m_services.endpoints.SendWithin(driver, message, cap).has_value();
}

void ZVirtualDevice::SendCmd(std::int32_t cmd) {
    SendToDriver(cmd, m_clientWnd, m_currentUUID);
}

bool ZVirtualDevice::IsDriverMessage(const CopyDataStruct& copy) {
    // Both checks must pass: the magic value and a payload that parses.
    return copy.dwData == DRV_COPYDATA_MAGIC && ParseDriverPayload(copy.data).has_value();
}

std::int64_t ZVirtualDevice::OnCopyData(std::int64_t, const CopyDataStruct& copy) {
    // The transport has released the driver already; everything here runs afterwards.
    if (copy.dwData != DRV_COPYDATA_MAGIC) {
        return 0;
    }
    const std::optional<Json::Value> message = ParseDriverPayload(copy.data);
    if (!message) {
        AppLog().Write("driver message dropped: not JSON");
        return 0;
    }
    OnDriverMessage(*message);
    return 0;
}

void ZVirtualDevice::OnDriverMessage(const Json::Value& message) {
    if (!message.isObject()) {
        AppLog().Write("driver message dropped: not a JSON object");
        return;
    }
    // Whatever it says, the driver runs and reads its queue again.
    m_unanswered = 0;
    const Json::Value& cmd = message["cmd"];
    // The command must be integral and fit an int; 3.0 or a number too large for an int is
    // dropped.
    if (!cmd.isIntegral() || !cmd.isConvertibleTo(Json::intValue)) {
        AppLog().Write("driver message dropped: no command number");
        return;
    }
    Dispatch(cmd.asInt(), message["param"]);
}

namespace {

std::string TextMember(const Json::Value& param, const char* name) {
    if (!param.isObject()) {
        return {};
    }
    const Json::Value& value = param[name];
    return value.isString() ? value.asString() : std::string();
}

}  // namespace

void ZVirtualDevice::Dispatch(std::int32_t cmd, const Json::Value& param) {
    // A non-object param is replaced by null, so each member lookup below reads null, and
    // TextMember returns "".
    const Json::Value& object = param.isObject() ? param : Json::Value::nullSingleton();
    switch (cmd) {
        case MSG_DRV_MonitorChanged: {
            Json::Value payload(Json::objectValue);
            payload["DevRDCode"] = object["DevName"];
            PostCmdMsg("CORE_MONITOR_CHANGED", payload);
            break;
        }
        case MSG_DRV_DevList:
            ReconcileDeviceList(object);
            break;
        case MSG_DRV_DevInfo:
            OnDeviceDescription(object);
            break;
        case MSG_DRV_AdminState:
            if (object["bAdmin"].isBool() && object["bAdmin"].asBool()) {
                PostCmdMsg("RunAsAdmin", Json::Value());
            }
            break;
        case MSG_DRV_Power:
            // An empty current UUID matches nothing, so with no current device no power info is
            // posted; the whole param is forwarded.
            if (!m_currentUUID.empty() && Trim(TextMember(object, "UUID")) == m_currentUUID) {
                PostCmdMsg("PowerInfo", param);
            }
            break;
        case MSG_DRV_MuxKeyDown:
            if (!m_currentUUID.empty() && TextMember(object, "UUID") == m_currentUUID) {
                PostCmdMsg("MuxKeyDown", param);
            }
            break;
        case MSG_DRV_ShowEKeys: {
            // The lookup uses the UUID text as it arrives, while the map keys were trimmed on
            // insertion.
            const auto it = m_devices.find(TextMember(object, "UUID"));
            if (it != m_devices.end()) {
                Json::Value payload(Json::objectValue);
                payload["DevRDCode"] = it->second.sDevType;
                payload["AppPath"] = Trim(TextMember(object, "appPath"));
                PostCmdMsg("ShowEKeysValue", payload);
            }
            break;
        }
        case MSG_DRV_ShowCfgWnd:
            PostCmdMsg("ShowCfgWnd", Json::Value());
            break;
        case MSG_DRV_TouchHKeyUp: {
            const auto it = m_devices.find(TextMember(object, "UUID"));
            if (it != m_devices.end()) {
                Json::Value payload(Json::objectValue);
                payload["DevRDCode"] = it->second.sDevType;
                PostCmdMsg("TouchHKeyUP", payload);
            }
            break;
        }
        default:
            // 260, 262, 266 and numbers the driver may add later mean nothing here.
            break;
    }
}

void ZVirtualDevice::OnCmdMsg(const std::string& name, const Json::Value& payload) {
    if (name == "UIConfigChanged" || name == "AddOneNewApp") {
        SendCmd(CMD_DRV_ReloadConfig);
    } else if (name == "DisplaySettingsChanged") {
        SendCmd(CMD_DRV_DisplayChanged);
    } else if (name == "SwitchDev") {
        OnSwitchDev(payload);
    } else if (name == "DriverRetry") {
        Retry();
    } else if (name == "DriverStateChanged" && Status().state == DriverState::StartFailed) {
        DropDevices();
    }
}
