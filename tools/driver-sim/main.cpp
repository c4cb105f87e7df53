// TabletDriver, the driver simulator.
//   TabletDriver ["Json=...JsonEnd"]   run as the driver (the settings program starts it so)
//   TabletDriver --ctl '<json>'        hand a control request to the running simulator
// Environment: TABLETSIM_DEVICES (a JSON array of device descriptions, all plugged in),
// TABLETSIM_RECORD (a file that gets one JSON line per received message), TABLET_IPC_DIR.
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <json/reader.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "Catalogue.h"
#include "DriverSim.h"
#include "app/SysUtils.h"
#include "driver/DriverProtocol.h"
#include "platform/posix/PosixEndpoints.h"
#include "platform/posix/PosixMainLoop.h"
#include "platform/posix/PosixNamedMutexes.h"

namespace {

// One write per line: the unbuffered error stream would otherwise write each piece apart.
void Say(const std::string& line) {
    const std::string text = "TabletDriver: " + line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

int Control(const std::string& request) {
    platform::posix::PosixEndpoints endpoints(Say);
    const platform::EndpointHandle driver = endpoints.Find(kDriverWndProperty, kDriverWndMark);
    if (driver == 0) {
        Say("no driver simulator is running");
        return 1;
    }
    platform::EndpointMessage message;
    message.message = kSimControlMessage;
    message.data = request;
    if (!endpoints.Send(driver, message)) {
        Say("the driver simulator did not take the request");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--ctl") {
        return Control(argv[2]);
    }

    // SIGINT and SIGTERM end the loop through a thread that waits for them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    platform::posix::PosixNamedMutexes mutexes;
    const auto instance = mutexes.TryTake(kDriverProgram);
    if (!instance) {
        Say("another TabletDriver is already running; this one leaves");
        return 0;
    }

    platform::posix::PosixEndpoints endpoints(Say);
    platform::posix::PosixMainLoop loop;
    DriverSim sim(endpoints, Say, Env("TABLETSIM_RECORD"));
    sim.SetQuit([&loop] { loop.Quit(); });

    const std::string devicesPath = Env("TABLETSIM_DEVICES");
    Json::Value catalogue;
    std::string errors;
    if (!devicesPath.empty()) {
        std::string text;
        std::istringstream in;
        if (!ReadWholeFile(devicesPath, &text)) {
            Say("cannot read TABLETSIM_DEVICES file " + devicesPath + "; no devices");
        } else {
            in.str(text);
            if (!Json::parseFromStream(Json::CharReaderBuilder(), in, &catalogue, &errors)) {
                Say("TABLETSIM_DEVICES file " + devicesPath + " is not JSON: " + errors);
            }
        }
        sim.LoadCatalogue(catalogue, true);
    } else {
        std::istringstream in(BuiltInCatalogue());
        Json::parseFromStream(Json::CharReaderBuilder(), in, &catalogue, &errors);
        sim.LoadCatalogue(catalogue, false, BuiltInPluggedType());
    }
    if (argc >= 2) {
        sim.TakeStartupArgument(argv[1]);
    }

    auto endpoint =
        endpoints.Create({{kDriverWndProperty, kDriverWndMark}}, loop,
                         [&sim](const platform::EndpointMessage& m) { sim.OnMessage(m); });
    if (!endpoint) {
        Say("cannot open the driver endpoint; leaving");
        return 1;
    }
    sim.SetOwnHandle(endpoint->Handle());
    Say("ready as window " + std::to_string(endpoint->Handle()) + " in " + endpoints.Folder());

    std::thread signalWaiter([&signals, &loop] {
        int received = 0;
        sigwait(&signals, &received);
        if (received == SIGINT || received == SIGTERM) {
            loop.Quit();
        }
    });
    loop.Run();
    endpoint.reset();
    // Wake the signal thread if the loop ended by a request.
    pthread_kill(signalWaiter.native_handle(), SIGTERM);
    signalWaiter.join();
    Say("stopped");
    return 0;
}
