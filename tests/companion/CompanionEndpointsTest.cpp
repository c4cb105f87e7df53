// The companion transport over real endpoints: what a receiver gets, and sends from the main
// thread and the worker at once.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "companion/CompanionEndpoints.h"
#include "platform/ManualMainLoop.h"
#include "platform/posix/PosixEndpoints.h"
#include "support/TempDir.h"

namespace {

// Each test gets its own temporary folder with TABLET_IPC_DIR set to a folder inside it, and a
// manual loop that delivers messages only while the test runs it.
class CompanionEndpointsTest : public ::testing::Test {
protected:
    TempDir dir;
    ScopedEnv ipc{"TABLET_IPC_DIR", dir / "ipc"};
    platform::posix::PosixEndpoints endpoints{[](const std::string&) {}};
    CompanionEndpoints transport{endpoints};
    platform::ManualMainLoop loop;
    std::vector<platform::EndpointMessage> received;

    // Every message the new endpoint receives is appended to received, so received grows only
    // inside loop.RunUntil or similar calls.
    std::unique_ptr<platform::IEndpoint> Open(const platform::EndpointProperties& properties) {
        return endpoints.Create(properties, loop, [this](const platform::EndpointMessage& m) {
            received.push_back(m);
        });
    }
};

TEST_F(CompanionEndpointsTest, SendsTheBytesAsGivenWithWParamZero) {
    auto first = Open({{"VeltraServer", 19810815}});
    auto second = Open({{"VeltraServer", 19810815}});
    auto other = Open({{"VeltraDiagnose", 19810815}});
    // FindAll matches name and value together, so the VeltraDiagnose endpoint is left out; the two
    // matches come back in creation order.
    EXPECT_EQ(transport.FindAll("VeltraServer", 19810815),
              (std::vector<std::int64_t>{first->Handle(), second->Handle()}));

    const std::string text = "{\n   \"cmd\" : 761314\n}\n";
    EXPECT_TRUE(transport.SendCopyData(first->Handle(), 0, text));
    // A nonzero value travels as dwData, while wParam stays 0 for both sends.
    EXPECT_TRUE(transport.SendCopyData(first->Handle(), 20200227, text));
    ASSERT_TRUE(loop.RunUntil([&] { return received.size() == 2; }));
    for (const platform::EndpointMessage& m : received) {
        EXPECT_EQ(m.message, platform::kCopyDataMessage);
        EXPECT_EQ(m.wParam, 0);
        EXPECT_EQ(m.data, text);  // no NUL added
        EXPECT_FALSE(m.posted);
    }
    EXPECT_EQ(received[0].dwData, 0u);
    EXPECT_EQ(received[1].dwData, 20200227u);

    // The handle is kept before the endpoint closes, so the send after that targets a handle that
    // no longer exists and must fail.
    const auto gone = first->Handle();
    first.reset();
    EXPECT_FALSE(transport.SendCopyData(gone, 0, text));
}

// Server commands go out on the main thread while the worker broadcasts to the diagnosis
// tool: every message arrives whole and each sender's messages stay in order.
TEST_F(CompanionEndpointsTest, TwoThreadsSendingAtOnceLoseAndMixNothing) {
    auto target = Open({{"VeltraServer", 19810815}});
    constexpr int kEach = 200;
    // Each message holds its sender tag, its index and i % 50 tag characters of padding, so a
    // mixed or cut message cannot match; for example index 53 from the main thread is "m53"
    // followed by three 'm'.
    const auto sendAll = [&](char tag) {
        for (int i = 0; i < kEach; ++i) {
            const std::string text = std::string(1, tag) + std::to_string(i) +
                                     std::string(static_cast<std::size_t>(i % 50), tag);
            EXPECT_TRUE(
                transport.SendCopyData(target->Handle(), static_cast<std::uint64_t>(i), text));
        }
    };
    std::thread worker(sendAll, 'w');
    sendAll('m');
    worker.join();
    ASSERT_TRUE(loop.RunUntil([&] { return received.size() == 2 * kEach; }));
    // One counter per sender: its messages must arrive in index order, and both must reach kEach,
    // with no loss or duplicate.
    int next[2] = {0, 0};
    for (const platform::EndpointMessage& m : received) {
        ASSERT_FALSE(m.data.empty());
        const int who = m.data[0] == 'w' ? 0 : 1;
        const int i = next[who]++;
        EXPECT_EQ(m.dwData, static_cast<std::uint64_t>(i));
        EXPECT_EQ(m.data, std::string(1, m.data[0]) + std::to_string(i) +
                              std::string(static_cast<std::size_t>(i % 50), m.data[0]));
    }
    EXPECT_EQ(next[0], kEach);
    EXPECT_EQ(next[1], kEach);
}

}  // namespace
