/*
 * Keeps the settings JSON in memory and turns each record read or write into a lookup of a device
 * section and, for per-application records, an entry of its Apps array. Writes go through
 * MutableSection, which drops that section's cached text, and then Store saves. The current-device
 * forms take the type and profile from ICurrentDevice and post "UIConfigChanged" only after a
 * successful store. Switch changes are stored first and then sent through IDriverCommands. Without
 * an installed document, Instance gives an inert one whose device has no type and whose writes
 * reach no file.
 */
#include "settings/ZSettingsDocument.h"

#include <utility>

#include "app/CLogFile.h"
#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "settings/JsonFields.h"

namespace {

const char kConfigChanged[] = "UIConfigChanged";

// Member name inside an MKeys object: index 2 gives "MKey2".
std::string MKeyName(std::int32_t index) {
    return "MKey" + std::to_string(index);
}

// What the inert document of a process without an installed one talks to: nobody.
struct NoDriver : IDriverCommands {
    void SendToCurrentDevice(int) override {}
};
struct NoDevice : ICurrentDevice {
    std::string DeviceType() const override { return {}; }
    std::int32_t ProfileIndex() const override { return -1; }
    void SetProfileIndex(std::int32_t) override {}
};

ZSettingsDocument& InertDocument() {
    // The fakes are constructed before the document that holds references to them, so as
    // function-local statics they are destroyed after it; all three are built on the first call
    // only.
    static NoDriver noDriver;
    static NoDevice noDevice;
    static ZSettingsDocument inert(
        [] {
            SettingsDocumentEnv env;
            // Without a data folder there is no user file to write; never guess one.
            env.writeFile = [](const std::string&, const std::string&) { return false; };
            return env;
        }(),
        noDriver, noDevice);
    return inert;
}

}  // namespace

ZSettingsDocument& ZSettingsDocument::Instance() {
    // InertDocument is handed to ProcessInstance as the document to fall back on.
    return ProcessInstance<ZSettingsDocument>::Instance(InertDocument);
}

ZSettingsDocument::ZSettingsDocument(SettingsDocumentEnv env, IDriverCommands& driver,
                                     ICurrentDevice& device)
    : m_env(WithDefaults(std::move(env))),
      m_driver(driver),
      m_device(device),
      m_backups(UserFilePath(), m_env.clock, m_env.log) {
    // Filled only when the env brought no writer, so the inert document's always-refusing writer
    // is kept.
    if (!m_env.writeFile) {
        m_env.writeFile = [](const std::string& path, const std::string& bytes) {
            return WriteFileAtomic(path, bytes);
        };
    }
}

SettingsDocumentEnv ZSettingsDocument::WithDefaults(SettingsDocumentEnv env) {
    if (!env.clock) {
        // Wall-clock seconds.
        env.clock = [] { return std::time(nullptr); };
    }
    if (!env.log) {
        env.log = [](const std::string& line) { AppLog().Write(line); };
    }
    return env;
}

bool ZSettingsDocument::EnsureDeviceDefaults(const std::string& devType) {
    // A type the layout does not know gets no section, even if the factory copy has one.
    if (!m_env.hasLayout || !m_env.hasLayout(devType)) {
        return false;
    }
    // An existing section is kept as it is, never overwritten from the factory copy.
    if (Section(devType) != nullptr) {
        return true;
    }
    std::string bytes;
    Json::Value factory;
    if (!FactoryDocument(&bytes, &factory)) {
        return false;
    }
    const Json::Value* section = FindMember(factory, devType.c_str());
    if (section == nullptr || !section->isObject()) {
        return false;
    }
    if (!m_doc.isObject()) {
        m_doc = Json::Value(Json::objectValue);
    }
    // Adding a top-level member invalidates every cached section text, not just one.
    m_sectionText.clear();
    m_doc[devType] = *section;
    SaveSettingsDocument();
    PostCmdMsg(kConfigChanged);
    // The result is whether the section is now in memory.
    return Section(devType) != nullptr;
}

const Json::Value* ZSettingsDocument::Section(const std::string& devType) const {
    const Json::Value* section = FindMember(m_doc, devType.c_str());
    // A member that exists but is not an object counts as missing, so every read and write for
    // that type fails.
    return section != nullptr && section->isObject() ? section : nullptr;
}

