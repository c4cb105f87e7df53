/*
 * Plays the tablet driver for the settings program. It parses commands that arrive on the
 * endpoint, answers them with JSON notifications, and takes control operations (plug, unplug, tap,
 * notify, flood) that drive tests. SimPeer supplies the endpoint, the client handle, Tell and
 * recording. m_catalogue holds every known description by UUID, m_plugged the connected subset,
 * and m_calibrationWnd the window that raw pen points go to between calibration begin and end.
 * Without LoadCatalogue nothing is plugged, and the lists that are sent are empty.
 */
#include "DriverSim.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "app/SysUtils.h"
#include "driver/DriverMessage.h"
#include "driver/DriverProtocol.h"

namespace {

// The data word of a raw pen point during calibration.
constexpr std::uint64_t kRawPenPointData = 202009012;

// Uses jsoncpp's stream reader with the builder's default settings. The error text is dropped;
// only success or failure is returned.
bool ParseLenient(const std::string& text, Json::Value* value) {
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    return Json::parseFromStream(builder, in, value, &errors);
}

// Used only to label log lines. An unknown id still goes on to OnCommand's switch.
std::string CommandName(int cmd) {
    switch (cmd) {
        case CMD_DRV_Register:
            return "register";
        case CMD_DRV_QueryDevInfo:
            return "describe a device";
        case CMD_DRV_ReloadConfig:
            return "reload the settings";
        case CMD_DRV_DisplayChanged:
            return "the screens changed";
        case CMD_DRV_CalibrateBegin:
            return "calibration begins";
        case CMD_DRV_CalibrateEnd:
            return "calibration ends";
        case CMD_DRV_SelectDevice:
            return "select a device";
        case CMD_DRV_QueryPower:
            return "battery level";
        case CMD_DRV_Unregister:
            return "unregister";
        case CMD_DRV_AdminRestart:
            return "restart as administrator";
        case CMD_DRV_SwitchDevice:
            return "switch device";
        case CMD_DRV_MultimediaOff:
            return "multimedia keys off";
        case CMD_DRV_MultimediaOn:
            return "multimedia keys on";
        case CMD_DRV_WindowsWheelOn:
            return "system wheel on";
        case CMD_DRV_WindowsWheelOff:
            return "system wheel off";
        case CMD_DRV_TouchMonitorOn:
            return "touch screen on";
        case CMD_DRV_TouchMonitorOff:
            return "touch screen off";
        default:
            return "unknown command";
    }
}

}  // namespace

// Hands SimPeer the lenient parser and the text it uses when no client is known.
DriverSim::DriverSim(platform::IEndpoints& endpoints, Say say, std::string recordPath)
    : SimPeer(endpoints, std::move(say), std::move(recordPath), ParseLenient,
              "no settings program has registered") {}

// A non-array fails and changes nothing. Entries without a UUID are skipped, and a repeated UUID
// replaces the earlier description.
bool DriverSim::LoadCatalogue(const Json::Value& catalogue, bool plugAll,
                              const std::string& pluggedType) {
    if (!catalogue.isArray()) {
        Tell("the device catalogue is not a JSON array; no devices");
        return false;
    }
    std::string first;
    std::string ofType;
    for (const Json::Value& device : catalogue) {
        const std::string uuid =
            device.isObject() && device["UUID"].isString() ? device["UUID"].asString() : "";
        if (uuid.empty()) {
            Tell("skipped a catalogue entry without a UUID");
            continue;
        }
        m_catalogue[uuid] = device;
        if (first.empty()) {
            first = uuid;
        }
        // Compares against a JSON string, so a non-string "sDevType" never matches. The first
        // entry of the asked type wins.
        if (ofType.empty() && !pluggedType.empty() && device["sDevType"] == pluggedType) {
            ofType = uuid;
        }
    }
    std::vector<std::string> plug;
    // plugAll plugs every entry in m_catalogue, including entries that were already there before
    // this call.
    if (plugAll) {
        for (const auto& entry : m_catalogue) {
            plug.push_back(entry.first);
        }
    } else if (!ofType.empty() || !first.empty()) {
        plug.push_back(!ofType.empty() ? ofType : first);
    }
    for (const std::string& uuid : plug) {
        const Json::Value& device = m_catalogue[uuid];
        m_plugged[uuid] = device;
        Tell("device plugged in: " + uuid + " (" + device["sDevType"].asString() + ")");
    }
    // An empty array still returns true, with nothing plugged. No device list is sent here; the
    // client gets one when it registers.
    return true;
}

