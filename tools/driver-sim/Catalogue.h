// The devices the simulator knows without a TABLETSIM_DEVICES file: descriptions in the form
// notification 258 carries, compiled in from data/sim/catalogue.json (the shipped models).
#pragma once

const char* BuiltInCatalogue();
// The device type of the built-in catalogue that is plugged in at start.
const char* BuiltInPluggedType();
