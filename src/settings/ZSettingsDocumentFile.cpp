// The settings document's file: loading it (the factory copy on a first start), whole-file
// saves through a temporary file, reload, reset, import, export and restore from a backup.
// The records the pages read and write are in ZSettingsDocument.cpp.
#include "settings/ZSettingsDocument.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "settings/CompactJson.h"
#include "settings/JsonFields.h"
#include "settings/SettingsDocumentCheck.h"

namespace {

const char kConfigChanged[] = "UIConfigChanged";
const char* const kSaveFailed = ZSettingsDocument::kSaveFailedMessage;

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

bool ZSettingsDocument::Fail(Failure failure, const std::string& text) {
    m_failure = failure;
    m_failureText = text;
    return false;
}

bool ZSettingsDocument::Succeed() {
    m_failure = Failure::None;
    m_failureText.clear();
    return true;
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
    errno = 0;
    if (!m_env.writeFile(UserFilePath(), bytes)) {
        const int error = errno;
        Log("Write EKeySetting.dt fail:" + UserFilePath());
        return Fail(Failure::WriteFailed,
                    "cannot write " + UserFilePath() +
                        (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
    }
    return Succeed();
}

bool ZSettingsDocument::KeepBackupNow() {
    m_replacedBackup.clear();
    if (!FileExists(UserFilePath())) {
        return true;  // nothing to lose
    }
    if (!m_backups.KeepNow()) {
        Log("Keep EKeySetting.dt before replacing it fail");
        return Fail(Failure::BackupFailed,
                    "the current settings cannot be kept as a backup in " + m_backups.Folder() +
                        ", so they were left as they are");
    }
    m_replacedBackup = m_backups.LastKept();
    return true;
}

bool ZSettingsDocument::KeepBackupBeforeReplace() {
    if (!KeepBackupNow()) {
        PostCmdMsg(kSaveFailed, Json::Value(m_failureText));
        return false;
    }
    AnnounceReplaced();
    return Succeed();
}

void ZSettingsDocument::AnnounceReplaced() const {
    if (!m_replacedBackup.empty()) {
        Json::Value payload(Json::objectValue);
        payload["backup"] = m_replacedBackup;
        PostCmdMsg(kReplacedMessage, payload);
    }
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

bool ZSettingsDocument::Store() {
    const std::string bytes = Serialise();
    if (WriteUserFile(bytes)) {
        m_failedBytes.clear();
        return true;
    }
    // The window must not show a change that is gone at the next start: back to the file.
    Json::Value onDisk;
    if (ParseFile(UserFilePath(), &onDisk)) {
        m_doc = std::move(onDisk);
        m_sectionText.clear();
    }
    // A page that writes when it reloads (a missing curve repaired) would otherwise fail the
    // same write again for every reload this asks for.
    if (bytes != m_failedBytes) {
        m_failedBytes = bytes;
        PostCmdMsg("DevConfigChanged", Json::Value(0));
        PostCmdMsg(kSaveFailed, Json::Value(m_failureText));
    }
    return false;
}

bool ZSettingsDocument::ReloadSettingsDocument() {
    if (!LoadSettingsDocument()) {
        return false;
    }
    PostCmdMsg(kConfigChanged);
    return true;
}

bool ZSettingsDocument::ReplaceDocument(Json::Value parsed, const std::string& bytes) {
    if (!KeepBackupNow() || !WriteUserFile(bytes)) {
        return false;
    }
    m_device.SetProfileIndex(-1);
    m_doc = std::move(parsed);
    m_sectionText.clear();
    m_failedBytes.clear();
    PostCmdMsg(kConfigChanged);
    AnnounceReplaced();
    return true;
}

bool ZSettingsDocument::ResetSettingsDocument() {
    std::string factory;
    Json::Value parsed;
    if (!FactoryDocument(&factory, &parsed)) {
        return Fail(Failure::NoFactoryCopy, "the factory settings cannot be read");
    }
    return ReplaceDocument(std::move(parsed), factory);
}

bool ZSettingsDocument::ExportSettingsDocument(const std::string& path) {
    // Renaming over a device node, a pipe or a link would replace it with a file and report
    // success; only a regular file is taken to be an earlier export.
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        Log("Export EKeySetting.dt refused, not a regular file:" + path);
        return Fail(Failure::NotARegularFile,
                    path + " exists and is not a regular file; choose another name");
    }
    errno = 0;
    if (!m_env.writeFile(path, Serialise())) {
        const int error = errno;
        Log("Export EKeySetting.dt fail:" + path);
        return Fail(Failure::WriteFailed,
                    "cannot write " + path +
                        (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
    }
    return Succeed();
}

bool ZSettingsDocument::ReadOfferedDocument(const std::string& path, Json::Value* out) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            return Fail(Failure::NoFile, "no such file: " + path);
        }
        return Fail(Failure::Unreadable, "cannot read " + path + ": " + std::strerror(error));
    }
    if (!S_ISREG(info.st_mode)) {
        return Fail(Failure::Unreadable, path + " is not a regular file");
    }
    std::string bytes;
    errno = 0;
    if (!ReadWholeFile(path, &bytes)) {
        const int error = errno;
        return Fail(Failure::Unreadable,
                    "cannot read " + path +
                        (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
    }
    Json::Value parsed;
    if (!ParseJsonText(bytes, &parsed)) {
        return Fail(Failure::NotADocument,
                    "not a settings document: the file is no complete JSON text");
    }
    const std::string problem = SettingsDocumentProblem(parsed, [this](const std::string& type) {
        return (m_env.hasLayout && m_env.hasLayout(type)) || Section(type) != nullptr;
    });
    if (!problem.empty()) {
        return Fail(Failure::NotADocument, "not a settings document: " + problem);
    }
    *out = std::move(parsed);
    return true;
}

bool ZSettingsDocument::ImportSettingsDocument(const std::string& path) {
    m_device.SetProfileIndex(-1);
    Json::Value parsed;
    if (!ReadOfferedDocument(path, &parsed)) {
        Log("Import settings fail:" + path + ": " + m_failureText);
        return false;
    }
    // The file's own text is not what is stored: the driver reads the compact single line.
    const std::string bytes = WriteCompactJson(parsed);
    return ReplaceDocument(std::move(parsed), bytes);
}

bool ZSettingsDocument::RestoreBackup(const std::string& path) {
    if (!ImportSettingsDocument(path)) {
        Log("Restore settings fail:" + path);
        return false;
    }
    return true;
}
