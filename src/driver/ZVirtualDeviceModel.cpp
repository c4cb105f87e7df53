// The device model half of ZVirtualDevice: the device map, the current device and the
// announcements of connection and disconnection.
#include <map>
#include <set>

#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "driver/DriverProtocol.h"
#include "driver/ZVirtualDevice.h"

void ZVirtualDevice::OnDeviceDescription(const Json::Value& param) {
    const ZDevInfo info = ParseDevInfo(param);
    m_awaited.erase(Trim(info.UUID));
    // A device already known keeps its first description and does not become current again.
    if (AddDeviceIfNew(info)) {
        // Repaired here, for this device, rather than when "DevConnected" is delivered: by then
        // a second device described in the same burst may be current, and this one's section
        // would keep what it lacks.
        if (m_services.defaults.RepairDescribedDevice(info)) {
            m_repairsWaiting = true;
        }
        SetCurrentDevice(info);
    }
    if (m_repairsWaiting && m_awaited.empty()) {
        AnnounceRepairs();
    }
}

void ZVirtualDevice::AnnounceRepairs() {
    // Command 4 reloads every section: one for all the devices of a burst.
    m_repairsWaiting = false;
    PostCmdMsg("UIConfigChanged", Json::Value());
}

bool ZVirtualDevice::AddDeviceIfNew(const ZDevInfo& info) {
    const std::string uuid = Trim(info.UUID);
    if (uuid.empty() || m_devices.contains(uuid)) {
        return false;
    }
    m_devices.emplace(uuid, info);
    return true;
}

void ZVirtualDevice::SetCurrentDevice(const ZDevInfo& info) {
    const std::string uuid = Trim(info.UUID);
    if (uuid == m_currentUUID) {
        return;
    }
    m_currentUUID = uuid;
    m_profileIndex = -1;
    if (!uuid.empty()) {
        m_curDevInfo = info;
        PostCmdMsg("DevConnected", Json::Value());
        m_services.tablet.OpenTabletContext();
        SendToDriver(CMD_DRV_SelectDevice, m_clientWnd, uuid);
    } else {
        m_curDevInfo = ZDevInfo();
        PostCmdMsg("DevDisConnected", Json::Value());
        m_services.tablet.CloseTabletContext();
    }
}

void ZVirtualDevice::ReconcileDeviceList(const Json::Value& param) {
    // Repairs still waiting for a description that has not come are told now; the devices
    // this list asks for start a new burst.
    if (m_repairsWaiting) {
        AnnounceRepairs();
    }
    m_awaited.clear();
    const Json::Value& devs = param.isObject() ? param["devs"] : Json::Value::nullSingleton();
    std::map<std::string, std::string> listed;
    if (devs.isArray() || devs.isObject()) {
        for (const Json::Value& entry : devs) {
            if (!entry.isObject()) {
                continue;
            }
            const std::string uuid =
                entry["UUID"].isString() ? Trim(entry["UUID"].asString()) : std::string();
            if (uuid.empty()) {
                continue;
            }
            listed[uuid] =
                entry["sDevType"].isString() ? entry["sDevType"].asString() : std::string();
        }
    }

    bool currentRemoved = false;
    for (auto it = m_devices.begin(); it != m_devices.end();) {
        if (listed.contains(it->first)) {
            ++it;
            continue;
        }
        currentRemoved = currentRemoved || it->first == m_currentUUID;
        it = m_devices.erase(it);
    }
    if (currentRemoved) {
        ZDevInfo successor;
        if (!m_devices.empty() &&
            m_services.defaults.EnsureDeviceDefaults(m_devices.begin()->second.sDevType)) {
            successor = m_devices.begin()->second;
        }
        SetCurrentDevice(successor);
    }

    for (const auto& [uuid, devType] : listed) {
        if (m_devices.contains(uuid)) {
            continue;
        }
        // Only models the tables know are asked for; others stay out unless described unasked.
        if (m_services.defaults.EnsureDeviceDefaults(devType)) {
            m_awaited.insert(uuid);
            SendToDriver(CMD_DRV_QueryDevInfo, m_clientWnd, uuid);
        }
    }

    if (devs.empty()) {
        SetCurrentDevice(ZDevInfo());
    }
}

void ZVirtualDevice::DropDevices() {
    // The devices were the driver's; with no driver to restart none is connected any more.
    m_devices.clear();
    m_awaited.clear();
    SetCurrentDevice(ZDevInfo());
}

bool ZVirtualDevice::FindDevice(const std::string& uuid, ZDevInfo* info) const {
    const auto it = m_devices.find(Trim(uuid));
    if (it == m_devices.end()) {
        return false;
    }
    *info = it->second;
    return true;
}

void ZVirtualDevice::GetDeviceUUIDs(std::vector<std::string>* uuids) const {
    uuids->clear();
    for (const auto& entry : m_devices) {
        uuids->push_back(entry.first);
    }
}

void ZVirtualDevice::OnSwitchDev(const Json::Value& payload) {
    const std::string uuid = payload.isObject() && payload["UUID"].isString()
                                 ? payload["UUID"].asString()
                                 : std::string();
    const auto it = m_devices.find(uuid);
    if (it == m_devices.end()) {
        return;
    }
    SendToDriver(CMD_DRV_SwitchDevice, m_clientWnd, uuid);
    SetCurrentDevice(it->second);
}
