/*
 * Repairs the current pen's curve on each "DevConnected" message, ignoring both the payload and
 * whether anything was written.
 */
#include "pressure/ZPressureCurveKeeper.h"

#include <utility>

#include "pressure/PressureCurveStore.h"

ZPressureCurveKeeper::ZPressureCurveKeeper(ZSettingsDocument& document,
                                           std::function<std::uint32_t()> maxP)
    : m_document(document), m_maxP(std::move(maxP)) {}

void ZPressureCurveKeeper::OnCmdMsg(const std::string& name, const Json::Value&) {
    if (name == "DevConnected") {
        RepairPressureCurve(m_document, m_maxP());
    }
}
