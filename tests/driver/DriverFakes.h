// Fakes of the services the driver link uses: a transport that records what is sent, a
// process starter that records what is started, and the settings and pen-context hooks.
#pragma once

#include <json/value.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/ICmdMsgHandler.h"
#include "driver/DriverMessage.h"
#include "driver/IDeviceDefaults.h"
#include "driver/ITabletContext.h"
#include "platform/IEndpoints.h"
#include "platform/IProcesses.h"

struct SentMessage {
    platform::EndpointHandle to = 0;
    platform::EndpointMessage message;
    std::chrono::milliseconds cap = platform::IEndpoints::kSendCap;  // the longest wait allowed
    // The payload up to its NUL, parsed.
    Json::Value Json() const;
    int Cmd() const { return Json()["cmd"].asInt(); }
    std::string Uuid() const { return Json()["param"]["UUID"].asString(); }
};

class FakeEndpoints : public platform::IEndpoints {
public:
    std::unique_ptr<platform::IEndpoint> Create(const platform::EndpointProperties&,
                                                platform::IMainLoop&,
                                                platform::EndpointReceiver) override {
        return nullptr;
    }
    platform::EndpointHandle Find(const std::string& name, std::int64_t value) override;
    std::vector<platform::EndpointHandle> FindAll(const std::string& name,
                                                  std::int64_t value) override {
        const platform::EndpointHandle found = Find(name, value);
        return found == 0 ? std::vector<platform::EndpointHandle>{}
                          : std::vector<platform::EndpointHandle>{found};
    }
    std::optional<std::int64_t> Send(platform::EndpointHandle to,
                                     const platform::EndpointMessage& message) override;
    std::optional<std::int64_t> SendWithin(platform::EndpointHandle to,
                                           const platform::EndpointMessage& message,
                                           std::chrono::milliseconds cap) override;
    void Abandon(platform::EndpointHandle to) override;
    // Runs inside every send before it is recorded, on the sender's thread: a test can hold
    // the sender there as a driver that does not answer would.
    void SetSendHook(std::function<void(const SentMessage&)> hook);
    // Whether a send gets its reply (as from a driver that runs) or is given up (a stopped one).
    void SetAnswers(bool answers);
    std::vector<platform::EndpointHandle> Abandoned();
    bool Post(platform::EndpointHandle to, const platform::EndpointMessage& message) override;

    void SetDriver(platform::EndpointHandle handle);
    std::vector<SentMessage> Sent();
    std::vector<int> SentCmds();
    void Clear();

private:
    std::mutex m_lock;
    platform::EndpointHandle m_driver = 0;
    std::vector<SentMessage> m_sent;
    std::vector<platform::EndpointHandle> m_abandoned;
    std::function<void(const SentMessage&)> m_hook;
    bool m_answers = true;
};

class FakeProcesses : public platform::IProcesses {
public:
    struct Started {
        std::string path;
        std::vector<std::string> args;
    };
    std::vector<platform::ProcessEntry> List() const override { return {}; }
    std::string ImagePath(std::int64_t) const override { return {}; }
    bool Terminate(std::int64_t) override { return false; }
    std::int64_t CurrentPid() const override { return 4242; }
    bool Start(const std::string& path, const std::vector<std::string>& args, int* error) override;
    platform::ShellResult ShellStart(const platform::ShellRequest&) override {
        return platform::ShellResult::Failed;
    }
    bool IsAdministrator() const override { return false; }
    bool Is64BitOs() const override { return true; }

    // Every attempt, including those that failed.
    std::vector<Started> StartedPrograms();
    // Starts fail with this system error from now on (0: they succeed).
    void SetStartError(int error);

private:
    std::mutex m_lock;
    std::vector<Started> m_started;
    int m_startError = 0;
};

struct FakeDefaults : IDeviceDefaults {
    std::set<std::string> known;
    std::vector<std::string> asked;
    // Types whose section lacks what a description repairs, and the UUIDs repaired in order.
    std::set<std::string> lacking;
    std::vector<std::string> repaired;
    bool EnsureDeviceDefaults(const std::string& devType) override {
        asked.push_back(devType);
        return known.contains(devType);
    }
    bool RepairDescribedDevice(const ZDevInfo& info) override {
        if (lacking.erase(info.sDevType) == 0) {
            return false;
        }
        repaired.push_back(info.UUID);
        return true;
    }
};

struct FakeTablet : ITabletContext {
    int opened = 0;
    int closed = 0;
    void OpenTabletContext() override { ++opened; }
    void CloseTabletContext() override { ++closed; }
};

struct HubRecorder : ICmdMsgHandler {
    std::vector<std::pair<std::string, Json::Value>> messages;
    void OnCmdMsg(const std::string& name, const Json::Value& payload) override {
        messages.emplace_back(name, payload);
    }
    std::vector<std::string> Names() const;
    int Count(const std::string& name) const;
};

Json::Value ParseJson(const std::string& text);
