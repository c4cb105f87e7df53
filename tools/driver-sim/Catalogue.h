// The devices the simulator knows without a TABLETSIM_DEVICES file: descriptions in the form
// notification 258 carries, compiled in from Catalogue.json.
#pragma once

const char* BuiltInCatalogue();