void DriverSim::TakeStartupArgument(const std::string& argument) {
    Json::Value startup;
    if (!ReadStartupArgument(argument, &startup)) {
        Tell(
            "the start-up argument is not Json=...JsonEnd; waiting for the settings program to "
            "register");
        return;
    }
    // A "CfgWnd" number becomes the client, so notifications can go out before any register
    // command.
    if (startup["CfgWnd"].isIntegral()) {
        SetClient(startup["CfgWnd"].asInt64());
    }
    Tell("started for brand \"" + startup["BrandName"].asString() + "\", settings in " +
         startup["DataPath"].asString() + ", settings window " + std::to_string(Client()));
    RecordStartup(startup, argument);
}

void DriverSim::OnCommand(const platform::EndpointMessage& message) {
    const std::optional<Json::Value> json = ParseDriverPayload(message.data);
    // Recorded before validation, so rejected messages appear in the record too, with no JSON when
    // parsing failed.
    Record(message, json ? &*json : nullptr);
    if (message.dwData != DRV_COPYDATA_MAGIC || !json || !json->isObject()) {
        Tell("ignored a message that is not a driver command (" +
             std::to_string(message.data.size()) + " bytes)");
        return;
    }
    // A missing or non-integer "cmd" becomes 0, which is logged as "unknown command" and falls to
    // the default case.
    const int cmd = (*json)["cmd"].isIntegral() ? (*json)["cmd"].asInt() : 0;
    const Json::Value& param = (*json)["param"];
    const std::string uuid =
        param.isObject() && param["UUID"].isString() ? param["UUID"].asString() : "";
    Tell("received command " + std::to_string(cmd) + " (" + CommandName(cmd) + ")" +
         (uuid.empty() ? "" : " for " + uuid));
    switch (cmd) {
        case CMD_DRV_Register:
            // Without a "hwnd" the current client is kept, and the device list still goes to it.
            if (param.isObject() && param["hwnd"].isIntegral()) {
                SetClient(param["hwnd"].asInt64());
            }
            SendDeviceList();
            break;
        case CMD_DRV_QueryDevInfo: {
            // Only plugged devices are described; a known but unplugged UUID gets no reply.
            const auto it = m_plugged.find(uuid);
            if (it == m_plugged.end()) {
                Tell("no device " + uuid + " is plugged in; nothing to describe");
            } else {
                Notify(MSG_DRV_DevInfo, it->second);
            }
            break;
        }
        case CMD_DRV_QueryPower: {
            const auto it = m_plugged.find(uuid);
            Json::Value power(Json::objectValue);
            power["UUID"] = uuid;
            // Always answers. Example: a plugged device with "PowerRate" 37 gives 37, and an
            // unknown UUID or a missing value gives 100.
            power["PowerRate"] = it != m_plugged.end() && it->second["PowerRate"].isIntegral()
                                     ? it->second["PowerRate"].asInt()
                                     : 100;
            Notify(MSG_DRV_Power, power);
            break;
        }
        case CMD_DRV_Unregister:
            SetClient(0);
            break;
        case CMD_DRV_CalibrateBegin:
            m_calibrationWnd =
                param.isObject() && param["hwnd"].isIntegral() ? param["hwnd"].asInt64() : 0;
            Tell(m_calibrationWnd != 0
                     ? "raw pen points go to window " + std::to_string(m_calibrationWnd) +
                           " until command 7"
                     : "command 6 names no window; no raw pen points will be sent");
            break;
        case CMD_DRV_CalibrateEnd:
            m_calibrationWnd = 0;
            break;
        default:
            break;
    }
}

// Returns false only for an unknown op, telling the caller this class did not handle it. A failed
// plug or unplug still returns true after logging.
bool DriverSim::OnOwnControl(const std::string& op, const Json::Value& request) {
    const std::string uuid = request["UUID"].isString() ? request["UUID"].asString() : "";
    if (op == "plug") {
        // A full description in the request wins over a lookup of "UUID" in the catalogue.
        Json::Value device = request["device"].isObject() ? request["device"] : Json::Value();
        if (device.isNull()) {
            const auto it = m_catalogue.find(uuid);
            if (it == m_catalogue.end()) {
                Tell("cannot plug in " + uuid + ": not in the catalogue");
                return true;
            }
            device = it->second;
        }
        const std::string id = device["UUID"].isString() ? device["UUID"].asString() : "";
        if (id.empty()) {
            Tell("cannot plug in a device without a UUID");
            return true;
        }
        // Keyed by the description's own UUID. It is also added to the catalogue, so a later plug
        // by UUID alone works after an unplug.
        m_catalogue[id] = device;
        m_plugged[id] = device;
        Tell("device plugged in: " + id);
        SendDeviceList();
    } else if (op == "unplug") {
        // Unplugging removes the device from m_plugged only; its description stays in the
        // catalogue.
        if (m_plugged.erase(uuid) == 0) {
            Tell("device " + uuid + " was not plugged in");
            return true;
        }
        Tell("device unplugged: " + uuid);
        SendDeviceList();
    } else if (op == "tap") {
        Tap(request);
    } else if (op == "notify") {
        const int cmd = request["cmd"].isIntegral() ? request["cmd"].asInt() : 0;
        // Sent as given: a missing "cmd" is 0 and a missing "param" is null.
        Notify(cmd, request["param"]);
    } else if (op == "flood") {
        Flood(request);
    } else {
        return false;
    }
    return true;
}

