/*
 * Implements the companion link: commands are built as JSON, written in styled form and sent as
 * copy-data to every endpoint marked with the brand's server or diagnose property. The server is
 * started through the shell only when its named lock is absent. Update checks and the diagnosis
 * start go through a work queue, whose worker calls OnWorkItem. Server replies are parsed on the
 * main thread into an advertisement list, which is guarded by m_adLock so that AdList can copy it
 * from any thread.
 */
#include "companion/ZUser.h"

#include <json/reader.h>
#include <json/writer.h>

#include <memory>
#include <thread>

#include "app/CLogFile.h"
#include "app/SysUtils.h"
#include "platform/INamedMutexes.h"
#include "platform/IProcesses.h"
#include "platform/JsonParse.h"
#include "update/ZUpdateCheck.h"

namespace {

// jsoncpp's StyledWriter gives indented, multi-line text ending in a newline; start-up arguments
// and every sent command use it.
std::string Styled(const Json::Value& value) {
    Json::StyledWriter writer;
    return writer.write(value);
}

// A member as text; anything that is not a string or a number gives an empty text.
std::string TextMember(const Json::Value& object, const char* name) {
    // A non-object array element still yields an entry in OnServerAdList, with both texts empty,
    // so the list keeps the array's length.
    if (!object.isObject()) {
        return {};
    }
    const Json::Value& member = object[name];
    // asString turns 5 into "5" and true into "true".
    return member.isString() || member.isNumeric() || member.isBool() ? member.asString()
                                                                      : std::string();
}

}  // namespace

ZUser::ZUser(ZUserSettings settings, ICompanionEndpoints& endpoints,
             platform::IProcesses& processes, platform::INamedMutexes& mutexes, CLogFile& log,
             UpdateRunner updateRunner, Sleeper sleeper)
    : m_settings(std::move(settings)),
      m_endpoints(endpoints),
      m_processes(processes),
      m_mutexes(mutexes),
      m_log(log),
      m_updateRunner(std::move(updateRunner)),
      m_sleeper(std::move(sleeper)) {}

ZUser::~ZUser() {
    // Stopping in the body, before any member is destroyed, ends the worker that calls OnWorkItem
    // while everything it touches still exists.
    m_queue.Stop();
}

ZUser::Sleeper ZUser::DefaultSleeper() {
    return [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); };
}

std::string ZUser::StartupArgument(bool forServer) const {
    Json::Value json(Json::objectValue);
    json["BrandName"] = m_settings.brandName;
    if (forServer) {
        json["AdUrl"] = m_settings.adUrl;
        json["ServerUrl"] = m_settings.serverUrl;
    }
    // With brandName "X" this gives "XWndMark", and WndProp becomes "XServer" or "XDiagnose",
    // which FindAll later matches together with kWndPropValue.
    json["CfgWndMark"] = m_settings.brandName + "WndMark";
    json["DataPath"] = m_settings.dataPath;
    json["WndProp"] = forServer ? ServerProperty() : DiagnoseProperty();
    // Wrapped in Int64 so the value is stored as a 64-bit integer member.
    json["WndPropValue"] = Json::Int64{kWndPropValue};
    return WrapStartupArgument(Styled(json));
}

void ZUser::EnsureServerRunning() {
    // The lock, not the endpoint, tells whether the server runs: a server whose endpoint
    // has gone but which still holds its lock is not started a second time.
    if (MutexExists(m_mutexes, ServerProperty())) {
        return;
    }
    platform::ShellRequest request;
    // Only the server gets AdUrl and ServerUrl in its argument.
    request.file = m_settings.programFolder + "/TabletServer";
    request.parameters = StartupArgument(true);
    ShellStart(m_processes, request);
}

bool ZUser::BroadcastByProp(std::int64_t value, const std::string& name,
                            const Json::Value& message) {
    // Unlike the driver channel, the companion programs take the text without a NUL.
    const std::string text = Styled(message);
    // True means an endpoint was found, not that a send succeeded; SendCopyData's result is not
    // looked at.
    bool matched = false;
    for (std::int64_t endpoint : m_endpoints.FindAll(name, value)) {
        matched = true;
        // Sends go one after another, and each waits for its receiver.
        m_endpoints.SendCopyData(endpoint, 0, text);
    }
    return matched;
}

bool ZUser::SendToServer(const Json::Value& message) {
    // The three command helpers below ignore this result, so a missing server goes unnoticed
    // there.
    return BroadcastByProp(kWndPropValue, ServerProperty(), message);
}

void ZUser::SetAdviceMessages(bool on) {
    Json::Value message(Json::objectValue);
    message["cmd"] = on ? 761314 : 761315;
    SendToServer(message);
}

