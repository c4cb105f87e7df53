// The user's tablet settings: the JSON document EKeySetting.dt held in memory for the run,
// one section per device type with a default profile and one profile per application.
// Every change is saved at once; changes made for the current device are announced with the
// hub message "UIConfigChanged", on which the driver is told to reload the file.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ProcessInstance.h"
#include "settings/ExpressKeySwitches.h"
#include "settings/SettingsBackups.h"
#include "settings/SettingsPorts.h"
#include "settings/SettingsRecords.h"

class ZSettingsDocument {
public:
    // Posted when a change made in the window cannot be saved, with the reason as a JSON
    // string; the document then holds what the file holds again, and "DevConfigChanged" has
    // asked the pages to show that.
    static constexpr const char* kSaveFailedMessage = "ConfigSaveFailed";
    // Posted after an operation replaced the document or a whole record, with the backup it
    // kept first: {"backup": path}.
    static constexpr const char* kReplacedMessage = "SettingsReplaced";

    // `driver` and `device` must outlive the document.
    ZSettingsDocument(SettingsDocumentEnv env, IDriverCommands& driver, ICurrentDevice& device);

    // The document of the process, which the pages read and write. Until the app installs
    // one with a ScopedInstance this is an inert document: it holds nothing, reads fail and
    // nothing is written anywhere.
    static ZSettingsDocument& Instance();
    class ScopedInstance : public ProcessInstance<ZSettingsDocument>::Scoped {
    public:
        ScopedInstance(SettingsDocumentEnv env, IDriverCommands& driver, ICurrentDevice& device)
            : Scoped(std::make_unique<ZSettingsDocument>(std::move(env), driver, device)) {}
        ZSettingsDocument& Document() { return Get(); }
    };

    std::string UserFilePath() const;
    const Json::Value& Document() const { return m_doc; }

    // Why the last operation that failed did so; Failure::None after a success. The text is
    // one line, for the log, the command line and after a translated heading in the window.
    enum class Failure {
        None,
        NoFile,           // the file to read does not exist
        Unreadable,       // it exists but cannot be read
        NotADocument,     // it is read but holds no settings document
        NotARegularFile,  // an export target that is a folder, a device, a pipe or a link
        NoFactoryCopy,    // the factory settings cannot be read
        BackupFailed,     // the file about to be replaced cannot be kept as a backup
        WriteFailed,      // the file cannot be written (disk full, no access)
    };
    Failure LastFailure() const { return m_failure; }
    const std::string& LastFailureText() const { return m_failureText; }

    // Reads the user file; when it is missing or unusable the factory copy is written in its
    // place (an unusable file is first kept as EKeySetting.dt.bak) and read.
    bool LoadSettingsDocument();
    // Writes the document whole (temporary file renamed over the user file), keeping the file
    // it replaces as a backup at most once a minute. False, logged, when it cannot be written.
    bool SaveSettingsDocument();
    bool ReloadSettingsDocument();

    // The operations that replace the document or a whole record keep the file they replace
    // as a backup first, whatever the spacing of the backups; when that copy cannot be made
    // they change nothing and fail. Reset, import and restore choose the default profile.
    // Restore defaults: the factory copy replaces the user file.
    bool ResetSettingsDocument();
    // Replaces the document by the file at `path` when it holds a settings document (see
    // SettingsDocumentProblem: a section of a device the layout or the current document
    // knows, members of the types the records read).
    bool ImportSettingsDocument(const std::string& path);
    // Brings back a kept copy (checked as an import is).
    bool RestoreBackup(const std::string& path);
    // Keeps the current file as a backup now, for a page that is about to replace a whole
    // record with its defaults. True when there is no file to keep; on failure the page must
    // not go on (kSaveFailedMessage has been posted).
    bool KeepBackupBeforeReplace();
    // The backup kept by the last operation that replaced the document or a record; empty
    // when none was kept in this run.
    const std::string& LastReplacedBackup() const { return m_replacedBackup; }

    // Writes the document to `path`. A target that exists and is not a regular file (a
    // folder, a device, a pipe, a link) is refused rather than replaced.
    bool ExportSettingsDocument(const std::string& path);
    // The copies kept before each save, newest first.
    std::vector<SettingsBackups::Entry> ListBackups() const { return m_backups.List(); }
    // Makes sure a device type known to the layout has a section, taken from the factory copy.
    bool EnsureDeviceDefaults(const std::string& devType);

    // Records of a device type and profile (-1 or any index outside Apps: the default
    // profile). Reads return false and leave the record alone when the section is missing;
    // writes return false and change nothing then, and also when the file cannot be written
    // (the document holds the file's content again and kSaveFailedMessage is posted).
    bool ReadExpressKeyRecord(const std::string& devType, std::int32_t profile,
                              ExpressKeyRecord* record) const;
    bool WriteExpressKeyRecord(const std::string& devType, std::int32_t profile,
                               const ExpressKeyRecord& record);
    bool ReadPenRecord(const std::string& devType, std::int32_t profile, PenRecord* record) const;
    bool WritePenRecord(const std::string& devType, std::int32_t profile, const PenRecord& record);
    bool ReadMappingRecord(const std::string& devType, MappingRecord* record) const;
    bool WriteMappingRecord(const std::string& devType, const MappingRecord& record);
    bool ReadCalibration(const std::string& devType, std::vector<std::int32_t>* values) const;
    // False, with the stored coefficients left as they were, when the document cannot be saved.
    bool WriteCalibration(const std::string& devType, const std::vector<std::int32_t>& values);
    bool ClearCalibration(const std::string& devType);

