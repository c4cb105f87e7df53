// libFuzzer target of the process list: the input's three lines as a /proc folder name, the
// target of its "exe" link and its "comm" text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/posix/PosixProcesses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::Text(data, size);
    const std::size_t first = text.find('\n');
    const std::size_t second = first == std::string::npos ? first : text.find('\n', first + 1);
    const std::string pid = text.substr(0, first);
    const std::string image =
        first == std::string::npos ? std::string() : text.substr(first + 1, second - first - 1);
    const std::string comm = second == std::string::npos ? std::string() : text.substr(second + 1);
    platform::ProcessEntry entry;
    platform::posix::ProcessFromProc(pid, image, comm, &entry);
    return 0;
}
