// Pen pressure as the window system reports it while the pen touches or hovers over the
// program's windows: 0.0 (no contact) to 1.0 (full pressure). A mouse reports nothing.
#pragma once

#include <functional>

namespace platform {

class IPressureSource {
public:
    using Sink = std::function<void(double pressure)>;
    virtual ~IPressureSource() = default;
    // Every reported pressure goes to `sink`; an empty sink stops the reports.
    virtual void SetSink(Sink sink) = 0;
};

}  // namespace platform
