// TabletServer, the companion server simulator.
//   TabletServer [--brand NAME] ["Json=...JsonEnd"]   run as the companion server
//   TabletServer [--brand NAME] --ctl '<json>'         hand a control request to the running one
// The brand (default: that of the shipped brand configuration) names the lock and the endpoint
// mark "<brand>Server". Environment: TABLETSIM_RECORD (a file that gets one JSON line per
// received message), TABLET_IPC_DIR.
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "ServerSim.h"
#include "ShippedBrand.h"
#include "platform/posix/PosixEndpoints.h"
#include "platform/posix/PosixKnownFolders.h"
#include "platform/posix/PosixMainLoop.h"
#include "platform/posix/PosixNamedMutexes.h"

namespace {

void Say(const std::string& line) {
    std::cerr << "TabletServer: " << line << std::endl;
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

struct Options {
    std::string brand;
    std::string control;
    std::string startup;
    bool hasControl = false;
    bool valid = true;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--brand" || arg == "--ctl") && i + 1 >= argc) {
            options.valid = false;
        } else if (arg == "--brand") {
            options.brand = argv[++i];
        } else if (arg == "--ctl") {
            options.control = argv[++i];
            options.hasControl = true;
        } else if (options.startup.empty()) {
            options.startup = arg;
        } else {
            options.valid = false;
        }
    }
    return options;
}

int Control(const std::string& property, const std::string& request) {
    platform::posix::PosixEndpoints endpoints(Say);
    const platform::EndpointHandle server = endpoints.Find(property, ServerSim::kWndPropValue);
    if (server == 0) {
        Say("no companion server marked " + property + " is running");
        return 1;
    }
    platform::EndpointMessage message;
    message.message = kServerSimControlMessage;
    message.data = request;
    if (!endpoints.Send(server, message)) {
        Say("the companion server did not take the request");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    if (!options.valid) {
        Say("usage: TabletServer [--brand NAME] [\"Json=...JsonEnd\" | --ctl '<json>']");
        return 2;
    }
    const std::string brand =
        options.brand.empty()
            ? ShippedBrandName(platform::posix::PosixKnownFolders().ProgramFolder())
            : options.brand;
    const std::string property = brand + "Server";
    if (options.hasControl) {
        return Control(property, options.control);
    }

    // SIGINT and SIGTERM end the loop through a thread that waits for them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // The settings program takes this lock as the sign that the server runs.
    platform::posix::PosixNamedMutexes mutexes;
    const auto instance = mutexes.TryTake(property);
    if (!instance) {
        Say("another companion server holds the lock " + property + "; this one leaves");
        return 0;
    }

    platform::posix::PosixEndpoints endpoints(Say);
    platform::posix::PosixMainLoop loop;
    ServerSim sim(endpoints, Say, Env("TABLETSIM_RECORD"));
    sim.SetQuit([&loop] { loop.Quit(); });
    if (!options.startup.empty()) {
        sim.TakeStartupArgument(options.startup);
    }

    auto endpoint =
        endpoints.Create({{property, ServerSim::kWndPropValue}}, loop,
                         [&sim](const platform::EndpointMessage& m) { sim.OnMessage(m); });
    if (!endpoint) {
        Say("cannot open the companion server endpoint; leaving");
        return 1;
    }
    sim.SetOwnHandle(endpoint->Handle());
    Say("ready as window " + std::to_string(endpoint->Handle()) + " marked " + property + " in " +
        endpoints.Folder());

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