void ZUser::SendClientWindow(std::int64_t mainWindow) {
    Json::Value message(Json::objectValue);
    message["cmd"] = 761316;
    message["ClientWnd"] = Json::Int64{mainWindow};
    SendToServer(message);
}

void ZUser::EnableFeedback(bool on) {
    Json::Value message(Json::objectValue);
    message["cmd"] = on ? 761318 : 761319;
    m_log.Write(on ? "ITabletServer::EnableFeedback(TRUE)  CMD_SERVER_EnableFeedback"
                   : "ITabletServer::EnableFeedback(FALSE)  CMD_SERVER_DisableFeedback");
    SendToServer(message);
}

bool ZUser::Queue(const ZWorkItem& item) {
    int error = 0;
    // A start is tried before every post; when it fails the item is dropped, logged and false
    // returned.
    if (!m_queue.Start(&error)) {
        m_log.Write("ZUser: the work queue cannot start, error %d", error);
        return false;
    }
    return m_queue.Post(item);
}

bool ZUser::QueueUpdateCheck(std::int64_t senderId, const std::string& control) {
    return Queue(update::ZUpdateCheck::MakeWorkItem(senderId, control));
}

bool ZUser::QueueDiagnose() {
    const ZWorkItem item(kDiagnoseItem);
    // Holding the lock across the check and the post means two callers at once cannot both see
    // "not queued" and queue two diagnosis items.
    std::lock_guard lock(m_queueing);
    if (m_queue.IsQueuedOrRunning(item)) {
        return false;
    }
    return Queue(item);
}

void ZUser::OnWorkItem(const ZWorkItem& item) {
    // Runs on the worker thread. Codes other than 103 and 104 are ignored, and without a runner an
    // update item does nothing.
    if (item.code == kUpdateCheckItem) {
        if (m_updateRunner) {
            m_updateRunner(item.value);
        }
    } else if (item.code == kDiagnoseItem) {
        OpenDiagnose();
    }
}

void ZUser::OpenDiagnose() {
    Json::Value open(Json::objectValue);
    open["cmd"] = "OpenDiagnose";
    // A tool that is already running answers this first broadcast, and nothing is started.
    if (BroadcastByProp(kWndPropValue, DiagnoseProperty(), open)) {
        return;  // already running; it shows itself
    }
    const std::string path =
        m_settings.programFolder + (m_processes.Is64BitOs() ? "/Diagnose64" : "/Diagnose32");
    if (!FileExists(path)) {
        m_log.Write("OpenDiagnose:%s  .the file is not exists", path.c_str());
        return;
    }
    platform::ShellRequest request;
    request.file = path;
    request.parameters = StartupArgument(false);
    ShellStart(m_processes, request);
    m_log.Write("OpenDiagnose:" + request.parameters);
    // The freshly started tool may not have its endpoint yet, so it is tried 5 times, sleeping 500
    // ms after each miss, about 2.5 s in all; after that it gives up silently.
    for (int attempt = 0; attempt < kDiagnoseAttempts; ++attempt) {
        if (BroadcastByProp(kWndPropValue, DiagnoseProperty(), open)) {
            return;
        }
        m_sleeper(kDiagnoseRetry);
    }
}

bool ZUser::OnServerMessage(std::uint64_t dwData, const std::string& bytes) {
    // Any other dwData returns false, as does a message that is not this one command.
    if (dwData != kServerCopyDataMagic) {
        return false;
    }
    Json::Value message;
    if (!platform::ParseJson(bytes, &message)) {
        m_log.Write("companion message dropped: not JSON");
        return false;
    }
    if (!message.isObject()) {
        return false;
    }
    const Json::Value& cmd = message["cmd"];
    // A string "6245" or a float fails the integral test.
    if (!cmd.isIntegral() || cmd.asLargestInt() != kServerAdListCmd) {
        return false;
    }
    return OnServerAdList(message["data"]);
}

bool ZUser::OnServerAdList(const Json::Value& data) {
    // An empty or non-array data keeps the previous list.
    if (!data.isArray() || data.empty()) {
        return false;
    }
    std::vector<AdPicture> list;
    for (const Json::Value& element : data) {
        list.push_back({TextMember(element, "ImgSavePath"), TextMember(element, "url")});
    }
    // The list is built outside the lock; only the move is done while holding it.
    std::lock_guard lock(m_adLock);
    m_adList = std::move(list);
    return true;
}

std::vector<AdPicture> ZUser::AdList() const {
    std::lock_guard lock(m_adLock);
    // Returns a copy, so callers use it without the lock.
    return m_adList;
}
