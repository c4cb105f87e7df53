#include "support/DriverSimLink.h"

#include <gtest/gtest.h>

#include "driver/DriverLink.h"
#include "driver/DriverProtocol.h"

DriverSimLink::DriverSimLink(platform::IEndpoints& endpoints, platform::ManualMainLoop& loop,
                             const std::string& recordPath)
    : peer(endpoints, kDriverWndProperty, kDriverWndMark),
      record(recordPath),
      m_endpoints(endpoints),
      m_loop(loop) {}

void DriverSimLink::OpenClient() {
    client = m_endpoints.Create({{"VeltraWndMark", 7}}, m_loop,
                                [](const platform::EndpointMessage& m) { DriverRouteMessage(m); });
    ASSERT_NE(client, nullptr);
    DriverSetClientWnd(client->Handle());
}

void DriverSimLink::StartSimulator() {
    ASSERT_NE(DriverLink(), nullptr);
    ASSERT_TRUE(DriverLink()->StartWork());
    // The tick after the start queues a connect only once the start has finished.
    ASSERT_TRUE(m_loop.RunUntil(
        [&] { return peer.Handle() != 0 && !DriverLink()->ConnectPending(); }));
    m_loop.Advance(ZVirtualDevice::kConnectIntervalMs);
}

void DriverSimLink::Shutdown() {
    if (DriverLink() != nullptr) {
        DriverStop();
        peer.Quit(m_loop);
    }
    peer.KillLeftovers();  // a simulator this test started that is still running
    client.reset();
}
