// The update check: fetches the manifest, decides whether this user is offered a newer
// version, and announces the outcome on the hub ("AppNeedUpdate" / "AppNotNeedUpdate").
// It runs on the companion link's worker thread as work item 103.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>

#include "app/ZWorkItem.h"
#include "update/ProgramVersion.h"

class CLogFile;

namespace update {

class UpdateFetcher;

struct UpdateCheckSettings {
    std::string manifestUrl;  // the brand's "UpdateDescUrl"
    std::string runningVersion = kProgramVersion;
    std::string programPath;  // only logged
    std::string regionCode;   // e.g. RegionCodeFromLocaleName("en_US.UTF-8")
};

// What one check found; the hub message follows from it.
enum class UpdateOutcome {
    NoUpdate,       // "AppNotNeedUpdate" posted
    Update,         // "AppNeedUpdate" posted
    RegionExcluded  // an update exists but not for this region: nothing posted
};

class ZUpdateCheck {
public:
    static constexpr std::int32_t kWorkItemCode = 103;
    // The control text of the quiet check the main window runs after start-up.
    static constexpr const char* kSilent = "SILENCE";

    // The fetcher and the log outlive this object; the fetcher keeps the state that lasts
    // between checks.
    ZUpdateCheck(UpdateCheckSettings settings, UpdateFetcher& fetcher, CLogFile& log);

    // Work item 103 carrying {"SenderID": senderId, "ControlParam": control}.
    static ZWorkItem MakeWorkItem(std::int64_t senderId, const std::string& control);

    // Runs one check for the item's command and posts the result. Worker thread.
    UpdateOutcome Run(const Json::Value& command);

private:
    UpdateOutcome Decide(std::string* downloadUrl, std::int64_t* downloadSize);

    UpdateCheckSettings m_settings;
    UpdateFetcher& m_fetcher;
    CLogFile& m_log;
};

}  // namespace update
