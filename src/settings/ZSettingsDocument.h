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

    // Reads the user file; when it is missing or unusable the factory copy is written in its
    // place (an unusable file is first kept as EKeySetting.dt.bak) and read.
    bool LoadSettingsDocument();
    // Writes the document whole (temporary file renamed over the user file). A failure is
    // logged and leaves the in-memory document as it is.
    bool SaveSettingsDocument();
    bool ReloadSettingsDocument();
    // Restore defaults: the factory copy replaces the user file.
    bool ResetSettingsDocument();
    bool ExportSettingsDocument(const std::string& path) const;
    // Replaces the document by the file at `path` when it holds a JSON object.
    bool ImportSettingsDocument(const std::string& path);
    // The copies kept before each save, newest first.
    std::vector<SettingsBackups::Entry> ListBackups() const { return m_backups.List(); }
    // Keeps the current file as one more backup, then imports the copy at `path`.
    bool RestoreBackup(const std::string& path);
    // Makes sure a device type known to the layout has a section, taken from the factory copy.
    bool EnsureDeviceDefaults(const std::string& devType);

    // Records of a device type and profile (-1 or any index outside Apps: the default
    // profile). Reads return false and leave the record alone when the section is missing;
    // writes return false and change nothing then.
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
    // The document's compact text. Device sections unchanged since the last save keep their
    // text, so a change to one record costs the serialising of one section.
    std::string Serialise() const;
    bool ParseUserFile();
    bool FactoryDocument(std::string* bytes, Json::Value* parsed) const;
    bool WriteUserFile(const std::string& bytes);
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
};