void DriverSim::Tap(const Json::Value& request) {
    // isInt also requires the value to fit in an int.
    if (!request["x"].isInt() || !request["y"].isInt()) {
        Tell("a tap needs integer \"x\" and \"y\" in tablet units");
        return;
    }
    if (m_calibrationWnd == 0) {
        Tell("no calibration runs (command 6 first); tap not sent");
        return;
    }
    // Two little-endian 32-bit integers, x then y, as the driver reports a raw pen point.
    std::string point;
    // Example: x = 1 gives bytes 01 00 00 00, and -1 gives FF FF FF FF through the unsigned cast.
    for (const std::int32_t v : {request["x"].asInt(), request["y"].asInt()}) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) {
            point.push_back(static_cast<char>((u >> (8 * i)) & 0xFFU));
        }
    }
    // Goes to the calibration window, not to the registered client.
    SendTo(m_calibrationWnd, kRawPenPointData, point,
           "a raw pen point (" + request["x"].asString() + ", " + request["y"].asString() + ")");
}

// Each entry carries only the UUID and "sDevType". With nothing plugged, an empty "devs" array is
// still sent.
void DriverSim::SendDeviceList() {
    Json::Value devs(Json::arrayValue);
    for (const auto& [uuid, device] : m_plugged) {
        Json::Value entry(Json::objectValue);
        entry["UUID"] = uuid;
        entry["sDevType"] = device["sDevType"];
        devs.append(entry);
    }
    Json::Value param(Json::objectValue);
    param["devs"] = devs;
    Notify(MSG_DRV_DevList, param);
}

void DriverSim::Flood(const Json::Value& request) {
    const int cmd = request["cmd"].isIntegral() ? request["cmd"].asInt() : MSG_DRV_Power;
    // Clamped to 0..kMaxFlood. Example: -5 gives 0, so nothing is sent, but the result is still
    // logged and recorded.
    const std::int64_t count =
        request["count"].isIntegral()
            ? std::clamp<std::int64_t>(request["count"].asInt64(), 0, kMaxFlood)
            : 0;
    // By default the notification is about the first plugged device, so that the settings
    // program does not drop it as someone else's.
    Json::Value param = request["param"];
    if (!param.isObject()) {
        param = Json::Value(Json::objectValue);
        // With nothing plugged, the UUID is "".
        param["UUID"] = m_plugged.empty() ? std::string() : m_plugged.begin()->first;
        param["PowerRate"] = 50;
    }
    Json::Value message(Json::objectValue);
    message["cmd"] = cmd;
    message["param"] = param;
    // The text is built once, with the same trailing NUL as Notify, and reused for every send.
    std::string text = Json::StyledWriter().write(message);
    text.push_back('\0');
    std::int64_t sent = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        // Stops at the first failed send; `sent` then counts only the messages that went out.
        if (!SendQuietly(DRV_COPYDATA_MAGIC, text)) {
            break;
        }
        ++sent;
    }
    Tell("flood of notification " + std::to_string(cmd) + ": sent " + std::to_string(sent) +
         " of " + std::to_string(count));
    Json::Value done(Json::objectValue);
    done["cmd"] = cmd;
    done["sent"] = static_cast<Json::Int64>(sent);
    RecordEvent("flood", done);
}

// Wraps `cmd` and `param` in one object, writes it with StyledWriter and adds a NUL. It returns
// whether SendToClient succeeded, and the callers in this file ignore that result.
bool DriverSim::Notify(int cmd, const Json::Value& param) {
    Json::Value message(Json::objectValue);
    message["cmd"] = cmd;
    message["param"] = param;
    Json::StyledWriter writer;
    std::string text = writer.write(message);
    text.push_back('\0');
    return SendToClient(DRV_COPYDATA_MAGIC, text, "notification " + std::to_string(cmd));
}
