// TabletServer, the companion server simulator.
//   TabletServer [--brand NAME] ["Json=...JsonEnd"]   run as the companion server
//   TabletServer [--brand NAME] --ctl '<json>'         hand a control request to the running one
// The brand (default: that of the shipped brand configuration) names the lock and the endpoint
// mark "<brand>Server". Environment: TABLETSIM_RECORD (a file that gets one JSON line per
// received message), TABLET_IPC_DIR.
#include <string>

#include "ServerSim.h"
#include "ShippedBrand.h"
#include "SimControl.h"
#include "SimHost.h"
#include "SimSay.h"
#include "platform/posix/PosixKnownFolders.h"

namespace {

const SimSay Say("TabletServer");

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
        return SendSimControl(Say, property, ServerSim::kWndPropValue, options.control,
                              "no companion server marked " + property + " is running",
                              "the companion server did not take the request");
    }

    SimHost host(Say);
    // The settings program takes this lock as the sign that the server runs.
    if (!host.Start(property,
                    "another companion server holds the lock " + property + "; this one leaves")) {
        return 0;
    }
    ServerSim sim(host.Endpoints(), Say, SimHost::Env("TABLETSIM_RECORD"));
    if (!options.startup.empty()) {
        sim.TakeStartupArgument(options.startup);
    }

    return host.Serve(sim, {{property, ServerSim::kWndPropValue}},
                      "cannot open the companion server endpoint; leaving", " marked " + property);
}
