#include "update/ZUpdateCheck.h"

#include <filesystem>

#include "app/CLogFile.h"
#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "update/InstallerDownload.h"
#include "update/RegionFilter.h"
#include "update/UpdateFetcher.h"
#include "update/UpdateManifest.h"
#include "update/UpdateVersion.h"

namespace update {

std::string UpdateResultText(const std::string& message, const Json::Value& payload) {
    if (message == "AppNotNeedUpdate") {
        return "软件已是最新版本";
    }
    if (message == "AppNeedUpdate") {
        return {};  // the update dialog says it
    }
    if (message != "AppUpdateCheckFailed") {
        return {};
    }
    const std::string reason =
        payload.isObject() && payload["Reason"].isString() ? payload["Reason"].asString() : "";
    if (reason == kNoUpdateAddress) {
        return "未配置更新地址";
    }
    if (reason == kUnreachable) {
        return "连接服务器失败";
    }
    if (reason == kTimedOut) {
        return "检查更新超时";
    }
    return "检查更新失败";
}

std::string UpdateIdleText(const std::string& manifestUrl) {
    return Trim(manifestUrl).empty() ? "未配置更新地址" : "";
}

void RemoveEarlierInstallers(const std::string& folder, const std::string& keep, CLogFile& log) {
    if (folder.empty()) {
        return;
    }
    // The folder is this user's own (InstallerFolder) and holds nothing but installers this
    // program downloaded. Once a check has named the newest version, every installer but
    // that one is of an earlier version, or of the one already running.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        std::error_code typeError;
        if (name == keep || name.ends_with(".temp") ||
            !std::filesystem::is_regular_file(entry.symlink_status(typeError))) {
            continue;
        }
        std::error_code removeError;
        if (std::filesystem::remove(entry.path(), removeError)) {
            log.Write("Update: removed the earlier installer " + entry.path().string());
        } else if (removeError) {
            log.Write("Update: cannot remove " + entry.path().string() + ": " +
                      removeError.message());
        }
    }
}

ZUpdateCheck::ZUpdateCheck(UpdateCheckSettings settings, UpdateFetcher& fetcher, CLogFile& log)
    : m_settings(std::move(settings)), m_fetcher(fetcher), m_log(log) {}

ZWorkItem ZUpdateCheck::MakeWorkItem(std::int64_t senderId, const std::string& control) {
    Json::Value command(Json::objectValue);
    command["SenderID"] = Json::Int64{senderId};
    command["ControlParam"] = control;
    return ZWorkItem(kWorkItemCode, command);
}

UpdateOutcome ZUpdateCheck::Run(const Json::Value& command) {
    const Decision decision = Decide();
    Json::Value result = command.isObject() ? command : Json::Value(Json::objectValue);
    const Json::Value& sender = command.isObject() ? command["SenderID"] : Json::Value();
    result["SenderID"] = sender.isIntegral() ? sender.asLargestInt() : Json::Int64{0};
    switch (decision.outcome) {
        case UpdateOutcome::NoUpdate:
            RemoveEarlierInstallers(m_settings.installerFolder, "", m_log);
            PostCmdMsg("AppNotNeedUpdate", Json::Value(0));
            break;
        case UpdateOutcome::Update:
            RemoveEarlierInstallers(m_settings.installerFolder,
                                    InstallerFileName(decision.url), m_log);
            result["DownURL"] = decision.url;
            // The installer's size lets the download be checked before it is offered to
            // install; its version tells a new offer from one already downloaded.
            result["DownSize"] = static_cast<Json::Int64>(decision.size);
            result["Version"] = decision.version;
            PostCmdMsg("AppNeedUpdate", result);
            break;
        case UpdateOutcome::RegionExcluded:
            break;
        case UpdateOutcome::Failed:
            // A check that learnt nothing must not read as "the latest version".
            result["Reason"] = decision.reason;
            PostCmdMsg("AppUpdateCheckFailed", result);
            break;
    }
    return decision.outcome;
}

ZUpdateCheck::Decision ZUpdateCheck::Decide() {
    Decision decision;
    if (Trim(m_settings.manifestUrl).empty()) {
        m_log.Write("Update: no update address is configured");
        decision.reason = kNoUpdateAddress;
        return decision;
    }
    m_log.Write(m_settings.manifestUrl);
    bool timedOut = false;
    // Anything that is not UTF-8 is replaced here, so the log and the reader see valid text.
    const std::string body =
        Utf16ToUtf8(Utf8ToUtf16(m_fetcher.Fetch(m_settings.manifestUrl, m_log, &timedOut)));
    m_log.Write(body);
    if (body.empty()) {
        decision.reason = timedOut ? kTimedOut : kUnreachable;
        return decision;
    }
    UpdateManifest manifest;
    std::string error;
    if (!ReadUpdateManifest(body, &manifest, &error)) {
        m_log.Write(error);
        decision.reason = kBadManifest;
        return decision;
    }

    m_log.Write("获取当前版本：" + m_settings.programPath);
    m_log.Write("当前版本：" + m_settings.runningVersion);
    if (Trim(m_settings.runningVersion).empty()) {
        decision.reason = kBadManifest;  // nothing to compare the manifest with
        return decision;
    }
    const int type =
        UpdateType(manifest.version, manifest.lowestVersion, m_settings.runningVersion);
    m_log.Write("更新类型：%d", type);
    if (type == 0) {
        decision.outcome = UpdateOutcome::NoUpdate;
        return decision;
    }
    if (!IsRegionAdmitted(manifest.validRegions, manifest.invalidRegions, m_settings.regionCode)) {
        decision.outcome = UpdateOutcome::RegionExcluded;
        return decision;
    }
    // The installer is run by the user as it arrives: one that could be altered on the way
    // is not offered at all.
    if (!IsSecureInstallerUrl(manifest.packageUrl) ||
        InstallerFileName(manifest.packageUrl).empty()) {
        m_log.Write("Update: refused the installer address " + manifest.packageUrl +
                    " (only an https address of a file is offered)");
        decision.reason = kBadManifest;
        return decision;
    }
    decision.outcome = UpdateOutcome::Update;
    decision.url = manifest.packageUrl;
    decision.size = manifest.packageSize;
    decision.version = manifest.version;
    return decision;
}

}  // namespace update
