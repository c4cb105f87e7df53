#include "settings/AppSettings.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/CLogFile.h"
#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "settings/JsonFile.h"
#include "settings/ZSettingsDocument.h"

namespace {

// The switches with their values when absent; read and write use this one table.
struct BoolSetting {
    const char* key;
    bool absent;
};
constexpr BoolSetting kRecvAdviseMsg{"RecvAdviseMsg", true};
constexpr BoolSetting kEnableFeedback{"EnableFeedback", true};
constexpr const char* kShowAllFunctions = "ShowAllFunctions";
constexpr const char* kLanguage = "Language";
constexpr const char* kSkin = "Skin";
constexpr int kSkinAbsent = 0;

// A member of an object, or null when the document or member is missing or not an object.
const Json::Value& Find(const Json::Value& object, const char* key) {
    static const Json::Value null;
    if (!object.isObject()) {
        return null;
    }
    const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
    return found == nullptr ? null : *found;
}

// Hand-edited files may hold any type; what is not a boolean or number counts as absent.
bool ReadBool(const Json::Value& value, bool absent) {
    if (value.isBool()) {
        return value.asBool();
    }
    if (value.isNumeric()) {
        return value.asDouble() != 0.0;
    }
    return absent;
}

bool ReadInt(const Json::Value& value, int* out) {
    if (!value.isInt()) {
        return false;
    }
    *out = value.asInt();
    return true;
}

}  // namespace

AppSettings::AppSettings(std::string filePath) : m_path(std::move(filePath)) {}

AppSettings& AppSettings::Instance() {
    return ProcessInstance<AppSettings>::Instance();
}

bool AppSettings::LoadSettings() {
    if (!m_path.empty()) {
        RemoveStaleTempFiles(m_path);
    }
    return ReadJsonFile(m_path, &m_doc, kJsonUtf8);
}

bool AppSettings::SaveSettings() {
    if (m_path.empty()) {
        return true;  // kept in memory only: there is no file to keep it in
    }
    // On the first run the data folder may not exist yet; without it the save would be lost.
    const std::string folder = std::filesystem::path(m_path).parent_path().string();
    if (!folder.empty()) {
        CreateFolders(folder);
    }
    const std::string bytes = StyledJson(m_doc);
    errno = 0;
    if (m_write ? m_write(m_path, bytes) : WriteFileAtomic(m_path, bytes)) {
        return true;
    }
    const int error = errno;
    const std::string reason =
        "cannot write " + m_path + (error != 0 ? std::string(": ") + std::strerror(error) : "");
    AppLog().Write("AppSettings: " + reason);
    ReadJsonFile(m_path, &m_doc, kJsonUtf8);
    PostCmdMsg(ZSettingsDocument::kSaveFailedMessage, Json::Value(reason));
    return false;
}

Json::Value& AppSettings::Member(const char* key) {
    // A missing file leaves a null document, and a hand edit may leave some other type;
    // the first change makes it an object.
    if (!m_doc.isObject()) {
        m_doc = Json::Value(Json::objectValue);
    }
    return m_doc[key];
}

bool AppSettings::GetHotKey(bool* shift, bool* ctrl, bool* alt, bool* win, int* key) const {
    const Json::Value& hotKey = Find(m_doc, "HotKey");
    int code = 0;
    if (!ReadInt(Find(hotKey, "Key"), &code)) {
        return false;
    }
    *shift = ReadBool(Find(hotKey, "Shift"), false);
    *ctrl = ReadBool(Find(hotKey, "Ctrl"), false);
    *alt = ReadBool(Find(hotKey, "Alt"), false);
    *win = ReadBool(Find(hotKey, "Win"), false);
    *key = code;
    return true;
}

bool AppSettings::SetHotKey(bool shift, bool ctrl, bool alt, bool win, int key) {
    Json::Value& hotKey = Member("HotKey");
    if (!hotKey.isObject()) {
        hotKey = Json::Value(Json::objectValue);
    }
    hotKey["Shift"] = shift;
    hotKey["Ctrl"] = ctrl;
    hotKey["Alt"] = alt;
    hotKey["Win"] = win;
    hotKey["Key"] = key;
    return SaveSettings();
}

bool AppSettings::GetRecvAdviseMsg() const {
    return ReadBool(Find(m_doc, kRecvAdviseMsg.key), kRecvAdviseMsg.absent);
}

bool AppSettings::SetRecvAdviseMsg(bool on) {
    return SetCompanionSwitch(kRecvAdviseMsg.key, on);
}

bool AppSettings::GetEnableFeedback() const {
    return ReadBool(Find(m_doc, kEnableFeedback.key), kEnableFeedback.absent);
}

bool AppSettings::SetEnableFeedback(bool on) {
    return SetCompanionSwitch(kEnableFeedback.key, on);
}

bool AppSettings::SetCompanionSwitch(const char* key, bool on) {
    Member(key) = on;
    if (!SaveSettings()) {
        return false;
    }
    if (m_notify) {
        m_notify(key, on);
    }
    return true;
}

std::string AppSettings::GetLanguage() {
    if (m_languageCache.empty()) {
        const Json::Value& language = Find(m_doc, kLanguage);
        if (language.isString()) {
            m_languageCache = language.asString();
        }
    }
    return m_languageCache;
}

std::string AppSettings::StoredLanguage() const {
    const Json::Value& language = Find(m_doc, kLanguage);
    return language.isString() ? language.asString() : std::string();
}

bool AppSettings::SetLanguage(const std::string& name) {
    Member(kLanguage) = name;
    return SaveSettings();
}

std::optional<bool> AppSettings::GetShowAllFunctions() const {
    // Only a stored boolean is a choice: a hand-edited value of another type leaves the
    // default, which follows the room the labels have.
    const Json::Value& value = Find(m_doc, kShowAllFunctions);
    if (!value.isBool()) {
        return std::nullopt;
    }
    return value.asBool();
}

bool AppSettings::SetShowAllFunctions(bool on) {
    Member(kShowAllFunctions) = on;
    return SaveSettings();
}

int AppSettings::GetSkinIndex() const {
    int skin = kSkinAbsent;
    ReadInt(Find(m_doc, kSkin), &skin);
    return skin;
}

bool AppSettings::SetSkin(int index) {
    Member(kSkin) = index;
    if (!SaveSettings()) {
        return false;
    }
    ApplySkin(GetSkin(), m_skinClients);
    PostCmdMsg("MsgType_SkinChanged");
    return true;
}

void AppSettings::RegisterSkinClient(int slot, std::vector<SkinCallback> callbacks) {
    m_skinClients.push_back(SkinClient{slot, std::move(callbacks)});
}
