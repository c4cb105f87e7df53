#include "update/ZUpdateCheck.h"

#include "app/CLogFile.h"
#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "update/RegionFilter.h"
#include "update/UpdateFetcher.h"
#include "update/UpdateManifest.h"
#include "update/UpdateVersion.h"

namespace update {

ZUpdateCheck::ZUpdateCheck(UpdateCheckSettings settings, UpdateFetcher& fetcher, CLogFile& log)
    : m_settings(std::move(settings)), m_fetcher(fetcher), m_log(log) {}

ZWorkItem ZUpdateCheck::MakeWorkItem(std::int64_t senderId, const std::string& control) {
    Json::Value command(Json::objectValue);
    command["SenderID"] = Json::Int64{senderId};
    command["ControlParam"] = control;
    return ZWorkItem(kWorkItemCode, command);
}

UpdateOutcome ZUpdateCheck::Run(const Json::Value& command) {
    std::string downloadUrl;
    std::int64_t downloadSize = 0;
    const UpdateOutcome outcome = Decide(&downloadUrl, &downloadSize);
    if (outcome == UpdateOutcome::NoUpdate) {
        PostCmdMsg("AppNotNeedUpdate", Json::Value(0));
    } else if (outcome == UpdateOutcome::Update) {
        Json::Value result = command.isObject() ? command : Json::Value(Json::objectValue);
        const Json::Value& sender = command.isObject() ? command["SenderID"] : Json::Value();
        result["SenderID"] = sender.isIntegral() ? sender.asLargestInt() : Json::Int64{0};
        result["DownURL"] = downloadUrl;
        // The installer's size lets the download be checked before it is offered to install.
        result["DownSize"] = static_cast<Json::Int64>(downloadSize);
        PostCmdMsg("AppNeedUpdate", result);
    }
    return outcome;
}

UpdateOutcome ZUpdateCheck::Decide(std::string* downloadUrl, std::int64_t* downloadSize) {
    m_log.Write(m_settings.manifestUrl);
    // Anything that is not UTF-8 is replaced here, so the log and the reader see valid text.
    const std::string body =
        Utf16ToUtf8(Utf8ToUtf16(m_fetcher.Fetch(m_settings.manifestUrl, m_log)));
    m_log.Write(body);
    if (body.empty()) {
        return UpdateOutcome::NoUpdate;
    }
    UpdateManifest manifest;
    std::string error;
    if (!ReadUpdateManifest(body, &manifest, &error)) {
        m_log.Write(error);
        return UpdateOutcome::NoUpdate;
    }

    m_log.Write("获取当前版本：" + m_settings.programPath);
    m_log.Write("当前版本：" + m_settings.runningVersion);
    const int type =
        UpdateType(manifest.version, manifest.lowestVersion, m_settings.runningVersion);
    m_log.Write("更新类型：%d", type);
    if (type == 0) {
        return UpdateOutcome::NoUpdate;
    }
    if (!IsRegionAdmitted(manifest.validRegions, manifest.invalidRegions, m_settings.regionCode)) {
        return UpdateOutcome::RegionExcluded;
    }
    *downloadUrl = manifest.packageUrl;
    *downloadSize = manifest.packageSize;
    return UpdateOutcome::Update;
}

}  // namespace update
