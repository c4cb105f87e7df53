// libFuzzer target of what reaches the diagnosis tool from other programs: the bytes as its
// start-up argument (wrapped and as they are), as a request on its endpoint, and as the
// driver's answers to its probe (each line one message: the device list, then descriptions).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "ShowRequest.h"
#include "app/SysUtils.h"
#include "driver/DriverMessage.h"
#include "driver/DriverProbe.h"
#include "driver/DriverProtocol.h"
#include "platform/ManualMainLoop.h"

namespace {

// A driver that takes every command; the probe's own endpoint hands its receiver to the target.
class ProbeEndpoints : public platform::IEndpoints {
public:
    platform::EndpointReceiver receiver;

    std::unique_ptr<platform::IEndpoint> Create(const platform::EndpointProperties&,
                                                platform::IMainLoop&,
                                                platform::EndpointReceiver r) override {
        receiver = std::move(r);
        return std::make_unique<Own>();
    }
    platform::EndpointHandle Find(const std::string&, std::int64_t) override { return 7; }
    std::vector<platform::EndpointHandle> FindAll(const std::string&, std::int64_t) override {
        return {7};
    }
    std::optional<std::int64_t> Send(platform::EndpointHandle,
                                     const platform::EndpointMessage&) override {
        return 1;
    }
    std::optional<std::int64_t> SendWithin(platform::EndpointHandle,
                                           const platform::EndpointMessage&,
                                           std::chrono::milliseconds) override {
        return 1;
    }
    bool Post(platform::EndpointHandle, const platform::EndpointMessage&) override { return true; }

private:
    struct Own : platform::IEndpoint {
        platform::EndpointHandle Handle() const override { return 8; }
    };
};

void Probe(const std::string& text) {
    ProbeEndpoints endpoints;
    platform::ManualMainLoop loop;
    DriverProbe probe(endpoints, loop, "Veltra");
    int done = 0;
    probe.Start([&done](const DriverFindings&) { ++done; });
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line) && endpoints.receiver && probe.Running()) {
        platform::EndpointMessage message;
        message.message = platform::kCopyDataMessage;
        message.dwData = DRV_COPYDATA_MAGIC;
        message.data = line + std::string(1, '\0');
        endpoints.receiver(message);
    }
    // However the answers went, the probe reports once and only once.
    loop.Advance(4000);
    loop.RunPending();
    if (done != 1) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::Text(data, size);
    std::string brand;
    std::string folder;
    ReadStartupArgument(text, &brand, &folder);
    ReadStartupArgument(WrapStartupArgument(text), &brand, &folder);
    // Wrapping survives the way back for any text that does not itself hold the quote mark.
    std::string unwrapped;
    if (text.find("\\@") == std::string::npos &&
        (!UnwrapStartupArgument(WrapStartupArgument(text), &unwrapped) || unwrapped != text)) {
        std::abort();
    }

    platform::EndpointMessage request;
    request.message = platform::kCopyDataMessage;
    request.data = text;
    IsShowRequest(request);

    Probe(text);
    return 0;
}
