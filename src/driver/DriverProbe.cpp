/*
 * Runs one device query at a time on the main loop. Start finds the driver's endpoint, creates an
 * endpoint of its own, registers and arms a timer. OnMessage records the first device list, asks
 * for each device's description and stores the replies. Finish stops the timer, may unregister,
 * drops the endpoint and calls `done` once. A non-empty m_done marks a running probe. The shared
 * m_alive pointer lets posted callbacks and endpoint callbacks find out whether the probe still
 * exists.
 */
#include "driver/DriverProbe.h"

#include <unistd.h>

#include "driver/DriverMessage.h"
#include "driver/DriverProtocol.h"

DriverProbe::DriverProbe(platform::IEndpoints& endpoints, platform::IMainLoop& loop,
                         std::string brandName)
    : m_endpoints(endpoints),
      m_loop(loop),
      m_brandName(std::move(brandName)),
      m_alive(std::make_shared<DriverProbe*>(this)) {}

DriverProbe::~DriverProbe() {
    *m_alive = nullptr;
    if (m_timer != 0) {
        m_loop.StopTimer(m_timer);
    }
}

bool DriverProbe::Start(Done done, std::chrono::milliseconds patience) {
    // A non-empty m_done means a probe is running, so a second Start is refused.
    if (m_done) {
        return false;
    }
    m_done = std::move(done);
    // Findings and the list flag are reset for every probe.
    m_findings = {};
    m_listed = false;
    m_driver = m_endpoints.Find(kDriverWndProperty, kDriverWndMark);
    m_findings.found = m_driver != 0;
    // Finish resets the endpoint, so each probe that finds the driver gets a fresh one.
    if (m_driver != 0 && !m_endpoint) {
        std::weak_ptr<DriverProbe*> alive = m_alive;
        // The callback captures the weak pointer, not `this`, so a message that arrives after
        // destruction is dropped.
        m_endpoint = m_endpoints.Create({}, m_loop, [alive](const platform::EndpointMessage& m) {
            if (const auto self = alive.lock(); self && *self != nullptr) {
                (*self)->OnMessage(m);
            }
        });
    }
    // Three outcomes end the probe at once: no driver found, no endpoint created, or registration
    // not taken within kTakeWait. Findings then keep answers false, while found may still be true.
    if (m_driver == 0 || !m_endpoint || !SendCommand(CMD_DRV_Register, "")) {
        // Reported on the loop like every other outcome, never from inside Start.
        std::weak_ptr<DriverProbe*> alive = m_alive;
        m_loop.Post([alive] {
            if (const auto self = alive.lock(); self && *self != nullptr) {
                (*self)->Finish();
            }
        });
        return true;
    }
    // answers is set only once the registration has been taken.
    m_findings.answers = true;
    // The timer captures `this`. That holds because Finish and the destructor both stop the timer.
    // The default patience of 3000 ms becomes a 3000 ms timeout.
    m_timer = m_loop.StartTimer(0, static_cast<std::uint32_t>(patience.count()),
                                [this](std::uint32_t, std::uint64_t) { Finish(); });
    return true;
}

bool DriverProbe::SendCommand(int cmd, const std::string& uuid) {
    DriverCommandArgs args;
    args.cmd = cmd;
    // The pid and the probe's own endpoint handle tell the driver where its replies go.
    args.pid = ::getpid();
    args.hwnd = m_endpoint->Handle();
    args.uuid = uuid;
    args.brand = m_brandName;
    const CopyDataStruct copy = BuildDriverCommand(args);
    platform::EndpointMessage message;
    message.message = platform::kCopyDataMessage;
    message.wParam = m_endpoint->Handle();
    message.dwData = copy.dwData;
    message.data = copy.data;
    // The command counts as taken only when SendWithin yields a value within kTakeWait.
    return m_endpoints.SendWithin(m_driver, message, kTakeWait).has_value();
}

void DriverProbe::OnMessage(const platform::EndpointMessage& message) {
    // After Finish m_done is empty, so late replies are ignored.
    if (!m_done || message.message != platform::kCopyDataMessage ||
        message.dwData != DRV_COPYDATA_MAGIC) {
        return;
    }
    const std::optional<Json::Value> json = ParseDriverPayload(message.data);
    // A command number out of int range is no command of the driver's (and would throw).
    if (!json || !json->isObject() || !(*json)["cmd"].isIntegral() ||
        !(*json)["cmd"].isConvertibleTo(Json::intValue)) {
        return;
    }
    const Json::Value& param = (*json)["param"];
    const int cmd = (*json)["cmd"].asInt();
    // Only the first device list counts. m_listed makes later lists fall through to the completion
    // check.
    if (cmd == MSG_DRV_DevList && !m_listed && param.isObject() && param["devs"].isArray()) {
        m_listed = true;
        for (const Json::Value& dev : param["devs"]) {
            // An entry without a non-empty string UUID is skipped, and a missing or non-string
            // sDevType becomes empty.
            if (!dev.isObject() || !dev["UUID"].isString() || dev["UUID"].asString().empty()) {
                continue;
            }
            DriverFindings::Device device;
            device.uuid = dev["UUID"].asString();
            device.devType = dev["sDevType"].isString() ? dev["sDevType"].asString() : "";
            m_findings.devices.push_back(device);
        }
        for (const DriverFindings::Device& device : m_findings.devices) {
            // Send results are not checked. A device whose description never arrives keeps the
            // probe waiting until the timer fires.
            SendCommand(CMD_DRV_QueryDevInfo, device.uuid);
        }
    } else if (cmd == MSG_DRV_DevInfo && param.isObject() && param["UUID"].isString()) {
        for (DriverFindings::Device& device : m_findings.devices) {
            // The whole param object becomes the description, and every entry with that UUID gets
            // it, duplicates included.
            if (device.uuid == param["UUID"].asString()) {
                device.description = param;
            }
        }
    }
    // An empty device list counts as all described, so the probe finishes on the list itself. With
    // two devices it finishes on the second matching 258 reply.
    if (m_listed && AllDescribed()) {
        Finish();
    }
}

bool DriverProbe::AllDescribed() const {
    for (const DriverFindings::Device& device : m_findings.devices) {
        if (!device.description.isObject()) {
            return false;
        }
    }
    return true;
}

void DriverProbe::Finish() {
    // Finish is reached from the timer, a posted task and OnMessage, and this guard makes it run
    // only once per probe.
    if (!m_done) {
        return;
    }
    if (m_timer != 0) {
        m_loop.StopTimer(m_timer);
        m_timer = 0;
    }
    // Unregistering needs both the goodbye request and a registration the driver took.
    if (m_goodbye && m_findings.answers && m_endpoint) {
        SendCommand(CMD_DRV_Unregister, "");
    }
    // The endpoint goes with the probe: the driver's later notifications belong to the
    // settings program.
    m_endpoint.reset();
    // m_done is cleared before the call, so Running() is false inside `done`.
    Done done = std::move(m_done);
    m_done = nullptr;
    done(m_findings);
}