    // The same for the current device and profile; the writes also post "UIConfigChanged".
    bool ReadCurrentExpressKeyRecord(ExpressKeyRecord* record) const;
    bool WriteCurrentExpressKeyRecord(const ExpressKeyRecord& record);
    bool ReadCurrentPenRecord(PenRecord* record) const;
    bool WriteCurrentPenRecord(const PenRecord& record);
    bool ReadCurrentMappingRecord(MappingRecord* record) const;
    bool WriteCurrentMappingRecord(const MappingRecord& record);
    bool WriteCurrentCalibration(const std::vector<std::int32_t>& values);
    bool ClearCurrentCalibration();
    // Store one key by its control name ("HKey<n>", "SKey<n>"; pen buttons "HKey<n>").
    bool WriteCurrentExpressKey(const std::string& control, const KeyFunction& fn);
    bool WriteCurrentPenKey(const std::string& control, const KeyFunction& fn);
    // Store function `funcIndex` of group `group` of the multi-function key `mkey` ("MKey<n>");
    // false, with nothing written, when the profile has no such key.
    bool WriteCurrentMKeyFunction(const std::string& mkey, std::int32_t funcIndex,
                                  std::int32_t group, const KeyFunction& fn);
    // The light of a tablet keyboard (section level).
    bool ReadLightRecord(const std::string& devType, LightRecord* record) const;
    bool WriteLightRecord(const std::string& devType, const LightRecord& record);
    bool ReadCurrentLightRecord(LightRecord* record) const;
    bool WriteCurrentLightRecord(const LightRecord& record);

    // Application profiles.
    std::vector<std::string> ListProfiles(const std::string& devType) const;
    std::string GetProfilePath(const std::string& devType, std::int32_t index) const;
    std::int32_t FindProfile(const std::string& devType, const std::string& path) const;
    // A new profile with copies of the default profile's key lists; -1 without a section.
    std::int32_t AddProfile(const std::string& devType, const std::string& path);
    // Index of the removed profile, or -1.
    std::int32_t RemoveProfile(const std::string& devType, const std::string& path);
    // Active group of a multi-function key, in memory only (the next write saves it).
    void SetMKeyGroup(const std::string& devType, std::int32_t profile, std::int32_t keyIndex,
                      std::int32_t group);
    // Current-device forms: an existing profile of the path is returned rather than added;
    // removing keeps the current profile index pointing at the same profile.
    std::int32_t AddCurrentProfile(const std::string& path);
    bool RemoveCurrentProfile(const std::string& path);

    // Option switches of the current device: store the flag, tell the driver, log it.
    bool SetHKeyEnabled(bool on);
    bool SetMKeyEnabled(bool on);
    bool SetMultimediaEnabled(bool on);
    bool SetTouchMonitorEnabled(bool on);
    // Any of the six switches (ekflag bit): store it, then send what SwitchCommands says.
    bool SetExpressKeySwitch(std::uint32_t bit, bool on);
    // Tells the driver the stored switches of the current device and profile (SyncCommands);
    // false when the document has no section for it.
    bool SyncExpressKeySwitches(const SwitchSyncModel& model);

private:
    static SettingsDocumentEnv WithDefaults(SettingsDocumentEnv env);
    bool ParseFile(const std::string& path, Json::Value* out) const;
    // Reads a file offered as a whole document and checks it; the failure says why not.
    bool ReadOfferedDocument(const std::string& path, Json::Value* out);
    // Keeps the user file as a backup (whatever the spacing), writes `bytes` over it and makes
    // `parsed` the document.
    bool ReplaceDocument(Json::Value parsed, const std::string& bytes);
    bool Fail(Failure failure, const std::string& text);
    bool Succeed();
    // A record's change is saved; when the save fails the document goes back to what the
    // file holds, the pages are told to show that, and the failure is announced.
    bool Store();
    // The document's compact text. Device sections unchanged since the last save keep their
    // text, so a change to one record costs the serialising of one section.
    std::string Serialise() const;
    bool ParseUserFile();
    bool FactoryDocument(std::string* bytes, Json::Value* parsed) const;
    bool WriteUserFile(const std::string& bytes);
    bool KeepBackupNow();
    // Posts kReplacedMessage for the backup the last replacement kept.
    void AnnounceReplaced() const;
    const Json::Value* Section(const std::string& devType) const;
    Json::Value* MutableSection(const std::string& devType);
    static const Json::Value& Profile(const Json::Value& section, std::int32_t profile);
    static Json::Value* MutableProfile(Json::Value* section, std::int32_t profile);
    bool Announce();
    bool StoreFlag(std::uint32_t bit, bool on, ExpressKeyRecord* record);
    void SendOptions(const std::vector<DriverOptionCommand>& commands);
    void Log(const std::string& line) const;

    SettingsDocumentEnv m_env;
    IDriverCommands& m_driver;
    ICurrentDevice& m_device;
    Json::Value m_doc;
    // Compact text of each top-level member as last serialised. A member's text is dropped
    // whenever the member may change: MutableSection drops its section's, and everything
    // that replaces or adds members drops all.
    mutable std::map<std::string, std::string> m_sectionText;
    mutable std::size_t m_lastSize = 0;
    SettingsBackups m_backups;
    Failure m_failure = Failure::None;
    std::string m_failureText;
    std::string m_replacedBackup;
    // The text of the last save that failed, until one succeeds.
    std::string m_failedBytes;
};
