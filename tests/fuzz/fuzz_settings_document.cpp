// libFuzzer target of the settings document: the bytes as the user file (load), as a file to
// import and as the factory copy; then every record of every device section and profile is
// read, written back and read again, and the profile and key operations run on the result.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "app/CmdMsgHub.h"
#include "settings/KeyFunction.h"
#include "settings/SettingsRecords.h"
#include "settings/ZSettingsDocument.h"

namespace {

// Drops every command the document sends to the driver, so a run touches only the document's own
// state.
struct NoDriver : IDriverCommands {
    void SendToCurrentDevice(int) override {}
};

// The document reads the current section and profile back through this interface, and Exercise
// assigns type and profile directly before each step. The Current reads and writes therefore act
// on whichever section and profile the loop is on.
struct Device : ICurrentDevice {
    std::string type;
    std::int32_t profile = -1;
    std::string DeviceType() const override { return type; }
    std::int32_t ProfileIndex() const override { return profile; }
    void SetProfileIndex(std::int32_t index) override { profile = index; }
};

// A written record reads back as written once the first read has normalised it.
template <typename Record, typename ReadFn, typename WriteFn>
void RoundTrip(ReadFn read, WriteFn write) {
    // Each read may reject the input. Only a rejection after a successful write aborts, and only
    // the second and third reads are compared.
    Record first;
    // A record the input does not hold, or holds in an unreadable form, is skipped without failing
    // the run.
    if (!read(&first)) return;
    if (!write(first)) return;
    Record second;
    if (!read(&second)) std::abort();
    if (!write(second)) std::abort();
    Record third;
    if (!read(&third) || !(second == third)) std::abort();
}

// For at most three device sections, runs the record round trips and key operations on up to two
// profiles plus index -1. It then runs the per-section records, the profile lookups and a profile
// added and removed, so the loops before them see the document as loaded.
void Exercise(ZSettingsDocument& doc, Device& device) {
    const std::vector<std::string> types = fuzz::MemberNames(doc.Document(), 3);
    for (const std::string& type : types) {
        device.type = type;
        // The cap keeps each input quick: with 5 listed profiles the loop below visits -1, 0 and
        // 1, and with none it still visits -1.
        const std::int32_t profiles =
            std::min<std::int32_t>(static_cast<std::int32_t>(doc.ListProfiles(type).size()), 2);
        for (std::int32_t profile = -1; profile < profiles; ++profile) {
            // This must be set before the Current reads and writes below, which take no type or
            // profile and find their target through the device.
            device.profile = profile;
            RoundTrip<ExpressKeyRecord>(
                [&](ExpressKeyRecord* r) { return doc.ReadExpressKeyRecord(type, profile, r); },
                [&](const ExpressKeyRecord& r) {
                    return doc.WriteExpressKeyRecord(type, profile, r);
                });
            RoundTrip<PenRecord>(
                [&](PenRecord* r) { return doc.ReadPenRecord(type, profile, r); },
                [&](const PenRecord& r) { return doc.WritePenRecord(type, profile, r); });
            ExpressKeyRecord keys;
            if (doc.ReadCurrentExpressKeyRecord(&keys)) {
                for (const auto& [name, fn] : keys.hkeys) (void)KeyFunctionText(fn);
                for (const auto& [name, mkey] : keys.mkeys) {
                    for (const auto& [group, list] : mkey.groups) {
                        for (const auto& [key, fn] : list) (void)KeyComboText(fn);
                    }
                }
                KeyFunction found;
                FindExpressKey(keys, "HKey0", &found);
                // The result of FindExpressKey is not checked, so found may be whatever the failed
                // lookup left. Either way, bit 0 of kinds is set before the value is written under
                // two other key names.
                found.kinds |= 1;
                doc.WriteCurrentExpressKey("HKey3", found);
                doc.WriteCurrentExpressKey("SKey49", found);
            }
            PenRecord pen;
            if (doc.ReadCurrentPenRecord(&pen)) {
                KeyFunction found;
                FindPenKey(pen, "HKey1", &found);
                doc.WriteCurrentPenKey("HKey1", found);
            }
            // The second call passes a negative group number with key index 9, so SetMKeyGroup
            // also sees values beyond the plain case.
            doc.SetMKeyGroup(type, profile, 0, 3);
            doc.SetMKeyGroup(type, profile, 9, -1);
        }
        MappingRecord mapping;
        if (doc.ReadMappingRecord(type, &mapping)) doc.WriteMappingRecord(type, mapping);
        std::vector<std::int32_t> calibration;
        if (doc.ReadCalibration(type, &calibration)) doc.WriteCalibration(type, calibration);
        // Indices run from -1 to one past the capped count, e.g. -1, 0, 1, 2 for two profiles.
        // Each path GetProfilePath returns is then looked up again with FindProfile.
        for (std::int32_t index = -1; index < profiles + 1; ++index) {
            const std::string path = doc.GetProfilePath(type, index);
            doc.FindProfile(type, path);
        }
        // The new profile becomes the device's current one, so the switches below act on it before
        // RemoveCurrentProfile takes it out again.
        const std::int32_t added = doc.AddCurrentProfile("/usr/bin/krita");
        device.profile = added;
        doc.SetHKeyEnabled(true);
        doc.SetMKeyEnabled(false);
        doc.SetMultimediaEnabled(true);
        doc.SetTouchMonitorEnabled(false);
        doc.RemoveCurrentProfile("/usr/bin/krita");
        doc.ClearCurrentCalibration();
        doc.EnsureDeviceDefaults(type);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = fuzz::Text(data, size);
    CmdMsgHub::ScopedInstance hub;
    NoDriver driver;
    Device device;
    std::map<std::string, std::string> written;
    SettingsDocumentEnv env;
    env.dataFolder = fuzz::ScratchFolder();
    // The factory copy is the input as well; an empty input reports no factory copy.
    env.factoryBytes = [&bytes](std::string* out) {
        *out = bytes;
        return !bytes.empty();
    };
    // Any non-empty section type counts as having a layout.
    env.hasLayout = [](const std::string& type) { return !type.empty(); };
    env.writeFile = [&written](const std::string& path, const std::string& content) {
        written[path] = content;
        return true;
    };
    env.log = [](const std::string&) {};
    // A fixed clock gives the same time stamps on every run.
    env.clock = [] { return std::time_t{1765584000}; };
    ZSettingsDocument doc(env, driver, device);

    const std::string path = fuzz::ScratchFile("EKeySetting.dt", bytes);
    doc.LoadSettingsDocument();
    Exercise(doc, device);
    // The same bytes once more through the import: its checks and the reload, without
    // exercising the records a second time.
    doc.ImportSettingsDocument(path);
    // A fixed device type gets its defaults whether or not the input had that section, and the
    // save runs last on the result.
    doc.EnsureDeviceDefaults("VELTRA_P16");
    doc.SaveSettingsDocument();
    return 0;
}
