// The live pen pressure of the pressure test: while a device is current, each pressure the
// window system reports is scaled to the device's levels and, when it differs from the last
// one, posted as "PenPreesureChanged" {"Preesure": p} (the message name and member keep the
// spelling the pages know).
#pragma once

#include <cstdint>
#include <functional>

#include "driver/ITabletContext.h"
#include "platform/IPressureSource.h"

class ZPressureInput : public ITabletContext {
public:
    // `maxP` gives the current device's pressure levels; `source` must outlive the input.
    ZPressureInput(platform::IPressureSource& source, std::function<std::uint32_t()> maxP);
    ~ZPressureInput() override;
    ZPressureInput(const ZPressureInput&) = delete;
    ZPressureInput& operator=(const ZPressureInput&) = delete;

    void OpenTabletContext() override;
    void CloseTabletContext() override;

    bool IsOpen() const { return m_open; }
    std::uint32_t LastPressure() const { return m_last; }

private:
    void OnPressure(double pressure);

    platform::IPressureSource& m_source;
    std::function<std::uint32_t()> m_maxP;
    bool m_open = false;
    std::uint32_t m_last = 0;
};
