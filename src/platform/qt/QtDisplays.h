// The screens as Qt reports them: one monitor and one adapter per screen.
#pragma once

#include "platform/IDisplays.h"

namespace platform::qt {

class QtDisplays : public IDisplays {
public:
    std::vector<MonitorRecord> Monitors() const override;
    std::vector<AdapterRecord> Adapters() const override;
};

}  // namespace platform::qt
