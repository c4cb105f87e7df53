#include "app/CmdMsgHub.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "app/ICmdMsgHandler.h"
#include "app/SysUtils.h"

struct CmdMsgHub::Core {
    // Re-entrant: a handler may create or destroy handlers, or send, during delivery.
    std::recursive_mutex registryLock;
    // handler → registration serial; the serial tells a handler apart from a later one
    // that happens to be allocated at the same address during a delivery.
    std::map<ICmdMsgHandler*, std::uint64_t> registry;
    std::uint64_t nextSerial = 1;

    std::atomic<platform::IMainLoop*> hubWindow{nullptr};

    mutable std::mutex pendingLock;
    std::map<std::uint32_t, Pending> pending;
    std::uint32_t counter = 0;
};

CmdMsgHub::CmdMsgHub() : m_core(std::make_shared<Core>()) {}

CmdMsgHub::~CmdMsgHub() = default;

CmdMsgHub& CmdMsgHub::Instance() {
    return ProcessInstance<CmdMsgHub>::Instance();
}

void CmdMsgHub::Register(ICmdMsgHandler* handler) {
    std::lock_guard lock(m_core->registryLock);
    m_core->registry[handler] = m_core->nextSerial++;
}

void CmdMsgHub::Unregister(ICmdMsgHandler* handler) {
    std::lock_guard lock(m_core->registryLock);
    m_core->registry.erase(handler);
}

bool CmdMsgHub::SetHubWindow(platform::IMainLoop* loop) {
    platform::IMainLoop* expected = nullptr;
    return loop != nullptr && m_core->hubWindow.compare_exchange_strong(expected, loop);
}

bool CmdMsgHub::HasHubWindow() const { return m_core->hubWindow.load() != nullptr; }

void CmdMsgHub::Post(const std::string& name, const Json::Value& payload) {
    platform::IMainLoop* loop = m_core->hubWindow.load();
    if (loop == nullptr) {
        return;
    }
    std::uint32_t id = 0;
    {
        std::lock_guard lock(m_core->pendingLock);
        id = ++m_core->counter;
        m_core->pending[id] = Pending{name, payload};
    }
    std::weak_ptr<Core> weak = m_core;
    loop->Post([this, weak, id] {
        if (auto core = weak.lock()) {
            DeliverPending(id);
        }
    });
}

void CmdMsgHub::DeliverPending(std::uint32_t id) {
    if (m_core->hubWindow.load() == nullptr) {
        return;
    }
    Pending message;
    {
        std::lock_guard lock(m_core->pendingLock);
        auto it = m_core->pending.find(id);
        if (it == m_core->pending.end()) {
            return;
        }
        message = std::move(it->second);
        m_core->pending.erase(it);
    }
    Send(message.name, message.payload);
}

void CmdMsgHub::Send(const std::string& name, const Json::Value& payload) {
    const std::string trimmed = Trim(name);
    if (trimmed.empty()) {
        return;
    }
    std::lock_guard lock(m_core->registryLock);
    std::vector<std::pair<ICmdMsgHandler*, std::uint64_t>> snapshot(m_core->registry.begin(),
                                                                    m_core->registry.end());
    // In the order the handlers registered: the core's handlers, made at start-up, act on a
    // message before the pages that show its result.
    std::sort(snapshot.begin(), snapshot.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [handler, serial] : snapshot) {
        // A handler destroyed by an earlier one during this delivery is skipped.
        auto it = m_core->registry.find(handler);
        if (it != m_core->registry.end() && it->second == serial) {
            handler->OnCmdMsg(trimmed, payload);
        }
    }
}

std::size_t CmdMsgHub::PendingCount() const {
    std::lock_guard lock(m_core->pendingLock);
    return m_core->pending.size();
}

void PostCmdMsg(const std::string& name, const Json::Value& payload) {
    CmdMsgHub::Instance().Post(name, payload);
}

void SendCmdMsg(const std::string& name, const Json::Value& payload) {
    CmdMsgHub::Instance().Send(name, payload);
}
