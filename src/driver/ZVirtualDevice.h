// The program's link to the driver process and its model of the connected devices. It finds
// or starts the driver every two seconds on its worker, sends the numbered commands, and
// turns the driver's notifications into device-model changes and hub messages.
#pragma once

#include <json/value.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/CPackHandle.h"
#include "app/ICmdMsgHandler.h"
#include "app/ITimer.h"
#include "app/TimerSlot.h"
#include "app/ZWorkQueue.h"
#include "driver/DriverMessage.h"
#include "driver/DriverStatus.h"
#include "driver/IDeviceDefaults.h"
#include "driver/ITabletContext.h"
#include "driver/ZDevInfo.h"
#include "platform/IEndpoints.h"
#include "platform/IMainLoop.h"
#include "platform/IProcesses.h"

struct DriverLinkConfig {
    std::string programFolder;
    std::string dataFolder;
    std::string brandName;     // "BrandName" of the brand configuration
    Json::Value customerCode;  // "CustomerCode" of the brand configuration, as stored
};

struct DriverLinkServices {
    platform::IMainLoop& loop;
    platform::IEndpoints& endpoints;
    platform::IProcesses& processes;
    IDeviceDefaults& defaults;
    ITabletContext& tablet;
};

class ZVirtualDevice : public CPackHandle, public ICmdMsgHandler, public ITimer {
public:
    static constexpr std::int32_t kConnectJob = 1;
    static constexpr std::uint32_t kConnectIntervalMs = 2000;
    // After a failed start of the driver the next one waits 2 s, then twice as long after
    // each further failure, up to this.
    static constexpr std::uint64_t kLongestStartDelayMs = 60000;
    // The goodbye at exit waits no longer than this for a driver that stopped answering.
    static constexpr std::chrono::milliseconds kGoodbyeCap{1000};
    // While the driver leaves a registration unanswered (stopped or hung), a command waits no
    // longer than this for its reply: it waits in the driver's queue all the same, and the
    // window must not freeze for a whole send cap on each one.
    static constexpr std::chrono::milliseconds kUnansweredCap{100};

    ZVirtualDevice(DriverLinkServices services, DriverLinkConfig config);
    ~ZVirtualDevice() override;
    ZVirtualDevice(const ZVirtualDevice&) = delete;
    ZVirtualDevice& operator=(const ZVirtualDevice&) = delete;

    // --- channel ---
    void SetClientWnd(platform::EndpointHandle wnd);
    platform::EndpointHandle ClientWnd() const;
    // Starts the worker, queues a first connect and the 2 s connect timer. False when the
    // worker cannot start.
    bool StartWork();
    // Says goodbye to the driver (command 21, waiting at most kGoodbyeCap), gives the driver
    // up and stops the timer and the worker.
    void Stop();
    // A connect is queued or running.
    bool ConnectPending() const { return m_connectPending; }
    // What is known of the driver process; each change is posted as "DriverStateChanged".
    DriverStatus Status() const;
    // Looks for the driver (and starts it) at once, as the "Retry" of a failed start does,
    // whatever the delay after earlier failed starts.
    void Retry();
    // False while a registration sent to the driver's endpoint went unanswered and nothing
    // has come from the driver since: it is stopped or hung, and no further registration is
    // sent to it (it would only queue up behind the first).
    bool DriverAnswers() const { return m_unanswered == 0; }
    // One connect tick: registers with the driver, or starts it when it is missing.
    bool ConnectDriver();
    // True when the driver took the message (replied). The wait is at most `cap`, and at
    // most kUnansweredCap while the driver does not answer.
    bool SendToDriver(std::int32_t cmd, platform::EndpointHandle hwnd, const std::string& uuid,
                      std::chrono::milliseconds cap = platform::IEndpoints::kSendCap);
    // The command to the current device from the client window.
    void SendCmd(std::int32_t cmd);
    platform::EndpointHandle DriverWnd() const;

    static bool IsDriverMessage(const CopyDataStruct& copy);
    // An incoming driver message, after the driver was released. Returns 0.
    std::int64_t OnCopyData(std::int64_t wParam, const CopyDataStruct& copy);
    // A driver message already parsed from its payload.
    void OnDriverMessage(const Json::Value& message);

    // --- devices ---
    void ReconcileDeviceList(const Json::Value& param);
    bool AddDeviceIfNew(const ZDevInfo& info);
    void SetCurrentDevice(const ZDevInfo& info);
    bool FindDevice(const std::string& uuid, ZDevInfo* info) const;
    void GetDeviceUUIDs(std::vector<std::string>* uuids) const;
    const std::string& CurrentUUID() const { return m_currentUUID; }
    const ZDevInfo& CurDevInfo() const { return m_curDevInfo; }
    int CurrentProfileIndex() const { return m_profileIndex; }
    void SetCurrentProfileIndex(int index) { m_profileIndex = index; }

    void OnCmdMsg(const std::string& name, const Json::Value& payload) override;
    void OnWorkItem(const ZWorkItem& item) override;
    void OnTimer(std::uint32_t timerId, std::uint64_t timeMs) override;

private:
    void QueueConnect();
    void SetStatus(const DriverStatus& status);
    void Dispatch(std::int32_t cmd, const Json::Value& param);
    void OnDeviceDescription(const Json::Value& param);
    void OnSwitchDev(const Json::Value& payload);
    void AnnounceRepairs();
    // The driver is gone for good (it could not be started again): no device is connected.
    void DropDevices();
    // Worker: a start is due (none failed, or the delay after the last failure has passed).
    bool StartDue();
    void NoteFailedStart();

    DriverLinkServices m_services;
    DriverLinkConfig m_config;
    ZWorkQueue m_work;
    TimerSlot m_connectTimer;
    // A connect is queued or running: a tick queues no second one behind a driver that
    // accepts connections but never answers.
    std::atomic<bool> m_connectPending{false};

    // Written by the worker, read anywhere.
    mutable std::mutex m_statusLock;
    DriverStatus m_status;
    // The driver this link started last and has not seen yet; worker only.
    std::int64_t m_startedPid = 0;
    // The main loop's clock when the connect was queued (the worker reads no clock itself).
    std::atomic<std::uint64_t> m_queuedAtMs{0};
    // Failed starts in a row and when the next start is due; worker only.
    int m_failedStarts = 0;
    std::uint64_t m_nextStartMs = 0;
    // Set by Retry: the worker forgets the failed starts before its next look.
    std::atomic<bool> m_startNow{false};
    // The driver endpoint that left a registration unanswered; 0 when none.
    std::atomic<platform::EndpointHandle> m_unanswered{0};

    // Guards the driver endpoint, which the worker refreshes and the main thread reads.
    mutable std::recursive_mutex m_channelLock;
    platform::EndpointHandle m_driverWnd = 0;
    std::atomic<platform::EndpointHandle> m_clientWnd{0};

    // The device model; main thread only.
    std::map<std::string, ZDevInfo> m_devices;
    std::string m_currentUUID;
    ZDevInfo m_curDevInfo;
    int m_profileIndex = -1;
    // Devices asked for with command 3 and not described yet: the burst of descriptions that
    // the last device list started.
    std::set<std::string> m_awaited;
    // A described device's section was repaired and the driver has not been told.
    bool m_repairsWaiting = false;
};
