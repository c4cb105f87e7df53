#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/SysUtils.h"
#include "platform/ManualMainLoop.h"
#include "platform/posix/EndpointFrame.h"
#include "platform/posix/PosixEndpoint.h"
#include "platform/posix/PosixEndpoints.h"
#include "support/LogCollector.h"
#include "support/TempDir.h"

namespace {

using platform::EndpointMessage;
using platform::posix::EncodeFrame;
using platform::posix::PosixEndpoints;

EndpointMessage CopyData(std::uint64_t dwData, const std::string& data, std::int64_t wParam = 0) {
    EndpointMessage message;
    message.message = platform::kCopyDataMessage;
    message.wParam = wParam;
    message.dwData = dwData;
    message.data = data;
    return message;
}

int RawConnect(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class EndpointsTest : public ::testing::Test {
protected:
    TempDir dir;
    ScopedEnv ipc{"TABLET_IPC_DIR", dir / "ipc"};
    LogCollector log;
    const platform::posix::EndpointLimits limits{.sendCap = std::chrono::milliseconds(400),
                                                 .stall = std::chrono::milliseconds(300),
                                                 .maxData = 4096};
    PosixEndpoints endpoints{log.Sink(), {}, limits};
    platform::ManualMainLoop loop;
    std::vector<EndpointMessage> received;

    std::unique_ptr<platform::IEndpoint> Open(const platform::EndpointProperties& properties) {
        return endpoints.Create(properties, loop,
                                [this](const EndpointMessage& m) { received.push_back(m); });
    }
};

TEST_F(EndpointsTest, FrameLayoutIsLittleEndianWithTheMarkFirst) {
    std::string frame;
    ASSERT_TRUE(EncodeFrame(CopyData(20200707, "ab", -2), true, &frame));
    ASSERT_EQ(frame.size(), platform::posix::kFrameHeaderSize + 2);
    const std::string expectedStart("\x54\x57\x4D\x31\x4A\x00\x00\x00", 8);
    EXPECT_EQ(frame.substr(0, 8), expectedStart);
    EXPECT_EQ(frame.substr(8, 8), std::string("\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8));  // wParam -2
    EXPECT_EQ(frame.substr(24, 4), std::string("\x03\x3D\x34\x01", 4));                 // 20200707
    EXPECT_EQ(frame.substr(32, 4), std::string("\x01\x00\x00\x00", 4));                 // posted
    EXPECT_EQ(frame.substr(36, 4), std::string("\x02\x00\x00\x00", 4));                 // cbData
    EXPECT_EQ(frame.substr(40), "ab");
}

TEST_F(EndpointsTest, EndpointIsFoundByItsPropertyUntilItCloses) {
    auto other = Open({{"Other", 1981}});
    auto driver = Open({{"TabletDriverAppWnd", 1981}, {"Extra", 7}});
    ASSERT_NE(driver, nullptr);
    EXPECT_GT(driver->Handle(), 0);
    EXPECT_EQ(endpoints.Find("TabletDriverAppWnd", 1981), driver->Handle());
    EXPECT_EQ(endpoints.Find("TabletDriverAppWnd", 1982), 0);
    EXPECT_EQ(endpoints.Find("Missing", 1981), 0);
    const auto handle = driver->Handle();
    driver.reset();
    EXPECT_EQ(endpoints.Find("TabletDriverAppWnd", 1981), 0);
    EXPECT_FALSE(FileExists(endpoints.SocketPath(handle)));
    EXPECT_FALSE(endpoints.Send(handle, CopyData(1, "x")).has_value());
}

TEST_F(EndpointsTest, FilesOfADeadEndpointAreSkippedAndRemoved) {
    // An endpoint whose process died leaves both files behind; its socket refuses connections.
    const std::string stale = endpoints.PropsPath(1);
    ASSERT_TRUE(WriteWholeFile(stale, R"({"TabletDriverAppWnd":1981})"));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, endpoints.SocketPath(1).c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(listener);  // bound, never listening: connection refused

    auto live = Open({{"TabletDriverAppWnd", 1981}});
    EXPECT_EQ(endpoints.Find("TabletDriverAppWnd", 1981), live->Handle());
    EXPECT_FALSE(FileExists(stale));
}

// A property file anyone in the folder could have written must not end the look-up: text
// nested deeper than the parser allows (which makes it throw) and other unreadable files are
// skipped, each reported once, and the live endpoints are still found.
TEST_F(EndpointsTest, UnreadablePropertyFilesAreSkippedAndReportedOnce) {
    const std::string deep = std::string(1200, '[') + std::string(1200, ']');
    ASSERT_TRUE(WriteWholeFile(endpoints.PropsPath(1), deep));
    ASSERT_TRUE(WriteWholeFile(endpoints.PropsPath(2), R"({"TabletDriverAppWnd":)" + deep + "}"));
    ASSERT_TRUE(WriteWholeFile(endpoints.PropsPath(3), R"({"TabletDriverAppWnd":19)"));
    ASSERT_TRUE(WriteWholeFile(endpoints.PropsPath(4), "[1981]"));
    auto live = Open({{"TabletDriverAppWnd", 1981}});
    ASSERT_NE(live, nullptr);
    for (int lookUp = 0; lookUp < 3; ++lookUp) {
        EXPECT_EQ(endpoints.Find("TabletDriverAppWnd", 1981), live->Handle());
        EXPECT_EQ(endpoints.FindAll("TabletDriverAppWnd", 1981),
                  std::vector<platform::EndpointHandle>{live->Handle()});
    }
    for (const int handle : {1, 2, 3, 4}) {
        EXPECT_EQ(log.Count("endpoint properties skipped: " + endpoints.PropsPath(handle)), 1)
            << handle;
    }
}

// Any process of the user can put names in the folder. A property file linked to a device that
// never ends, or a FIFO no one writes, is skipped at once and reported once.
TEST_F(EndpointsTest, PropertyFilesThatAreLinksOrFifosAreSkippedWithoutWaiting) {
    std::filesystem::create_symlink("/dev/zero", endpoints.PropsPath(1));
    ASSERT_EQ(::mkfifo(endpoints.PropsPath(2).c_str(), 0600), 0);
    ASSERT_TRUE(WriteWholeFile(dir / "real.props", R"({"TabletDriverAppWnd":1981})"));
    std::filesystem::create_symlink(dir / "real.props", endpoints.PropsPath(3));
    auto live = Open({{"TabletDriverAppWnd", 1981}});
    ASSERT_NE(live, nullptr);
    for (int lookUp = 0; lookUp < 2; ++lookUp) {
        auto found = std::async(std::launch::async,
                                [&] { return endpoints.Find("TabletDriverAppWnd", 1981); });
        ASSERT_EQ(found.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        EXPECT_EQ(found.get(), live->Handle());
    }
    for (const int handle : {1, 2, 3}) {
        EXPECT_EQ(log.Count("endpoint properties skipped: " + endpoints.PropsPath(handle)), 1)
            << handle;
    }
}

// The temporary name of an endpoint's property file is predictable; one planted as a link
// must not make the endpoint truncate and rewrite the file it names.
TEST_F(EndpointsTest, ALinkPlantedAtThePropertyFilesTemporaryNameIsNotWrittenThrough) {
    auto first = Open({{"Other", 1}});
    ASSERT_NE(first, nullptr);
    // Handles are this process's id and a serial: the next endpoint takes the next one.
    const platform::EndpointHandle next = first->Handle() + 1;
    ASSERT_TRUE(WriteWholeFile(dir / "precious", "keep me"));
    std::filesystem::create_symlink(dir / "precious", endpoints.PropsPath(next) + ".tmp");
    auto second = Open({{"TabletDriverAppWnd", 1981}});
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->Handle(), next);
    std::string text;
    ASSERT_TRUE(ReadWholeFile(dir / "precious", &text));
    EXPECT_EQ(text, "keep me");
    EXPECT_EQ(endpoints.Find("TabletDriverAppWnd", 1981), next);
    EXPECT_FALSE(std::filesystem::is_symlink(endpoints.PropsPath(next)));
}

// Broadcasts reach every endpoint marked so: all live ones, in handle order, nothing else.
TEST_F(EndpointsTest, FindAllListsEveryLiveMatchInHandleOrder) {
    EXPECT_TRUE(endpoints.FindAll("VeltraServer", 19810815).empty());

    // A dead endpoint with the right mark, at the lowest handle, must not be listed.
    ASSERT_TRUE(WriteWholeFile(endpoints.PropsPath(1), R"({"VeltraServer":19810815})"));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, endpoints.SocketPath(1).c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(listener);

    auto first = Open({{"VeltraServer", 19810815}});
    auto otherValue = Open({{"VeltraServer", 19810816}});
    auto otherName = Open({{"VeltraDiagnose", 19810815}});
    auto second = Open({{"VeltraServer", 19810815}, {"Extra", 1}});
    ASSERT_TRUE(first && second && otherValue && otherName);

    const std::vector<platform::EndpointHandle> expected{first->Handle(), second->Handle()};
    EXPECT_EQ(endpoints.FindAll("VeltraServer", 19810815), expected);
    EXPECT_EQ(endpoints.Find("VeltraServer", 19810815), first->Handle());
    EXPECT_FALSE(FileExists(endpoints.PropsPath(1)));

    first.reset();
    EXPECT_EQ(endpoints.FindAll("VeltraServer", 19810815),
              std::vector<platform::EndpointHandle>{second->Handle()});
}

TEST_F(EndpointsTest, SenderIsReleasedBeforeTheOwnerHandlesAndOrderIsKept) {
    auto target = Open({{"Target", 1}});
    ASSERT_NE(target, nullptr);
    // Nothing runs the loop while sending: the replies come from the receiver alone.
    for (int i = 0; i < 20; ++i) {
        const auto message = CopyData(static_cast<std::uint64_t>(i),
                                      std::string(static_cast<std::size_t>(i), 'x'), i);
        if (i % 2 == 0) {
            EXPECT_EQ(endpoints.Send(target->Handle(), message), std::optional<std::int64_t>(0));
        } else {
            EXPECT_TRUE(endpoints.Post(target->Handle(), message));
        }
    }
    EXPECT_TRUE(received.empty());
    ASSERT_TRUE(loop.RunUntil([&] { return received.size() == 20; }));
    for (std::size_t i = 0; i < received.size(); ++i) {
        EXPECT_EQ(received[i].dwData, i);
        EXPECT_EQ(received[i].wParam, static_cast<std::int64_t>(i));
        EXPECT_EQ(received[i].data.size(), i);
        EXPECT_EQ(received[i].posted, i % 2 == 1);
        EXPECT_EQ(received[i].message, platform::kCopyDataMessage);
    }
}

TEST_F(EndpointsTest, MessagesFromAnotherThreadArriveWhole) {
    auto target = Open({{"Target", 1}});
    std::string big(4096, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<char>(i * 7);
    }
    std::thread sender([&] { endpoints.Send(target->Handle(), CopyData(9, big)); });
    sender.join();
    ASSERT_TRUE(loop.RunUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0].data, big);
}

// Each bad peer is logged and cut off; the endpoint keeps serving good senders.
TEST_F(EndpointsTest, BadFramesAreLoggedAndDroppedAndTheEndpointKeepsWorking) {
    auto target = Open({{"Target", 1}});
    const std::string path = endpoints.SocketPath(target->Handle());
    std::string good;
    ASSERT_TRUE(EncodeFrame(CopyData(5, "hello"), false, &good));

    struct Case {
        const char* name;
        std::string bytes;
        bool closeAfter;
        const char* logged;
    };
    std::string wrongMark = good;
    wrongMark[0] = 'X';
    std::string tooBig = good;
    tooBig[36] = '\x00';
    tooBig[37] = '\x00';
    tooBig[38] = '\x01';  // 65536 bytes, over the 4096 limit
    std::string promisesMore =
        good.substr(0, 36) + std::string("\x00\x02\x00\x00", 4) + "only a little";
    const std::vector<Case> cases = {
        {"garbage", std::string(64, 'g'), false, "no frame mark"},
        {"wrong mark", wrongMark, false, "no frame mark"},
        {"over the size limit", tooBig, false, "dropped a frame of 65536 bytes"},
        {"truncated", good.substr(0, 30), true, "truncated frame (30 bytes)"},
        {"cbData larger than sent", promisesMore, false, "stalled after"},
        {"connects and never writes", "", false, "sent nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int fd = RawConnect(path);
        ASSERT_GE(fd, 0);
        if (!c.bytes.empty()) {
            ASSERT_EQ(::write(fd, c.bytes.data(), c.bytes.size()),
                      static_cast<ssize_t>(c.bytes.size()));
        }
        if (c.closeAfter) {
            ::shutdown(fd, SHUT_WR);
        }
        EXPECT_TRUE(loop.RunUntil([&] { return log.Has(c.logged); }, std::chrono::seconds(5)));
        ::close(fd);
        EXPECT_EQ(endpoints.Send(target->Handle(), CopyData(5, "still here")),
                  std::optional<std::int64_t>(0));
    }
    ASSERT_TRUE(loop.RunUntil([&] { return received.size() == cases.size(); }));
    for (const auto& message : received) {
        EXPECT_EQ(message.data, "still here");
    }
}

// A listener in the IPC folder that accepts connections and never reads or replies: a peer
// that was stopped.
class SilentPeer {
public:
    SilentPeer(const PosixEndpoints& endpoints, std::int64_t handle)
        : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, endpoints.SocketPath(handle).c_str(),
                     sizeof(address.sun_path) - 1);
        m_ok = ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
               ::listen(m_fd, 4) == 0;
    }
    ~SilentPeer() { ::close(m_fd); }
    bool Ok() const { return m_ok; }

private:
    int m_fd;
    bool m_ok = false;
};

// Entries another process of the user planted under the driver's mark, with handles lower than
// the real driver's: one whose socket this process holds although its handle names another
// process, and one whose handle is this process's but that never answers. The look-up takes
// the real one; the silent one only once nothing else is left, and the false one never.
TEST_F(EndpointsTest, PlantedEntriesWithLowerHandlesDoNotTakeTheDriversPlace) {
    const platform::EndpointHandle ours = static_cast<platform::EndpointHandle>(::getpid()) << 20;
    const platform::EndpointHandle foreign = 1;  // names process 0
    const platform::EndpointHandle silent = ours;  // serial 0: no endpoint of ours has it
    SilentPeer foreignPeer(endpoints, foreign);
    SilentPeer silentPeer(endpoints, silent);
    ASSERT_TRUE(foreignPeer.Ok());
    ASSERT_TRUE(silentPeer.Ok());
    for (const platform::EndpointHandle handle : {foreign, silent}) {
        ASSERT_TRUE(WriteWholeFile(endpoints.PropsPath(handle), R"({"TabletDriverAppWnd":1981})"));
    }
    auto driver = Open({{"TabletDriverAppWnd", 1981}});
    ASSERT_NE(driver, nullptr);
    ASSERT_GT(driver->Handle(), silent);

    EXPECT_EQ(endpoints.Find("TabletDriverAppWnd", 1981), driver->Handle());
    EXPECT_EQ(endpoints.FindAll("TabletDriverAppWnd", 1981),
              (std::vector<platform::EndpointHandle>{silent, driver->Handle()}));
    EXPECT_EQ(log.Count("endpoint properties skipped: " + endpoints.PropsPath(foreign)), 1);
    // The look-up's probe never reaches the owner.
    loop.RunPending();
    EXPECT_TRUE(received.empty());

    driver.reset();
    EXPECT_EQ(endpoints.Find("TabletDriverAppWnd", 1981), silent);
}

// One process that holds many connections open (64 filled the whole endpoint before) leaves
// room for everyone else.
TEST_F(EndpointsTest, ConnectionsAreLimitedPerProcessSoOneCannotShutOthersOut) {
    auto target = Open({{"TabletDriverAppWnd", 1981}});
    ASSERT_NE(target, nullptr);
    const std::string path = endpoints.SocketPath(target->Handle());
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t hog = ::fork();
    ASSERT_GE(hog, 0);
    if (hog == 0) {
        // Nothing here allocates: another thread may have held the allocator's lock at fork.
        int held[64];
        for (int& fd : held) {
            fd = RawConnect(path);
        }
        const char one = 1;
        (void)!::write(ready[1], &one, 1);
        char byte = 0;
        (void)!::read(release[0], &byte, 1);  // until the test closes its end
        ::_exit(0);
    }
    ::close(release[0]);
    // Ends the other process however the test ends.
    struct Reap {
        pid_t pid;
        int fd;
        ~Reap() {
            ::close(fd);
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } reap{hog, release[1]};
    pollfd waitReady{ready[0], POLLIN, 0};
    ASSERT_EQ(::poll(&waitReady, 1, 20000), 1) << "the other process did not connect";
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_TRUE(loop.RunUntil([&] { return log.Has("too many open"); }, std::chrono::seconds(10)));
    EXPECT_TRUE(log.Has("refused a connection from process " + std::to_string(hog)));

    // This process (the driver, the command line) still gets through.
    EXPECT_EQ(endpoints.Send(target->Handle(), CopyData(5, "still here")),
              std::optional<std::int64_t>(0));
    ASSERT_TRUE(loop.RunUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received.front().data, "still here");
    // All 48 of its extra connections came before this one and were refused, but a process
    // that keeps knocking does not fill the log.
    EXPECT_LE(log.Count("refused a connection"), 10);

    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(EndpointsFlowTest, AnOwnerThatFallsBehindHoldsItsSendersInsteadOfQueueingWithoutEnd) {
    // Either limit holds the senders: the number of waiting messages, or their bytes (eight
    // messages of a thousand bytes fill eight thousand).
    struct Case {
        const char* what;
        std::size_t maxQueued;
        std::size_t maxQueuedBytes;
    };
    const Case cases[] = {
        {"by count", 8, 1u << 30},
        {"by bytes", 4096, 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ScopedEnv ipc{"TABLET_IPC_DIR", dir / "ipc"};
        LogCollector log;
        PosixEndpoints endpoints{log.Sink(),
                                 {},
                                 {.sendCap = std::chrono::milliseconds(300),
                                  .maxQueued = c.maxQueued,
                                  .maxQueuedBytes = c.maxQueuedBytes}};
        platform::ManualMainLoop loop;
        std::vector<std::string> received;
        auto target = endpoints.Create({{"Flow", 1}}, loop, [&](const EndpointMessage& m) {
            received.push_back(m.data.substr(0, m.data.find(' ')));
        });
        ASSERT_NE(target, nullptr);

        // The main loop does not run: eight messages wait for it, then the endpoint reads no
        // more and the next sender is held until it gives up.
        std::vector<bool> replied;
        for (int i = 0; i < 10; ++i) {
            std::string data = std::to_string(i) + " ";
            data.resize(1000, '.');
            replied.push_back(endpoints.Send(target->Handle(), CopyData(1, data)).has_value());
        }
        EXPECT_EQ(replied, (std::vector<bool>{true, true, true, true, true, true, true, true,
                                              false, false}));
        EXPECT_TRUE(log.Has("no reply within 300 ms"));

        // Once the owner catches up the endpoint reads again, in order.
        loop.RunPending();
        ASSERT_TRUE(endpoints.Send(target->Handle(), CopyData(1, "after")).has_value());
        ASSERT_TRUE(
            loop.RunUntil([&] { return !received.empty() && received.back() == "after"; }));
        EXPECT_EQ(std::vector<std::string>(received.begin(), received.begin() + 8),
                  (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"}));
    }
}

TEST_F(EndpointsTest, AShorterSendWaitsOnlyItsOwnCapAndNeverMoreThanTheLimit) {
    SilentPeer peer(endpoints, 42);
    ASSERT_TRUE(peer.Ok());
    EXPECT_FALSE(endpoints.SendWithin(42, CopyData(1, "bye"), std::chrono::milliseconds(100)));
    EXPECT_TRUE(log.Has("no reply within 100 ms"));
    EXPECT_FALSE(endpoints.SendWithin(42, CopyData(1, "bye"), std::chrono::seconds(30)));
    EXPECT_TRUE(log.Has("no reply within 400 ms"));
}

TEST(EndpointsAbandonTest, AbandoningAPeerReleasesASenderThatWaitsForItAndRefusesLaterSends) {
    TempDir dir;
    ScopedEnv ipc{"TABLET_IPC_DIR", dir / "ipc"};
    LogCollector log;
    // The whole send cap is far longer than the test's deadline.
    PosixEndpoints endpoints{log.Sink(), {}, {.sendCap = std::chrono::seconds(60)}};
    SilentPeer peer(endpoints, 42);
    ASSERT_TRUE(peer.Ok());
    std::promise<bool> result;
    std::thread sender(
        [&] { result.set_value(endpoints.Send(42, CopyData(1, "hello?")).has_value()); });
    std::future<bool> done = result.get_future();
    // Whether the sender waits for the reply already or has not connected yet, it returns.
    endpoints.Abandon(42);
    const bool returned = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    sender.join();
    ASSERT_TRUE(returned);
    EXPECT_FALSE(done.get());
    EXPECT_FALSE(endpoints.Send(42, CopyData(1, "again")).has_value());
    EXPECT_FALSE(endpoints.Post(42, CopyData(1, "posted")));
}

TEST_F(EndpointsTest, APeerThatNeverRepliesIsGivenUpAfterTheCap) {
    // A listener in the IPC folder that accepts and reads nothing.
    const std::int64_t handle = 42;
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, endpoints.SocketPath(handle).c_str(),
                 sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 4), 0);

    EXPECT_FALSE(endpoints.Send(handle, CopyData(1, "anyone?")).has_value());
    EXPECT_TRUE(log.Has("no reply within 400 ms"));
    // A posted message needs no reply and goes through.
    EXPECT_TRUE(endpoints.Post(handle, CopyData(1, "posted")));
    ::close(listener);
}

// Messages to a peer go over one kept connection. When the peer goes away the next send
// finds it closed: with nobody at the address it fails quietly; with the peer back at the same
// address (a restarted process that got the same id) it reaches the new one over a new
// connection, once, and later messages keep their order.
TEST_F(EndpointsTest, AKeptConnectionFollowsThePeerThroughARestart) {
    struct Case {
        const char* name;
        bool restart;
    };
    for (const Case& c : {Case{"peer gone", false}, Case{"peer restarted", true}}) {
        SCOPED_TRACE(c.name);
        received.clear();
        auto first = Open({{"Target", 1}});
        ASSERT_NE(first, nullptr);
        const platform::EndpointHandle handle = first->Handle();
        ASSERT_EQ(endpoints.Send(handle, CopyData(1, "before")), std::optional<std::int64_t>(0));
        ASSERT_TRUE(loop.RunUntil([&] { return received.size() == 1; }));
        first.reset();  // closes the kept connection from the far side

        std::unique_ptr<platform::posix::PosixEndpoint> second;
        if (c.restart) {
            platform::posix::PosixEndpoint::Setup setup;
            setup.handle = handle;
            setup.socketPath = endpoints.SocketPath(handle);
            setup.propsPath = endpoints.PropsPath(handle);
            setup.properties = {{"Target", 1}};
            setup.limits = limits;
            second = platform::posix::PosixEndpoint::Open(
                std::move(setup), loop,
                [this](const EndpointMessage& m) { received.push_back(m); });
            ASSERT_NE(second, nullptr);
        }
        const std::optional<std::int64_t> expected =
            c.restart ? std::optional<std::int64_t>(0) : std::nullopt;
        EXPECT_EQ(endpoints.Send(handle, CopyData(2, "after")), expected);
        EXPECT_EQ(endpoints.Post(handle, CopyData(3, "posted")), c.restart);
        EXPECT_EQ(endpoints.Send(handle, CopyData(4, "last")), expected);
        if (c.restart) {
            ASSERT_TRUE(loop.RunUntil([&] { return received.size() == 4; }));
            EXPECT_EQ(received[1].data, "after");
            EXPECT_EQ(received[2].data, "posted");
            EXPECT_TRUE(received[2].posted);
            EXPECT_EQ(received[3].data, "last");
        } else {
            loop.RunPending();
            EXPECT_EQ(received.size(), 1u);
        }
        EXPECT_FALSE(log.Has("given up"));
        EXPECT_FALSE(log.Has("not sent"));
    }
}

TEST_F(EndpointsTest, ARefusedIpcFolderMakesEveryOperationFail) {
    ::chmod((dir / "ipc").c_str(), 0755);
    LogCollector refusedLog;
    PosixEndpoints refused(refusedLog.Sink());
    EXPECT_TRUE(refusedLog.Has("open to other users"));
    EXPECT_EQ(refused.Create({{"A", 1}}, loop, [](const EndpointMessage&) {}), nullptr);
    EXPECT_EQ(refused.Find("A", 1), 0);
}

TEST(EndpointLimitsTest, ASendWaitsAtMostFiveSeconds) {
    EXPECT_EQ(platform::IEndpoints::kSendCap, std::chrono::milliseconds(5000));
}

}  // namespace