Json::Value* ZSettingsDocument::MutableSection(const std::string& devType) {
    // The cached text is dropped before the caller changes anything, so the next Serialise redoes
    // this section; it is dropped even when the section turns out to be missing.
    m_sectionText.erase(devType);
    // Reuses the const lookup; the pointer is into m_doc, which this non-const method may change.
    return const_cast<Json::Value*>(Section(devType));
}

const Json::Value& ZSettingsDocument::Profile(const Json::Value& section, std::int32_t profile) {
    const Json::Value* apps = FindMember(section, "Apps");
    // Negative or past-the-end indexes fall back to the section itself, the default profile: with
    // two apps, profile 2 or -1 both read the section.
    if (profile >= 0 && apps != nullptr && apps->isArray() &&
        static_cast<Json::ArrayIndex>(profile) < apps->size()) {
        return (*apps)[static_cast<Json::ArrayIndex>(profile)];
    }
    return section;
}

Json::Value* ZSettingsDocument::MutableProfile(Json::Value* section, std::int32_t profile) {
    auto& chosen = const_cast<Json::Value&>(Profile(*section, profile));
    // An application entry that is not an object cannot take records; it is left untouched.
    return chosen.isObject() ? &chosen : nullptr;
}

bool ZSettingsDocument::ReadExpressKeyRecord(const std::string& devType, std::int32_t profile,
                                             ExpressKeyRecord* record) const {
    const Json::Value* section = Section(devType);
    if (section == nullptr) {
        return false;
    }
    // The reader gets the section as well as the profile; for the default profile they are the
    // same object.
    ReadExpressKeys(*section, Profile(*section, profile), record);
    return true;
}

bool ZSettingsDocument::WriteExpressKeyRecord(const std::string& devType, std::int32_t profile,
                                              const ExpressKeyRecord& record) {
    Json::Value* section = MutableSection(devType);
    // A missing section and a non-object app entry both give false before the document changes.
    Json::Value* target = section != nullptr ? MutableProfile(section, profile) : nullptr;
    if (target == nullptr) {
        return false;
    }
    WriteExpressKeys(record, section, target);
    // The write's result is Store's, so the current-device forms announce only what was saved.
    return Store();
}

bool ZSettingsDocument::ReadPenRecord(const std::string& devType, std::int32_t profile,
                                      PenRecord* record) const {
    const Json::Value* section = Section(devType);
    if (section == nullptr) {
        return false;
    }
    ReadPen(*section, Profile(*section, profile), record);
    return true;
}

bool ZSettingsDocument::WritePenRecord(const std::string& devType, std::int32_t profile,
                                       const PenRecord& record) {
    Json::Value* section = MutableSection(devType);
    Json::Value* target = section != nullptr ? MutableProfile(section, profile) : nullptr;
    if (target == nullptr) {
        return false;
    }
    WritePen(record, section, target);
    return Store();
}

bool ZSettingsDocument::ReadMappingRecord(const std::string& devType, MappingRecord* record) const {
    const Json::Value* section = Section(devType);
    if (section == nullptr) {
        return false;
    }
    ReadMapping(*section, record);
    return true;
}

bool ZSettingsDocument::WriteMappingRecord(const std::string& devType,
                                           const MappingRecord& record) {
    Json::Value* section = MutableSection(devType);
    if (section == nullptr) {
        return false;
    }
    WriteMapping(record, section);
    return Store();
}

bool ZSettingsDocument::ReadCalibration(const std::string& devType,
                                        std::vector<std::int32_t>* values) const {
    const Json::Value* section = Section(devType);
    if (section == nullptr) {
        return false;
    }
    // Cleared even when nothing is stored, so the output is then empty.
    values->clear();
    const Json::Value* stored = FindMember(*section, "CalibrateParam");
    if (stored != nullptr && stored->isArray()) {
        for (const Json::Value& v : *stored) {
            std::int64_t n = 0;
            // An entry JsonToInt64 rejects becomes 0, so later values keep their positions;
            // accepted values are narrowed to 32 bits by the cast.
            values->push_back(JsonToInt64(v, &n) ? static_cast<std::int32_t>(n) : 0);
        }
    }
    return true;
}

