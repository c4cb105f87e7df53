// TabletDriver, the driver simulator.
//   TabletDriver ["Json=...JsonEnd"]   run as the driver (the settings program starts it so)
//   TabletDriver --ctl '<json>'        hand a control request to the running simulator
// Environment: TABLETSIM_DEVICES (a JSON array of device descriptions, all plugged in),
// TABLETSIM_RECORD (a file that gets one JSON line per received message), TABLET_IPC_DIR.
#include <json/reader.h>

#include <sstream>
#include <string>

#include "Catalogue.h"
#include "DriverSim.h"
#include "SimControl.h"
#include "SimHost.h"
#include "SimSay.h"
#include "app/SysUtils.h"
#include "driver/DriverProtocol.h"

namespace {

const SimSay Say("TabletDriver");

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--ctl") {
        return SendSimControl(Say, kDriverWndProperty, kDriverWndMark, argv[2],
                              "no driver simulator is running",
                              "the driver simulator did not take the request");
    }

    SimHost host(Say);
    if (!host.Start(kDriverProgram, "another TabletDriver is already running; this one leaves")) {
        return 0;
    }
    DriverSim sim(host.Endpoints(), Say, SimHost::Env("TABLETSIM_RECORD"));

    const std::string devicesPath = SimHost::Env("TABLETSIM_DEVICES");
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

    return host.Serve(sim, {{kDriverWndProperty, kDriverWndMark}},
                      "cannot open the driver endpoint; leaving", "");
}
