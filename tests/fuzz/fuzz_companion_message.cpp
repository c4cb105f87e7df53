// libFuzzer target of a companion server message (dwData 20200227) as the window hands it to
// the companion link, and of the picture list it keeps from it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "app/CLogFile.h"
#include "companion/ICompanionEndpoints.h"
#include "companion/ZUser.h"
#include "driver/DriverFakes.h"
#include "platform/INamedMutexes.h"

namespace {

// It finds no windows and refuses every send, so whatever the link tries to send in answer goes
// nowhere.
struct NoEndpoints : ICompanionEndpoints {
    std::vector<std::int64_t> FindAll(const std::string&, std::int64_t) override { return {}; }
    bool SendCopyData(std::int64_t, std::uint64_t, const std::string&) override { return false; }
};

// It says every named mutex exists but gives none to take.
struct NoMutexes : platform::INamedMutexes {
    bool Exists(const std::string&) override { return true; }
    std::unique_ptr<platform::IHeldLock> TryTake(const std::string&) override { return nullptr; }
};

}  // namespace

// The fakes and the user are static: they are built on the first input and kept, so each input
// meets whatever earlier inputs left, such as the picture list.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static NoEndpoints endpoints;
    static FakeProcesses processes;
    static NoMutexes mutexes;
    static CLogFile log;
    static ZUser user(
        ZUserSettings{"Veltra", "", "", fuzz::ScratchFolder(), fuzz::ScratchFolder()}, endpoints,
        processes, mutexes, log, [](const Json::Value&) {}, [](std::chrono::milliseconds) {});
    const std::string bytes = fuzz::Text(data, size);
    user.OnServerMessage(20200227, bytes);
    // The same bytes go in a second time under another message code.
    user.OnServerMessage(20200707, bytes);
    // The kept list is walked after both messages so that every entry is touched.
    for (const AdPicture& picture : user.AdList()) {
        (void)picture;
    }
    return 0;
}