bool ZSettingsDocument::WriteCalibration(const std::string& devType,
                                         const std::vector<std::int32_t>& values) {
    Json::Value* section = MutableSection(devType);
    if (section == nullptr) {
        return false;
    }
    Json::Value stored(Json::arrayValue);
    for (const std::int32_t v : values) {
        stored.append(v);
    }
    // A correction that did not reach the disk is taken back (Store): the driver reads the
    // file, and the window and the driver must not disagree on what is stored.
    (*section)["CalibrateParam"] = std::move(stored);
    return Store();
}

bool ZSettingsDocument::ClearCalibration(const std::string& devType) {
    // Clearing stores an empty array rather than removing the member.
    return WriteCalibration(devType, {});
}

bool ZSettingsDocument::Announce() {
    // Always true, so in the && chains of the current-device forms the result is the write's.
    PostCmdMsg(kConfigChanged);
    return true;
}

bool ZSettingsDocument::ReadCurrentExpressKeyRecord(ExpressKeyRecord* record) const {
    return ReadExpressKeyRecord(m_device.DeviceType(), m_device.ProfileIndex(), record);
}

bool ZSettingsDocument::WriteCurrentExpressKeyRecord(const ExpressKeyRecord& record) {
    // Announce runs only when the write returned true; a failed store posts no "UIConfigChanged".
    return WriteExpressKeyRecord(m_device.DeviceType(), m_device.ProfileIndex(), record) &&
           Announce();
}

bool ZSettingsDocument::ReadCurrentPenRecord(PenRecord* record) const {
    return ReadPenRecord(m_device.DeviceType(), m_device.ProfileIndex(), record);
}

bool ZSettingsDocument::WriteCurrentPenRecord(const PenRecord& record) {
    return WritePenRecord(m_device.DeviceType(), m_device.ProfileIndex(), record) && Announce();
}

bool ZSettingsDocument::ReadCurrentMappingRecord(MappingRecord* record) const {
    return ReadMappingRecord(m_device.DeviceType(), record);
}

bool ZSettingsDocument::WriteCurrentMappingRecord(const MappingRecord& record) {
    return WriteMappingRecord(m_device.DeviceType(), record) && Announce();
}

bool ZSettingsDocument::WriteCurrentCalibration(const std::vector<std::int32_t>& values) {
    return WriteCalibration(m_device.DeviceType(), values) && Announce();
}

bool ZSettingsDocument::ClearCurrentCalibration() {
    return ClearCalibration(m_device.DeviceType()) && Announce();
}

bool ZSettingsDocument::WriteCurrentExpressKey(const std::string& control, const KeyFunction& fn) {
    ExpressKeyRecord record;
    // Read, change one key, write the whole record back; a failed read or a refusal from
    // SetExpressKey stops the chain before anything is written.
    return ReadCurrentExpressKeyRecord(&record) && SetExpressKey(&record, control, fn) &&
           WriteCurrentExpressKeyRecord(record);
}

bool ZSettingsDocument::WriteCurrentMKeyFunction(const std::string& mkey, std::int32_t funcIndex,
                                                 std::int32_t group, const KeyFunction& fn) {
    ExpressKeyRecord record;
    return ReadCurrentExpressKeyRecord(&record) &&
           SetMKeyFunction(&record, mkey, funcIndex, group, fn) &&
           WriteCurrentExpressKeyRecord(record);
}

bool ZSettingsDocument::ReadLightRecord(const std::string& devType, LightRecord* record) const {
    const Json::Value* section = Section(devType);
    if (section == nullptr) {
        return false;
    }
    ReadLight(*section, record);
    return true;
}

bool ZSettingsDocument::WriteLightRecord(const std::string& devType, const LightRecord& record) {
    Json::Value* section = MutableSection(devType);
    if (section == nullptr) {
        return false;
    }
    WriteLight(record, section);
    return Store();
}

bool ZSettingsDocument::ReadCurrentLightRecord(LightRecord* record) const {
    return ReadLightRecord(m_device.DeviceType(), record);
}

