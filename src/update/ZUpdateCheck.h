// The update check: fetches the manifest, decides whether this user is offered a newer
// version, and announces the outcome on the hub ("AppNeedUpdate" / "AppNotNeedUpdate", or
// "AppUpdateCheckFailed" when nothing could be learnt). It runs on the companion link's worker
// thread as work item 103.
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
    // Where installers are downloaded (InstallerFolder); installers of earlier versions are
    // removed from it after a check that succeeded. Empty: nothing is removed.
    std::string installerFolder;
};

// What one check found; the hub message follows from it.
enum class UpdateOutcome {
    NoUpdate,        // the running version is the latest: "AppNotNeedUpdate" posted
    Update,          // "AppNeedUpdate" posted
    RegionExcluded,  // an update exists but not for this region: nothing posted
    Failed           // "AppUpdateCheckFailed" posted, with the reason
};

// Why a check learnt nothing: the "Reason" of "AppUpdateCheckFailed".
inline constexpr const char* kNoUpdateAddress = "NoAddress";  // no manifest address is set
inline constexpr const char* kUnreachable = "Unreachable";    // the manifest could not be fetched
inline constexpr const char* kTimedOut = "TimedOut";          // fetching it timed out
inline constexpr const char* kBadManifest = "BadManifest";    // it could not be used

// The line the settings page shows for a check's result message (a language-table text), or
// empty for a message that leaves the line alone.
std::string UpdateResultText(const std::string& message, const Json::Value& payload);
// The line before any result has come: says so when no manifest address is configured.
std::string UpdateIdleText(const std::string& manifestUrl);

// Removes from the installer folder every installer but `keep` (a file name; empty keeps
// none). Only regular files are removed, and never a download in progress (".temp").
void RemoveEarlierInstallers(const std::string& folder, const std::string& keep, CLogFile& log);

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
    struct Decision {
        UpdateOutcome outcome = UpdateOutcome::Failed;
        std::string reason;  // when Failed
        std::string url;     // when Update
        std::int64_t size = 0;
        std::string version;
    };
    Decision Decide();

    UpdateCheckSettings m_settings;
    UpdateFetcher& m_fetcher;
    CLogFile& m_log;
};

}  // namespace update
