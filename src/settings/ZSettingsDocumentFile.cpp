// The settings document's file: loading it (the factory copy on a first start), whole-file
// saves through a temporary file, reload, reset, import, export and restore from a backup.
// The records the pages read and write are in ZSettingsDocument.cpp.
#include "settings/ZSettingsDocument.h"

#include <utility>

#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "settings/CompactJson.h"
#include "settings/JsonFields.h"

namespace {

const char kConfigChanged[] = "UIConfigChanged";

}  // namespace

std::string ZSettingsDocument::UserFilePath() const {
    return m_env.dataFolder + "/EKeySetting.dt";
}

void ZSettingsDocument::Log(const std::string& line) const {
    m_env.log(line);
}

bool ZSettingsDocument::ParseFile(const std::string& path, Json::Value* out) const {
    std::string bytes;
    Json::Value parsed;
    // Every operation addresses device sections by name, so only an object is a document.
    if (!ReadWholeFile(path, &bytes) || !ParseJsonText(bytes, &parsed) || !parsed.isObject()) {
        return false;
    }
    *out = std::move(parsed);
    return true;
}

bool ZSettingsDocument::ParseUserFile() {
    m_sectionText.clear();
    return ParseFile(UserFilePath(), &m_doc);
}

std::string ZSettingsDocument::Serialise() const {
    // The driver reads the compact single-line form.
    if (!m_doc.isObject()) {
        m_sectionText.clear();
        return WriteCompactJson(m_doc);
    }
    std::string out;
    out.reserve(m_lastSize + m_lastSize / 8);
    out.push_back('{');
    const auto end = m_doc.end();
    bool first = true;
    for (auto it = m_doc.begin(); it != end; ++it) {
        if (!first) {
            out.push_back(',');
        }
        first = false;
        char const* nameEnd = nullptr;
        char const* name = it.memberName(&nameEnd);
        std::string key(name, nameEnd);
        auto cached = m_sectionText.find(key);
        if (cached == m_sectionText.end()) {
            std::string text;
            AppendCompactJson(*it, &text);
            cached = m_sectionText.emplace(key, std::move(text)).first;
        }
        AppendCompactJsonText(key, &out);
        out.push_back(':');
        out += cached->second;
    }
    out += "}\n";
    m_lastSize = out.size();
    return out;
}

bool ZSettingsDocument::FactoryDocument(std::string* bytes, Json::Value* parsed) const {
    if (!m_env.factoryBytes || !m_env.factoryBytes(bytes)) {
        Log("Extract factory EKeySetting.dt fail");
        return false;
    }
    if (!ParseJsonText(*bytes, parsed) || !parsed->isObject()) {
        Log("Factory EKeySetting.dt is not a settings document");
        return false;
    }
    return true;
}

bool ZSettingsDocument::WriteUserFile(const std::string& bytes) {
    CreateFolders(m_env.dataFolder);
    if (!m_env.dataFolder.empty()) {
        m_backups.KeepBeforeSave();
    }
    if (!m_env.writeFile(UserFilePath(), bytes)) {
        Log("Write EKeySetting.dt fail:" + UserFilePath());
        return false;
    }
    return true;
}

bool ZSettingsDocument::LoadSettingsDocument() {
    RemoveStaleTempFiles(UserFilePath());
    if (ParseUserFile()) {
        return true;
    }
    std::string factory;
    Json::Value parsed;
    if (!FactoryDocument(&factory, &parsed)) {
        return false;
    }
    // A file that exists but cannot be read as a document may still hold the user's work
    // (a hand edit gone wrong); it is kept beside the fresh copy instead of being lost.
    std::string unusable;
    if (ReadWholeFile(UserFilePath(), &unusable) && !unusable.empty()) {
        m_env.writeFile(UserFilePath() + ".bak", unusable);
    }
    WriteUserFile(factory);
    return ParseUserFile();
}

bool ZSettingsDocument::SaveSettingsDocument() {
    return WriteUserFile(Serialise());
}

bool ZSettingsDocument::ReloadSettingsDocument() {
    if (!LoadSettingsDocument()) {
        return false;
    }
    PostCmdMsg(kConfigChanged);
    return true;
}

bool ZSettingsDocument::ResetSettingsDocument() {
    std::string factory;
    Json::Value parsed;
    if (!FactoryDocument(&factory, &parsed) || !WriteUserFile(factory)) {
        return false;
    }
    LoadSettingsDocument();
    PostCmdMsg(kConfigChanged);
    return true;
}

bool ZSettingsDocument::ExportSettingsDocument(const std::string& path) const {
    if (!m_env.writeFile(path, Serialise())) {
        Log("Export EKeySetting.dt fail:" + path);
        return false;
    }
    return true;
}

bool ZSettingsDocument::ImportSettingsDocument(const std::string& path) {
    m_device.SetProfileIndex(-1);
    Json::Value parsed;
    if (!ParseFile(path, &parsed)) {
        Log("Import settings fail:" + path);
        return false;
    }
    m_doc = std::move(parsed);
    m_sectionText.clear();
    SaveSettingsDocument();
    PostCmdMsg(kConfigChanged);
    return true;
}

bool ZSettingsDocument::RestoreBackup(const std::string& path) {
    if (FileExists(UserFilePath()) && !m_backups.KeepNow()) {
        Log("Restore settings fail: the current file cannot be kept:" + path);
        return false;
    }
    return ImportSettingsDocument(path);
}