bool ZSettingsDocument::WriteCurrentLightRecord(const LightRecord& record) {
    return WriteLightRecord(m_device.DeviceType(), record) && Announce();
}

bool ZSettingsDocument::WriteCurrentPenKey(const std::string& control, const KeyFunction& fn) {
    PenRecord record;
    return ReadCurrentPenRecord(&record) && SetPenKey(&record, control, fn) &&
           WriteCurrentPenRecord(record);
}

std::vector<std::string> ZSettingsDocument::ListProfiles(const std::string& devType) const {
    std::vector<std::string> paths;
    const Json::Value* section = Section(devType);
    const Json::Value* apps = section != nullptr ? FindMember(*section, "Apps") : nullptr;
    if (apps == nullptr || !apps->isArray()) {
        return paths;
    }
    for (const Json::Value& app : *apps) {
        // Blank or whitespace-only paths are skipped, so these indexes match Apps positions, which
        // FindProfile returns, only when no entry is blank.
        std::string path = Trim(ReadString(app, "AppPath"));
        if (!path.empty()) {
            paths.push_back(std::move(path));
        }
    }
    return paths;
}

std::string ZSettingsDocument::GetProfilePath(const std::string& devType,
                                              std::int32_t index) const {
    const std::vector<std::string> paths = ListProfiles(devType);
    // Out of range gives an empty string rather than a failure.
    if (index < 0 || static_cast<std::size_t>(index) >= paths.size()) {
        return {};
    }
    return paths[static_cast<std::size_t>(index)];
}

