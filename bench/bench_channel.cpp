// The round trip of a driver command through the simulator and back (command 17 answered by
// notification 261), next to a bare Unix-socket ping-pong of the same frame sizes. Both ends
// run pinned to one CPU, so the figures compare the work done rather than cross-CPU wake-ups.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/SysUtils.h"
#include "driver/DriverMessage.h"
#include "driver/DriverProtocol.h"
#include "platform/ManualMainLoop.h"
#include "platform/posix/EndpointFrame.h"
#include "platform/posix/PosixEndpoints.h"
#include "platform/posix/PosixProcesses.h"

namespace {

const char* kDevice =
    R"([{"UUID": "BENCH-1", "sDevType": "VELTRA_T860W", "bBattery": true, "PowerRate": 76}])";

struct Channel {
    std::string folder;
    std::unique_ptr<platform::posix::PosixEndpoints> endpoints;
    platform::ManualMainLoop loop;
    std::unique_ptr<platform::IEndpoint> client;
    platform::EndpointHandle driver = 0;
    std::atomic<int> answers{0};
    std::size_t answerBytes = 0;

    bool Open() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tablet-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            return false;
        }
        folder = pattern;
        ::setenv("TABLET_IPC_DIR", (folder + "/ipc").c_str(), 1);
        ::setenv("TABLETSIM_DEVICES", (folder + "/devices.json").c_str(), 1);
        ::unsetenv("TABLETSIM_RECORD");
        WriteWholeFile(folder + "/devices.json", kDevice);
        endpoints = std::make_unique<platform::posix::PosixEndpoints>(nullptr);
        client = endpoints->Create({{"BenchClient", 1}}, loop,
                                   [this](const platform::EndpointMessage& m) {
                                       answerBytes = m.data.size();
                                       ++answers;
                                   });
        if (!client) {
            return false;
        }
        DriverStartup startup;
        startup.cfgWnd = client->Handle();
        startup.brandName = "Veltra";
        const std::string program =
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "TabletDriver";
        // The simulator logs two lines per round trip; they go to a file beside its catalogue
        // instead of filling the benchmark's output (and waking whoever reads it).
        const int log = ::open((folder + "/TabletDriver.log").c_str(),
                               O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int savedError = ::dup(STDERR_FILENO);
        if (log >= 0 && savedError >= 0) {
            ::dup2(log, STDERR_FILENO);
        }
        platform::posix::PosixProcesses processes;
        const bool started = processes.Start(program, {BuildDriverStartupArgument(startup)});
        if (log >= 0 && savedError >= 0) {
            ::dup2(savedError, STDERR_FILENO);
        }
        if (savedError >= 0) {
            ::close(savedError);
        }
        if (log >= 0) {
            ::close(log);
        }
        if (!started) {
            return false;
        }
        loop.RunUntil(
            [&] { return (driver = endpoints->Find(kDriverWndProperty, kDriverWndMark)) != 0; });
        return driver != 0;
    }

    ~Channel() {
        if (driver != 0) {
            ::kill(static_cast<pid_t>(driver >> 20), SIGTERM);
        }
        client.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

platform::EndpointMessage PowerQuery(platform::EndpointHandle client) {
    const CopyDataStruct copy =
        BuildDriverCommand({CMD_DRV_QueryPower, ::getpid(), client, "BENCH-1", "Veltra"});
    platform::EndpointMessage message;
    message.message = platform::kCopyDataMessage;
    message.wParam = client;
    message.dwData = copy.dwData;
    message.data = copy.data;
    return message;
}

// Frame sizes of the last command round trip, for the bare ping-pong to match.
std::size_t g_requestFrame = 200;
std::size_t g_answerFrame = 200;

void BM_CommandRoundTrip(benchmark::State& state) {
    Channel channel;
    if (!channel.Open()) {
        state.SkipWithError("the simulator did not start");
        return;
    }
    const platform::EndpointMessage query = PowerQuery(channel.client->Handle());
    for (auto _ : state) {
        const int before = channel.answers;
        channel.endpoints->Send(channel.driver, query);
        channel.loop.RunUntil([&] { return channel.answers != before; });
    }
    g_requestFrame = platform::posix::kFrameHeaderSize + query.data.size();
    g_answerFrame = platform::posix::kFrameHeaderSize + channel.answerBytes;
}
BENCHMARK(BM_CommandRoundTrip)->UseRealTime();

// Moves all `size` bytes with `transfer` (::read or ::write), which may take them in parts.
template <typename Byte, typename Transfer>
bool TransferFull(int fd, Byte* data, std::size_t size, Transfer transfer) {
    while (size > 0) {
        const ssize_t n = transfer(fd, data, size);
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteFull(int fd, const char* data, std::size_t size) {
    return TransferFull(fd, data, size, ::write);
}

bool ReadFull(int fd, char* data, std::size_t size) {
    return TransferFull(fd, data, size, ::read);
}

// The same exchange with nothing in between: a request frame and its one-word reply, then
// an answer frame the other way and its reply.
void BM_BareSocketPingPong(benchmark::State& state) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
        state.SkipWithError("socketpair failed");
        return;
    }
    const std::size_t request = g_requestFrame;
    const std::size_t answer = g_answerFrame;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pair[0]);
        std::string buffer(std::max(request, answer), 'x');
        char word[8] = {};
        while (ReadFull(pair[1], buffer.data(), request) && WriteFull(pair[1], word, 8) &&
               WriteFull(pair[1], buffer.data(), answer) && ReadFull(pair[1], word, 8)) {
        }
        ::_exit(0);
    }
    ::close(pair[1]);
    std::string buffer(std::max(request, answer), 'y');
    char word[8] = {};
    for (auto _ : state) {
        WriteFull(pair[0], buffer.data(), request);
        ReadFull(pair[0], word, 8);
        ReadFull(pair[0], buffer.data(), answer);
        WriteFull(pair[0], word, 8);
    }
    ::close(pair[0]);
    ::waitpid(child, nullptr, 0);
    state.counters["request_bytes"] = static_cast<double>(request);
    state.counters["answer_bytes"] = static_cast<double>(answer);
}
BENCHMARK(BM_BareSocketPingPong)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Every thread and process started from here on inherits the single CPU.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    if (::sched_setaffinity(0, sizeof(one), &one) != 0) {
        std::fprintf(stderr, "cannot pin to CPU 0; the figures include cross-CPU wake-ups\n");
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
