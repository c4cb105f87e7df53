// The link to the companion programs beside the app: the companion server (advertisements,
// advice messages, feedback) and the diagnosis tool. It starts them when needed, sends them
// JSON commands through the endpoints marked with their property, and runs the update check
// and the diagnosis start on its own worker thread.
#pragma once

#include <json/value.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/CPackHandle.h"
#include "app/ZWorkQueue.h"
#include "companion/ICompanionEndpoints.h"

class CLogFile;

namespace platform {
class INamedMutexes;
class IProcesses;
}  // namespace platform

struct ZUserSettings {
    std::string brandName;
    std::string adUrl;          // the brand's "AdUrl"
    std::string serverUrl;      // the brand's "ServerUrl"
    std::string dataPath;       // the data folder
    std::string programFolder;  // where TabletServer and the diagnosis tools live
};

struct AdPicture {
    std::string imgSavePath;
    std::string url;
};

class ZUser : public CPackHandle {
public:
    // The property value both companion programs mark their endpoints with.
    static constexpr std::int64_t kWndPropValue = 19810815;
    // dwData of the messages the companion server sends to the main window.
    static constexpr std::uint64_t kServerCopyDataMagic = 20200227;
    static constexpr std::int64_t kServerAdListCmd = 6245;

    static constexpr std::int32_t kUpdateCheckItem = 103;  // ZUpdateCheck::kWorkItemCode
    static constexpr std::int32_t kDiagnoseItem = 104;
    // After starting the diagnosis tool, it is asked to show itself this often, this far apart.
    static constexpr int kDiagnoseAttempts = 5;
    static constexpr std::chrono::milliseconds kDiagnoseRetry{500};

    // Runs one update check for the command {"SenderID", "ControlParam"} (worker thread).
    using UpdateRunner = std::function<void(const Json::Value& command)>;
    using Sleeper = std::function<void(std::chrono::milliseconds)>;

    // Everything given by reference outlives this object.
    ZUser(ZUserSettings settings, ICompanionEndpoints& endpoints, platform::IProcesses& processes,
          platform::INamedMutexes& mutexes, CLogFile& log, UpdateRunner updateRunner,
          Sleeper sleeper = DefaultSleeper());
    ~ZUser() override;

    // Starts the companion server unless its lock is held (main thread).
    void EnsureServerRunning();

    // One command to every companion server endpoint; false when none matched.
    bool SendToServer(const Json::Value& message);
    void SetAdviceMessages(bool on);
    void SendClientWindow(std::int64_t mainWindow);
    void EnableFeedback(bool on);

    // Queues an update check (work item 103); the worker starts on the first item.
    bool QueueUpdateCheck(std::int64_t senderId, const std::string& control);
    // Queues the diagnosis start (work item 104) unless one is queued or running. True when
    // an item was queued.
    bool QueueDiagnose();

    // Sends the styled JSON (no terminating NUL, dwData 0) to every endpoint marked
    // name = value. True when at least one matched.
    bool BroadcastByProp(std::int64_t value, const std::string& name, const Json::Value& message);

    // A message from the companion server (main thread). True when the advertisement list
    // was replaced, so the pictures must be reloaded.
    bool OnServerMessage(std::uint64_t dwData, const std::string& bytes);
    bool OnServerAdList(const Json::Value& data);
    std::vector<AdPicture> AdList() const;

    // The wrapped start-up argument of the companion server or of the diagnosis tool.
    std::string StartupArgument(bool forServer) const;

    std::string ServerProperty() const { return m_settings.brandName + "Server"; }
    std::string DiagnoseProperty() const { return m_settings.brandName + "Diagnose"; }

    void OnWorkItem(const ZWorkItem& item) override;

private:
    static Sleeper DefaultSleeper();
    bool Queue(const ZWorkItem& item);
    void OpenDiagnose();

    ZUserSettings m_settings;
    ICompanionEndpoints& m_endpoints;
    platform::IProcesses& m_processes;
    platform::INamedMutexes& m_mutexes;
    CLogFile& m_log;
    UpdateRunner m_updateRunner;
    Sleeper m_sleeper;

    mutable std::mutex m_adLock;
    std::vector<AdPicture> m_adList;

    // Makes "is it queued?" and "queue it" one step.
    std::mutex m_queueing;
    // Last, so that the worker stops before the members it uses go away.
    ZWorkQueue m_queue{this};
};