std::int32_t ZSettingsDocument::FindProfile(const std::string& devType,
                                            const std::string& path) const {
    const Json::Value* section = Section(devType);
    const Json::Value* apps = section != nullptr ? FindMember(*section, "Apps") : nullptr;
    if (apps == nullptr || !apps->isArray()) {
        return -1;
    }
    for (Json::ArrayIndex i = 0; i < apps->size(); ++i) {
        const Json::Value* stored = FindMember((*apps)[i], "AppPath");
        // Exact, untrimmed comparison; the first match wins, so duplicate paths resolve to the
        // earliest entry.
        if (stored != nullptr && stored->isString() && stored->asString() == path) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::int32_t ZSettingsDocument::AddProfile(const std::string& devType, const std::string& path) {
    Json::Value* section = MutableSection(devType);
    if (section == nullptr) {
        return -1;
    }
    // operator[] inserts a null member when Apps is absent; it is then made an empty array.
    Json::Value& apps = (*section)["Apps"];
    if (apps.isNull()) {
        apps = Json::Value(Json::arrayValue);
    }
    if (!apps.isArray()) {
        Log("Add profile fail: Apps is not a list");
        return -1;
    }
    Json::Value profile(Json::objectValue);
    // The new profile starts with copies of whichever of these four lists the section holds at its
    // top level; missing ones are left out.
    for (const char* list : {"HKeys", "MKeys", "PenKeys", "SKeys"}) {
        if (const Json::Value* stored = FindMember(*section, list)) {
            profile[list] = *stored;
        }
    }
    profile["AppPath"] = path;
    apps.append(std::move(profile));
    // Index of the appended entry, e.g. 3 when Apps held three profiles before.
    const auto index = static_cast<std::int32_t>(apps.size()) - 1;
    // A failed save gives -1 even though the entry was appended in memory first.
    return Store() ? index : -1;
}

std::int32_t ZSettingsDocument::RemoveProfile(const std::string& devType, const std::string& path) {
    const std::int32_t index = FindProfile(devType, path);
    // A profile holds a whole set of keys and a curve: the file is kept before it goes.
    if (index < 0 || !KeepBackupNow()) {
        if (index >= 0) {
            PostCmdMsg(ZSettingsDocument::kSaveFailedMessage, Json::Value(m_failureText));
        }
        return -1;
    }
    // FindProfile found an index, so the section exists and the dereference has a target.
    Json::Value& apps = (*MutableSection(devType))["Apps"];
    Json::Value removed;
    apps.removeIndex(static_cast<Json::ArrayIndex>(index), &removed);
    if (!Store()) {
        return -1;
    }
    // The kept backup is announced only after the removal was saved.
    AnnounceReplaced();
    return index;
}

void ZSettingsDocument::SetMKeyGroup(const std::string& devType, std::int32_t profile,
                                     std::int32_t keyIndex, std::int32_t group) {
    Json::Value* section = MutableSection(devType);
    Json::Value* target = section != nullptr ? MutableProfile(section, profile) : nullptr;
    // Each level may be missing; only an existing object key is changed, and nothing is saved, but
    // MutableSection has dropped the cached text so the next save includes the change.
    const Json::Value* mkeys = target != nullptr ? FindMember(*target, "MKeys") : nullptr;
    const std::string name = MKeyName(keyIndex);
    const Json::Value* key = mkeys != nullptr ? FindMember(*mkeys, name.c_str()) : nullptr;
    if (key != nullptr && key->isObject()) {
        const_cast<Json::Value&>(*key)["CurGroupIndex"] = group;
    }
}

std::int32_t ZSettingsDocument::AddCurrentProfile(const std::string& path) {
    const std::string devType = m_device.DeviceType();
    const std::int32_t existing = FindProfile(devType, path);
    // An existing profile for the path is returned, so the same path is never added twice this
    // way.
    return existing >= 0 ? existing : AddProfile(devType, path);
}

bool ZSettingsDocument::RemoveCurrentProfile(const std::string& path) {
    const std::int32_t removed = RemoveProfile(m_device.DeviceType(), path);
    if (removed < 0) {
        return false;
    }
    // Removing the shown profile falls back to -1, the default profile; removing one before it
    // shifts the index, e.g. removing 1 while 3 is shown leaves 2.
    const std::int32_t current = m_device.ProfileIndex();
    if (removed == current) {
        m_device.SetProfileIndex(-1);
    } else if (removed < current) {
        // The profiles after the removed one move up; keep showing the same application.
        m_device.SetProfileIndex(current - 1);
    }
    return true;
}

bool ZSettingsDocument::StoreFlag(std::uint32_t bit, bool on, ExpressKeyRecord* record) {
    if (!ReadCurrentExpressKeyRecord(record)) {
        return false;
    }
    // Example: flags 0b0101 with bit 0b0010 on gives 0b0111; off clears only that bit.
    record->flags = on ? (record->flags | bit) : (record->flags & ~bit);
    // The record stays in *record, so the caller sees the stored flags.
    return WriteCurrentExpressKeyRecord(*record);
}

void ZSettingsDocument::SendOptions(const std::vector<DriverOptionCommand>& commands) {
    for (const DriverOptionCommand& command : commands) {
        // Each command is sent before its line is logged, in list order.
        m_driver.SendToCurrentDevice(command.cmd);
        Log(command.logLine);
    }
}

bool ZSettingsDocument::SetExpressKeySwitch(std::uint32_t bit, bool on) {
    ExpressKeyRecord record;
    if (!StoreFlag(bit, on, &record)) {
        return false;
    }
    // The type of the first multi-function key, 0 when the record has none, is passed to
    // SwitchCommands.
    const auto mkey0 = record.mkeys.find("MKey0");
    SendOptions(
        SwitchCommands(bit, record.flags, mkey0 != record.mkeys.end() ? mkey0->second.type : 0));
    return true;
}

bool ZSettingsDocument::SyncExpressKeySwitches(const SwitchSyncModel& model) {
    ExpressKeyRecord record;
    // Nothing is stored here; a missing section means nothing is sent.
    if (!ReadCurrentExpressKeyRecord(&record)) {
        return false;
    }
    SendOptions(SyncCommands(record.flags, model));
    return true;
}

bool ZSettingsDocument::SetHKeyEnabled(bool on) {
    return SetExpressKeySwitch(ekflag::kHKey, on);
}

bool ZSettingsDocument::SetMKeyEnabled(bool on) {
    return SetExpressKeySwitch(ekflag::kMKey, on);
}

bool ZSettingsDocument::SetMultimediaEnabled(bool on) {
    return SetExpressKeySwitch(ekflag::kMultimedia, on);
}

bool ZSettingsDocument::SetTouchMonitorEnabled(bool on) {
    return SetExpressKeySwitch(ekflag::kTouchMonitor, on);
}
