// What the tests that run pages against the driver simulator share: the program folder with
// the simulator, a catalogue of one shipped device, and a pen context that does nothing.
// Include it only in test programs that define TABLET_SOURCE_DIR.
#pragma once

#include <json/value.h>

#include <cstdlib>
#include <string>

#include "app/SysUtils.h"
#include "driver/ITabletContext.h"
#include "settings/JsonFile.h"

// TABLET_PROGRAM_DIR, else the folder compiled in (a test's environment property holds one
// variable only).
inline std::string ProgramDir() {
    const char* dir = std::getenv("TABLET_PROGRAM_DIR");
#ifdef TABLET_PROGRAM_FOLDER
    return dir != nullptr ? dir : TABLET_PROGRAM_FOLDER;
#else
    return dir != nullptr ? dir : "";
#endif
}

// The simulator's catalogue with only the device `uuid`, plugged in; the file's path.
inline std::string OneDeviceCatalogue(const std::string& folder, const std::string& uuid) {
    Json::Value catalogue;
    ReadJsonFile(std::string(TABLET_SOURCE_DIR) + "/data/sim/catalogue.json", &catalogue);
    Json::Value only(Json::arrayValue);
    for (const Json::Value& device : catalogue) {
        if (device["UUID"].asString() == uuid) {
            only.append(device);
        }
    }
    const std::string path = folder + "/devices-" + uuid + ".json";
    WriteWholeFile(path, only.toStyledString());
    return path;
}

struct NoTablet : ITabletContext {
    void OpenTabletContext() override {}
    void CloseTabletContext() override {}
};
