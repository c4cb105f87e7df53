/*
 * Routes the source's pressure to OnPressure from construction to destruction. Open and Close
 * decide whether a reading is posted.
 */
#include "pressure/ZPressureInput.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/CmdMsgHub.h"

ZPressureInput::ZPressureInput(platform::IPressureSource& source,
                               std::function<std::uint32_t()> maxP)
    : m_source(source), m_maxP(std::move(maxP)) {
    m_source.SetSink([this](double pressure) { OnPressure(pressure); });
}

ZPressureInput::~ZPressureInput() {
    // Clearing the sink stops the source from calling into this object once it is gone.
    m_source.SetSink({});
}

void ZPressureInput::OpenTabletContext() {
    m_open = true;
}

void ZPressureInput::CloseTabletContext() {
    m_open = false;
}

void ZPressureInput::OnPressure(double pressure) {
    if (!m_open || !std::isfinite(pressure)) {
        return;
    }
    const double levels = static_cast<double>(m_maxP());
    // Example: 0.5 with 2047 levels gives 1023.5, which rounds to 1024.
    const auto raw =
        static_cast<std::uint32_t>(std::lround(std::clamp(pressure, 0.0, 1.0) * levels));
    // m_last survives a close and reopen, so the same value is not posted again after reopening.
    if (raw == m_last) {
        return;
    }
    m_last = raw;
    Json::Value payload(Json::objectValue);
    payload["Preesure"] = Json::UInt(raw);
    PostCmdMsg("PenPreesureChanged", payload);
}
