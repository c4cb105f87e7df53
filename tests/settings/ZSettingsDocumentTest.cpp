/*
 * Checks ZSettingsDocument against real files: first load from the factory copy, replacement of
 * unusable user files, whole-file saves, refused writes, import, export, reset, per-model
 * defaults, profiles, option switches and a read-write round trip of every record. The last test
 * covers the relay that asks the driver to reload. Each test sets the fixture's user file, factory
 * text, writer, device and driver, then builds a document with Make() and loads it first. Results
 * are read from the file's text, the in-memory Document() and Posted(), which hands back only the
 * messages since its previous call.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "DocumentTestSupport.h"
#include "settings/ZConfigReloadRelay.h"

namespace {

// Returns whatever ReadWholeFile left in the string; its success result is ignored, so callers
// compare contents only.
std::string ReadText(const std::string& path) {
    std::string text;
    ReadWholeFile(path, &text);
    return text;
}

class SettingsDocumentTest : public ::testing::Test, public DocumentTestBase {};

// Lists the names in a folder except "." and "..", in readdir order, which is unsorted; a folder
// that cannot be opened gives an empty list. Callers comparing several names sort first.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> entries;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") entries.push_back(name);
        }
        closedir(d);
    }
    return entries;
}

// No user file is put here, so the load writes the factory text as data/EKeySetting.dt, and that
// file is the folder's only entry.
TEST_F(SettingsDocumentTest, FirstStartWritesTheFactoryCopyToTheDataFolder) {
    auto doc = Make();
    ASSERT_TRUE(doc->LoadSettingsDocument());
    EXPECT_EQ(UserFileText(), factory);
    EXPECT_TRUE(doc->Document().isMember("VK1101"));
    EXPECT_EQ(FolderEntries(dir / "data"), std::vector<std::string>{"EKeySetting.dt"});
}

TEST_F(SettingsDocumentTest, WithoutUserFileOrFactoryCopyNothingLoadsAndReadsFail) {
    // With no factory copy and no user file, the load fails and no file is created.
    factoryAvailable = false;
    auto doc = Make();
    EXPECT_FALSE(doc->LoadSettingsDocument());
    EXPECT_FALSE(FileExists(UserFile()));
    PenRecord pen;
    // 77 is a marker: a failed read must leave the caller's record untouched. The failed write
    // after it must not create the file either.
    pen.ctr0X = 77;
    EXPECT_FALSE(doc->ReadPenRecord("VT1060", -1, &pen));
    EXPECT_EQ(pen.ctr0X, 77) << "a failed read leaves the record alone";
    EXPECT_FALSE(doc->WritePenRecord("VT1060", -1, pen));
    EXPECT_FALSE(FileExists(UserFile()));
}

TEST_F(SettingsDocumentTest, AnUnusableUserFileIsReplacedButKeptAsBackup) {
    // Three unusable texts: cut-off JSON, an array and a bare number. Each loads as the factory
    // text, and the rejected text survives byte for byte in the user file name plus ".bak".
    for (const std::string bad : {"{\"VT1060\": {\"EnableHKey\": tr", "[1, 2, 3]", "42"}) {
        PutUserFile(bad);
        auto doc = Make();
        ASSERT_TRUE(doc->LoadSettingsDocument()) << bad;
        EXPECT_EQ(UserFileText(), factory);
        std::string backup;
        ReadWholeFile(UserFile() + ".bak", &backup);
        EXPECT_EQ(backup, bad);
    }
}

TEST_F(SettingsDocumentTest, AUserFileWithByteOrderMarkIsReadAndLeftAlone) {
    // The text starts with the UTF-8 byte order mark. The load must parse past it without
    // rewriting the file, so the file still holds the mark.
    const std::string text = "\xEF\xBB\xBF{\"T\":{\"MouseSpeed\":3}}";
    PutUserFile(text);
    auto doc = Make();
    ASSERT_TRUE(doc->LoadSettingsDocument());
    EXPECT_EQ(UserFileText(), text);
    PenRecord pen;
    ASSERT_TRUE(doc->ReadPenRecord("T", -1, &pen));
    EXPECT_EQ(pen.mouseSpeed, 3);
}

TEST_F(SettingsDocumentTest, ASaveReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    auto doc = Make();
    ASSERT_TRUE(doc->LoadSettingsDocument());
    PenRecord pen;
    ASSERT_TRUE(doc->ReadPenRecord("VT1060", 0, &pen));
    pen.ctr1Y = 4242;
    ASSERT_TRUE(doc->WritePenRecord("VT1060", 0, pen));
    // After one save, only the Backup folder and the user file are present. A leftover temporary
    // name would appear here as a third entry.
    std::vector<std::string> entries = FolderEntries(dir / "data");
    std::sort(entries.begin(), entries.end());
    // The previous file went to the backups; no temporary file is left.
    EXPECT_EQ(entries, (std::vector<std::string>{"Backup", "EKeySetting.dt"}));
    const std::string text = UserFileText();
    // The saved text must equal Compact of the whole document, not just the changed record.
    EXPECT_EQ(text, Compact(doc->Document())) << "compact single line with a newline at the end";
    EXPECT_EQ(ParseOrNull(text)["VT1060"]["Apps"][0]["Ctr1Y"].asInt(), 4242);
}

// A write the disk refuses is never shown as done: the caller hears of it, the document goes
// back to what the file holds, the pages are told to show that, and the driver is not asked
// to reload a change that is not there.
TEST_F(SettingsDocumentTest, AFailedSaveIsReportedAndTheDocumentGoesBackToTheFile) {
    bool failing = false;
    // The writer hook is replaced; failing is captured by reference so the test can switch
    // failures on and off. The errno set here is what LastFailureText reports through strerror.
    writer = [&failing](const std::string& path, const std::string& bytes) {
        if (failing) {
            errno = ENOSPC;
            return false;
        }
        return WriteFileAtomic(path, bytes);
    };
    PutUserFile(factory);
    auto doc = Make();
    ASSERT_TRUE(doc->LoadSettingsDocument());
    // device.type chooses the section that the *Current* calls address.
    device.type = "VT1060";
    failing = true;
    MappingRecord mapping;
    ASSERT_TRUE(doc->ReadCurrentMappingRecord(&mapping));
    mapping.rotateAngle = 180;
    // rotateAngle 180 is refused. The document reloads from the file, so the read below sees 0
    // again.
    EXPECT_FALSE(doc->WriteCurrentMappingRecord(mapping));
    EXPECT_EQ(doc->LastFailure(), ZSettingsDocument::Failure::WriteFailed);
    EXPECT_EQ(doc->LastFailureText(),
              "cannot write " + UserFile() + ": " + std::strerror(ENOSPC));
    EXPECT_EQ(logLines.back(), "Write EKeySetting.dt fail:" + UserFile());
    EXPECT_EQ(UserFileText(), factory);
    MappingRecord back;
    ASSERT_TRUE(doc->ReadCurrentMappingRecord(&back));
    EXPECT_EQ(back.rotateAngle, 0) << "what the file holds";
    // DevConfigChanged makes the pages show the reloaded values. Since nothing was saved,
    // driver.sent stays empty and no reload is requested.
    EXPECT_EQ(Posted(), (std::vector<std::string>{"DevConfigChanged", "ConfigSaveFailed"}));
    EXPECT_TRUE(driver.sent.empty());

    // The same write failing again (a page that writes when it reloads) is not announced
    // again, or the two would chase each other; another change is.
    EXPECT_FALSE(doc->WriteCurrentMappingRecord(mapping));
    EXPECT_TRUE(Posted().empty());
    PenRecord pen;
    ASSERT_TRUE(doc->ReadCurrentPenRecord(&pen));
    pen.mouseSpeed = 13;
    EXPECT_FALSE(doc->WriteCurrentPenRecord(pen));
    EXPECT_EQ(Posted(), (std::vector<std::string>{"DevConfigChanged", "ConfigSaveFailed"}));
    // Profile edits fail with -1 and leave the profile list as the file holds it.
    EXPECT_EQ(doc->AddProfile("VT1060", "/usr/bin/new"), -1);
    EXPECT_EQ(doc->FindProfile("VT1060", "/usr/bin/new"), -1);
    EXPECT_EQ(doc->RemoveProfile("VT1060", "/usr/bin/inkpad"), -1);
    EXPECT_GE(doc->FindProfile("VT1060", "/usr/bin/inkpad"), 0);
    // Drains the messages the profile failures posted.
    Posted();

    // Whole replacements fail the same way and leave everything as it was.
    const std::string before = Compact(doc->Document());
    ASSERT_TRUE(WriteWholeFile(dir / "other.ek", R"({"VT1060": {"MouseSpeed": 4}})"));
    // Import and reset go through the same writer. They fail with WriteFailed, leave both the
    // document and the file as they were, and post nothing.
    EXPECT_FALSE(doc->ImportSettingsDocument(dir / "other.ek"));
    EXPECT_EQ(doc->LastFailure(), ZSettingsDocument::Failure::WriteFailed);
    EXPECT_FALSE(doc->ResetSettingsDocument());
    EXPECT_EQ(doc->LastFailure(), ZSettingsDocument::Failure::WriteFailed);
    EXPECT_EQ(Compact(doc->Document()), before);
    EXPECT_EQ(UserFileText(), factory);
    EXPECT_TRUE(Posted().empty()) << "their callers report them";

    // Export also writes through the hook, so it fails too and logs its own line naming the
    // target.
    EXPECT_FALSE(doc->ExportSettingsDocument(dir / "out.ek"));
    EXPECT_EQ(doc->LastFailure(), ZSettingsDocument::Failure::WriteFailed);
    EXPECT_EQ(logLines.back(), "Export EKeySetting.dt fail:" + (dir / "out.ek"));

    // Once the disk takes writes again, the next change is saved and announced as usual.
    failing = false;
    // The first successful write clears LastFailure to None. It posts only UIConfigChanged, with
    // no DevConfigChanged from the earlier failures.
    EXPECT_TRUE(doc->WriteCurrentMappingRecord(mapping));
    EXPECT_EQ(doc->LastFailure(), ZSettingsDocument::Failure::None);
    EXPECT_EQ(Posted(), std::vector<std::string>{"UIConfigChanged"});
    EXPECT_EQ(ParseOrNull(UserFileText())["VT1060"]["RotateAngle"].asInt(), 180);
}

// An export replaces an earlier export, never something else that has the chosen name.
TEST_F(SettingsDocumentTest, ExportRefusesATargetThatIsNoRegularFile) {
    PutUserFile(factory);
    auto doc = Make();
    ASSERT_TRUE(doc->LoadSettingsDocument());
    ASSERT_TRUE(WriteWholeFile(dir / "kept.txt", "someone's file"));
    // Four targets that are not regular files: a link to an existing file, a dangling link, a FIFO
    // and a folder.
    ASSERT_EQ(::symlink((dir / "kept.txt").c_str(), (dir / "link.ek").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "nowhere").c_str(), (dir / "dangling.ek").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe.ek").c_str(), 0600), 0);
    CreateFolders(dir / "folder.ek");
    for (const char* name : {"link.ek", "dangling.ek", "pipe.ek", "folder.ek"}) {
        SCOPED_TRACE(name);
        struct stat before {};
        // lstat is used instead of stat so that each link itself is examined, not its target.
        // Unchanged mode and inode show the entry was neither replaced nor followed.
        ASSERT_EQ(::lstat((dir / name).c_str(), &before), 0);
        EXPECT_FALSE(doc->ExportSettingsDocument(dir / name));
        EXPECT_EQ(doc->LastFailure(), ZSettingsDocument::Failure::NotARegularFile);
        EXPECT_NE(doc->LastFailureText().find("is not a regular file"), std::string::npos);
        struct stat after {};
        ASSERT_EQ(::lstat((dir / name).c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode) << "left as it was";
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
    // The linked file keeps its text, and the dangling link's target is still not created.
    EXPECT_EQ(ReadText(dir / "kept.txt"), "someone's file");
    EXPECT_FALSE(FileExists(dir / "nowhere"));

    // An earlier export is replaced, and a new name is made.
    ASSERT_TRUE(WriteWholeFile(dir / "earlier.ek", "{}"));
    for (const char* name : {"earlier.ek", "new.ek"}) {
        EXPECT_TRUE(doc->ExportSettingsDocument(dir / name)) << name;
        EXPECT_EQ(ReadText(dir / name), Compact(doc->Document())) << name;
    }
}

TEST_F(SettingsDocumentTest, ImportRefusesAnythingButAJsonObjectAndKeepsTheDocument) {
    PutUserFile(factory);
    auto doc = Make();
    ASSERT_TRUE(doc->LoadSettingsDocument());
    const std::string before = Compact(doc->Document());
    // A plain-text file, a JSON array, a bare number and an empty file are all refused.
    const std::pair<const char*, const char*> cases[] = {
        {"text.ek", "this is not json"},
        {"list.ek", "[{\"VT1060\":{}}]"},
        {"number.ek", "7"},
        {"empty.ek", ""},
    };
    for (const auto& [name, text] : cases) {
        WriteWholeFile(dir / name, text);
        // The profile index is set to 3 before each refused import and must read -1 afterwards,
        // while the document and the file stay as they were.
        device.index = 3;
        EXPECT_FALSE(doc->ImportSettingsDocument(dir / name)) << name;
        EXPECT_EQ(device.index, -1) << name;
        EXPECT_EQ(Compact(doc->Document()), before) << name;
        EXPECT_EQ(UserFileText(), factory) << name;
    }
    // A missing file is refused too. None of the refusals posts a message.
    EXPECT_FALSE(doc->ImportSettingsDocument(dir / "missing.ek"));
    EXPECT_TRUE(Posted().empty());
}

TEST_F(SettingsDocumentTest, ExportThenImportCarriesTheDocumentAndAnnouncesIt) {
    PutUserFile(factory);
    auto doc = Make();
    ASSERT_TRUE(doc->LoadSettingsDocument());
    ASSERT_TRUE(doc->ExportSettingsDocument(dir / "saved.ek"));
    const std::string exported = Compact(doc->Document());

    // Loading a different user file first lets the import prove that it brings back the exported
    // document.
    PutUserFile(R"({"T":{}})");
    ASSERT_TRUE(doc->LoadSettingsDocument());
    device.index = 1;
    ASSERT_TRUE(doc->ImportSettingsDocument(dir / "saved.ek"));
    EXPECT_EQ(Compact(doc->Document()), exported);
    EXPECT_EQ(UserFileText(), exported);
    EXPECT_EQ(device.index, -1);
    // A whole replacement posts UIConfigChanged and then SettingsReplaced, in that order, and the
    // profile index falls back to -1.
    EXPECT_EQ(Posted(), (std::vector<std::string>{"UIConfigChanged", "SettingsReplaced"}));
}

// A count in an imported file must not keep the interface busy: every read of the records
// scans only the groups the file holds, however large the count it states.
TEST_F(SettingsDocumentTest, AnImportedHugeGroupCountReadsOnlyTheGroupsPresent) {
    PutUserFile(factory);
    auto doc = Make();
    ASSERT_TRUE(doc->LoadSettingsDocument());
    // Both counts claim 2147483647 entries, but only group3 exists. Every read must come back with
    // that one group and not walk the stated count.
    WriteWholeFile(dir / "huge.ek", R"({"T":{"MKeys":{"MKey0":{"MKeyType":4,
        "FuncGroupCount":2147483647,"group3":{"key0":{"EKFunc":1}}}},
        "Multimedia":{"KeyCount":2147483647}}})");
    ASSERT_TRUE(doc->ImportSettingsDocument(dir / "huge.ek"));
    // The read is repeated three times, and each time it gives the same single group.
    for (int read = 0; read < 3; ++read) {
        ExpressKeyRecord record;
        ASSERT_TRUE(doc->ReadExpressKeyRecord("T", -1, &record));
        ASSERT_EQ(record.mkeys.count("MKey0"), 1u);
        EXPECT_EQ(record.mkeys["MKey0"].groups.size(), 1u);
        EXPECT_EQ(record.mkeys["MKey0"].groups["group3"].count("key0"), 1u);
    }
}

TEST_F(SettingsDocumentTest, ResetWritesTheFactoryCopyBackAndReloadsIt) {
    PutUserFile(R"({"T":{"MouseSpeed":4}})");
    auto doc = Make();
    ASSERT_TRUE(doc->LoadSettingsDocument());
    ASSERT_TRUE(doc->ResetSettingsDocument());
    // After the reset, the file holds the factory text byte for byte, and the section that only
    // the old file had is gone.
    EXPECT_EQ(UserFileText(), factory);
    EXPECT_FALSE(doc->Document().isMember("T"));
    EXPECT_EQ(Posted(), (std::vector<std::string>{"UIConfigChanged", "SettingsReplaced"}));

    PutUserFile(R"({"T":{"MouseSpeed":4}})");
    // A reload from disk posts UIConfigChanged but not SettingsReplaced.
    ASSERT_TRUE(doc->ReloadSettingsDocument());
    EXPECT_TRUE(doc->Document().isMember("T"));
    EXPECT_EQ(Posted(), std::vector<std::string>{"UIConfigChanged"});

    // A factory text that does not parse, and then no factory copy at all, each make the reset
    // fail. The user file is kept and nothing is posted.
    factory = "corrupt";
    EXPECT_FALSE(doc->ResetSettingsDocument());
    EXPECT_EQ(UserFileText(), R"({"T":{"MouseSpeed":4}})") << "a bad factory copy never replaces";
    factoryAvailable = false;
    EXPECT_FALSE(doc->ResetSettingsDocument());
    EXPECT_TRUE(Posted().empty());
}

TEST_F(SettingsDocumentTest, EnsureDeviceDefaultsCopiesAMissingSectionFromTheFactoryCopy) {
    PutUserFile(R"({"VT1060":{"MouseSpeed":3}})");
    auto doc = Make();
    ASSERT_TRUE(doc->LoadSettingsDocument());

    // The first call gives false for a model with no layout. The second gives true for a section
    // that already exists; the section stays unchanged and nothing is posted.
    EXPECT_FALSE(doc->EnsureDeviceDefaults("XX99")) << "no layout";
    EXPECT_TRUE(doc->EnsureDeviceDefaults("VT1060"));
    EXPECT_EQ(doc->Document()["VT1060"]["MouseSpeed"].asInt(), 3) << "an existing section stays";
    EXPECT_TRUE(Posted().empty());

    // A missing section for a laid-out model is copied from the factory text, saved and announced
    // once.
    EXPECT_TRUE(doc->EnsureDeviceDefaults("VT640W"));
    EXPECT_EQ(Compact(doc->Document()["VT640W"]), Compact(ParseOrNull(factory)["VT640W"]));
    EXPECT_TRUE(ParseOrNull(UserFileText()).isMember("VT640W"));
    EXPECT_EQ(Posted(), std::vector<std::string>{"UIConfigChanged"});

    // VT2000 is laid out but missing from the factory text, so the call gives false and adds
    // nothing.
    EXPECT_FALSE(doc->EnsureDeviceDefaults("VT2000")) << "laid out, but not in the factory copy";
    EXPECT_FALSE(doc->Document().isMember("VT2000"));
    EXPECT_TRUE(Posted().empty());
}

TEST_F(SettingsDocumentTest, ProfilesAreListedFoundAndAddressedByIndex) {
    // The list skips entries with an empty path or none, and "U" has Apps as an object instead of
    // an array. The list shows paths trimmed and keeps the duplicate "/a/Two".
    PutUserFile(R"({"T":{"Apps":[{"AppPath":" /a/one "},{"AppPath":""},{"AppPath":"/a/Two"},
        {"Ctr0X":1},{"AppPath":"/a/Two"}]},"U":{"Apps":{}}})");
    auto doc = Make();
    ASSERT_TRUE(doc->LoadSettingsDocument());
    EXPECT_EQ(doc->ListProfiles("T"), (std::vector<std::string>{"/a/one", "/a/Two", "/a/Two"}));
    EXPECT_EQ(doc->GetProfilePath("T", 1), "/a/Two");
    EXPECT_EQ(doc->GetProfilePath("T", 3), "");
    EXPECT_EQ(doc->GetProfilePath("T", -1), "");
    // FindProfile is case-sensitive and compares the stored path untrimmed, so " /a/one " cannot
    // be found as "/a/one".
    EXPECT_EQ(doc->FindProfile("T", "/a/Two"), 2);
    EXPECT_EQ(doc->FindProfile("T", "/a/two"), -1);
    EXPECT_EQ(doc->FindProfile("T", "/a/one"), -1) << "the stored path compares untrimmed";
    EXPECT_TRUE(doc->ListProfiles("U").empty());
    EXPECT_TRUE(doc->ListProfiles("none").empty());
}

TEST_F(SettingsDocumentTest, AddProfileCopiesTheDefaultKeyListsWhateverProfileIsCurrent) {
    PutUserFile(factory);
    auto doc = Make();
    ASSERT_TRUE(doc->LoadSettingsDocument());
    device.type = "VK1101";
    // The new profile takes index 3, after the three existing VK1101 profiles. Its key lists are
    // copied from the default, not from profile 1, which is current.
    device.index = 1;  // an application profile whose key lists differ from the default

    const std::int32_t added = doc->AddCurrentProfile("/usr/bin/newapp");
    EXPECT_EQ(added, 3);
    ExpressKeyRecord def;
    ExpressKeyRecord fresh;
    ASSERT_TRUE(doc->ReadExpressKeyRecord("VK1101", -1, &def));
    ASSERT_TRUE(doc->ReadExpressKeyRecord("VK1101", added, &fresh));
    EXPECT_EQ(fresh, def);
    PenRecord pen;
    ASSERT_TRUE(doc->ReadPenRecord("VK1101", added, &pen));
    // The centre values start at 0, while the pen keys equal the default profile's.
    EXPECT_EQ(pen.ctr0X, 0);
    EXPECT_EQ(pen.ctr1Y, 0);
    PenRecord defPen;
    ASSERT_TRUE(doc->ReadPenRecord("VK1101", -1, &defPen));
    EXPECT_EQ(pen.penKeys, defPen.penKeys);
    EXPECT_EQ(ParseOrNull(UserFileText())["VK1101"]["Apps"][3]["AppPath"].asString(),
              "/usr/bin/newapp");

    // A path already present returns its own index, 1, and adds no entry, so the count stays 4.
    EXPECT_EQ(doc->AddCurrentProfile("C:\\Art\\paint.exe"), 1) << "an existing profile is reused";
    EXPECT_EQ(doc->ListProfiles("VK1101").size(), 4u);
    EXPECT_EQ(doc->AddProfile("none", "/x"), -1);
}

TEST_F(SettingsDocumentTest, RemovingProfilesKeepsTheCurrentIndexOnTheSameApplication) {
    PutUserFile(factory);
    auto doc = Make();
    ASSERT_TRUE(doc->LoadSettingsDocument());
    device.type = "VK1101";  // /opt/draw/bin/draw, C:\Art\paint.exe, C:\Art\vector.exe

    device.index = 1;
    // Removing the current profile sets the index to -1.
    EXPECT_TRUE(doc->RemoveCurrentProfile("C:\\Art\\paint.exe"));
    EXPECT_EQ(device.index, -1) << "the current profile went";

    device.index = 1;  // C:\Art\vector.exe now
    // Removing an earlier profile shifts the index from 1 to 0, so it still names vector.exe.
    EXPECT_TRUE(doc->RemoveCurrentProfile("/opt/draw/bin/draw"));
    EXPECT_EQ(device.index, 0);
    EXPECT_EQ(doc->GetProfilePath("VK1101", device.index), "C:\\Art\\vector.exe");

    // A path that is not there is refused and the index stays put. RemoveProfile returns 0 here
    // and -1 for a type the document lacks.
    EXPECT_FALSE(doc->RemoveCurrentProfile("/not/there"));
    EXPECT_EQ(device.index, 0);
    EXPECT_EQ(doc->RemoveProfile("VK1101", "C:\\Art\\vector.exe"), 0);
    EXPECT_EQ(doc->RemoveProfile("VD1602", "/x"), -1);
    EXPECT_TRUE(ParseOrNull(UserFileText())["VK1101"]["Apps"].empty());
}

TEST_F(SettingsDocumentTest, CurrentDeviceWritesAnnounceTheChangeAndExplicitOnesDoNot) {
    PutUserFile(factory);
    auto doc = Make();
    ASSERT_TRUE(doc->LoadSettingsDocument());
    device.type = "VT640W";
    device.index = 0;

    KeyFunction fn;
    fn.kinds = keyfunc::kMouse;
    fn.mouseFunc = 2;
    // With index 0, the current writes land in Apps[0] and the default section keeps its own
    // values. MKey0 is refused for VT640W, so only three writes succeed.
    ASSERT_TRUE(doc->WriteCurrentExpressKey("SKey5", fn));
    ASSERT_TRUE(doc->WriteCurrentPenKey("HKey1", fn));
    EXPECT_FALSE(doc->WriteCurrentExpressKey("MKey0", fn));
    ASSERT_TRUE(doc->WriteCurrentCalibration({65536, 0, 10, 0, 65536, -10}));
    // Each of the three successful current writes posts one UIConfigChanged, in order.
    EXPECT_EQ(Posted(), std::vector<std::string>(3, "UIConfigChanged"));

    const Json::Value saved = ParseOrNull(UserFileText());
    EXPECT_EQ(saved["VT640W"]["Apps"][0]["SKeys"]["key5"]["MouseKeyFun"].asInt(), 2);
    EXPECT_EQ(saved["VT640W"]["Apps"][0]["PenKeys"]["key1"]["EKFunc"].asUInt(), keyfunc::kMouse);
    EXPECT_EQ(saved["VT640W"]["SKeys"]["key5"]["MouseKeyFun"].asInt(), 0) << "default untouched";
    std::vector<std::int32_t> calibration;
    ASSERT_TRUE(doc->ReadCalibration("VT640W", &calibration));
    EXPECT_EQ(calibration, (std::vector<std::int32_t>{65536, 0, 10, 0, 65536, -10}));

    // ClearCalibration empties the stored values. Like the other calls that name the model, it
    // posts nothing.
    ASSERT_TRUE(doc->ClearCalibration("VT640W"));
    ASSERT_TRUE(doc->ReadCalibration("VT640W", &calibration));
    EXPECT_TRUE(calibration.empty());
    EXPECT_TRUE(Posted().empty());
}

TEST_F(SettingsDocumentTest, ACalibrationThatCannotBeSavedKeepsTheOldOneAndIsReported) {
    PutUserFile(factory);
    auto doc = Make();
    ASSERT_TRUE(doc->LoadSettingsDocument());
    device.type = "VT640W";
    // A working writer first stores 1..6. A second document then loads that file with a writer
    // that always fails.
    ASSERT_TRUE(doc->WriteCurrentCalibration({1, 2, 3, 4, 5, 6}));
    Posted();
    const std::string before = UserFileText();
    writer = [](const std::string&, const std::string&) { return false; };
    auto failing = Make();
    ASSERT_TRUE(failing->LoadSettingsDocument());
    EXPECT_FALSE(failing->WriteCurrentCalibration({65536, 0, 0, 0, 65536, 0}));
    EXPECT_FALSE(failing->ClearCurrentCalibration());
    std::vector<std::int32_t> calibration;
    ASSERT_TRUE(failing->ReadCalibration("VT640W", &calibration));
    // Both the write and the clear fail. The stored 1..6 remain in memory and in the file, and
    // each failure posts ConfigSaveFailed.
    EXPECT_EQ(calibration, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    const std::vector<std::string> posted = Posted();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "UIConfigChanged"), 0);
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "ConfigSaveFailed"), 2);
    EXPECT_EQ(UserFileText(), before);
}

TEST_F(SettingsDocumentTest, TheActiveGroupChangesInMemoryAndIsSavedWithTheNextWrite) {
    PutUserFile(factory);
    auto doc = Make();
    ASSERT_TRUE(doc->LoadSettingsDocument());
    // The arguments are the model, the default profile (-1), MKey index 0 and group 2. Key 5 does
    // not exist, so that call adds nothing.
    doc->SetMKeyGroup("VT640W", -1, 0, 2);
    doc->SetMKeyGroup("VT640W", -1, 5, 1);  // no such key: nothing is added
    // The group change stays in memory and is not written to the file.
    EXPECT_EQ(UserFileText(), factory);
    ExpressKeyRecord record;
    ASSERT_TRUE(doc->ReadExpressKeyRecord("VT640W", -1, &record));
    EXPECT_EQ(record.mkeys["MKey0"].curGroupIndex, 2);
    EXPECT_EQ(record.mkeys.count("MKey5"), 0u);
    // An unrelated mapping write saves the whole document, and the pending group index goes with
    // it.
    ASSERT_TRUE(doc->WriteMappingRecord("VT640W", MappingRecord{}));
    EXPECT_EQ(ParseOrNull(UserFileText())["VT640W"]["MKeys"]["MKey0"]["CurGroupIndex"].asInt(), 2);
}

// One option-switch case: the call, the section before it, and the driver commands and log lines
// it must produce. member names the stored switch, and stored is its value afterwards.
struct OptionCase {
    const char* what;
    std::function<bool(ZSettingsDocument&)> op;
    const char* section;  // the device section before the switch
    std::vector<int> commands;
    std::vector<std::string> log;
    const char* member;  // the stored switch and its expected value
    bool stored;
};

TEST_F(SettingsDocumentTest, OptionSwitchesStoreTellTheDriverAndLog) {
    // MKey0 with MKeyType 4 counts as the wheel; the dial case uses MKeyType 2. The hard-key and
    // wheel switches send 26 only when both are on after the call, 27 otherwise, and nothing when
    // there is no wheel.
    const char* wheel = R"("MKeys":{"MKey0":{"MKeyType":4}})";
    const std::string wheelOff = std::string("{") + wheel + "}";
    const std::string wheelMKeyOn = std::string("{\"EnableMKey\":true,") + wheel + "}";
    const std::string wheelHKeyOn = std::string("{\"EnableHKey\":true,") + wheel + "}";
    const std::string dial = R"({"EnableMKey":true,"MKeys":{"MKey0":{"MKeyType":2}}})";
    const OptionCase cases[] = {
        {"multimedia on",
         [](auto& d) { return d.SetMultimediaEnabled(true); },
         "{}",
         {25},
         {"EnableOption(Multimedia,16)"},
         "EnableMultimedia",
         true},
        {"multimedia off",
         [](auto& d) { return d.SetMultimediaEnabled(false); },
         R"({"EnableMultimedia":true})",
         {24},
         {"EnableOption(Multimedia,0)"},
         "EnableMultimedia",
         false},
        {"touch monitor on",
         [](auto& d) { return d.SetTouchMonitorEnabled(true); },
         R"({"EnableTouchMonitor":false})",
         {28},
         {"EnableOption(TouchMonitor,64)"},
         "EnableTouchMonitor",
         true},
        {"touch monitor off",
         [](auto& d) { return d.SetTouchMonitorEnabled(false); },
         "{}",
         {29},
         {"EnableOption(TouchMonitor,0)"},
         "EnableTouchMonitor",
         false},
        {"hard keys on with the wheel on",
         [](auto& d) { return d.SetHKeyEnabled(true); },
         wheelMKeyOn.c_str(),
         {26},
         {"EnableOption(WindowsWheel,1)"},
         "EnableHKey",
         true},
        {"hard keys on with the wheel off",
         [](auto& d) { return d.SetHKeyEnabled(true); },
         wheelOff.c_str(),
         {27},
         {"EnableOption(WindowsWheel,0)"},
         "EnableHKey",
         true},
        {"wheel on with hard keys on",
         [](auto& d) { return d.SetMKeyEnabled(true); },
         wheelHKeyOn.c_str(),
         {26},
         {"EnableOption(WindowsWheel,1)"},
         "EnableMKey",
         true},
        {"wheel off",
         [](auto& d) { return d.SetMKeyEnabled(false); },
         wheelMKeyOn.c_str(),
         {27},
         {"EnableOption(WindowsWheel,0)"},
         "EnableMKey",
         false},
        {"dial is not a wheel",
         [](auto& d) { return d.SetHKeyEnabled(true); },
         dial.c_str(),
         {},
         {},
         "EnableHKey",
         true},
        {"no multi-function key",
         [](auto& d) { return d.SetMKeyEnabled(true); },
         "{}",
         {},
         {},
         "EnableMKey",
         true},
    };
    // Each case starts from a fresh file and document with driver, log and messages cleared. Every
    // successful switch is saved and posts one UIConfigChanged.
    for (const OptionCase& c : cases) {
        PutUserFile(std::string(R"({"T":)") + c.section + "}");
        auto doc = Make();
        ASSERT_TRUE(doc->LoadSettingsDocument());
        device.type = "T";
        driver.sent.clear();
        logLines.clear();
        Posted();
        EXPECT_TRUE(c.op(*doc)) << c.what;
        EXPECT_EQ(driver.sent, c.commands) << c.what;
        EXPECT_EQ(logLines, c.log) << c.what;
        EXPECT_EQ(ParseOrNull(UserFileText())["T"][c.member].asBool(), c.stored) << c.what;
        EXPECT_EQ(Posted(), std::vector<std::string>{"UIConfigChanged"}) << c.what;
    }

    // For a model the document lacks, the switch is refused and no command is sent.
    device.type = "absent";
    driver.sent.clear();
    auto doc = Make();
    ASSERT_TRUE(doc->LoadSettingsDocument());
    EXPECT_FALSE(doc->SetMultimediaEnabled(true));
    EXPECT_TRUE(driver.sent.empty()) << "nothing stored, nothing sent";
}

// Reading every record of every model and profile and writing each back leaves the document
// as it was: the records hold every member the driver's and the shipped documents carry.
TEST_F(SettingsDocumentTest, EveryRecordOfTheWholeDocumentWritesBackUnchanged) {
    // The shipped factory copy with an application profile per model, as the driver and the
    // pages leave one: the default profile's key lists and curve, and its path.
    Json::Value withProfiles = ParseOrNull(ReadText(TABLET_FACTORY_SETTINGS));
    // Gives each model one application profile copying its default key lists and centre values,
    // with a path, so the round trip also covers profiles.
    for (const std::string& type : withProfiles.getMemberNames()) {
        Json::Value& section = withProfiles[type];
        Json::Value app(Json::objectValue);
        for (const char* member :
             {"HKeys", "SKeys", "PenKeys", "MKeys", "Ctr0X", "Ctr0Y", "Ctr1X", "Ctr1Y"}) {
            app[member] = section[member];
        }
        app["AppPath"] = "/usr/bin/krita";
        section["Apps"].append(app);
    }
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"fixture", factory},
        {"shipped factory copy", ReadText(TABLET_FACTORY_SETTINGS)},
        {"shipped factory copy with profiles", Compact(withProfiles)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.text.empty());
        PutUserFile(c.text);
        auto doc = Make();
        ASSERT_TRUE(doc->LoadSettingsDocument());
        const std::string original = Compact(doc->Document());
        int records = 0;
        for (const std::string& type : doc->Document().getMemberNames()) {
            SCOPED_TRACE(type);
            const auto apps = static_cast<std::int32_t>(doc->Document()[type]["Apps"].size());
            // Profile -1 is the model's default, followed by each entry in Apps.
            for (std::int32_t profile = -1; profile < apps; ++profile) {
                ExpressKeyRecord express;
                PenRecord pen;
                ASSERT_TRUE(doc->ReadExpressKeyRecord(type, profile, &express));
                ASSERT_TRUE(doc->ReadPenRecord(type, profile, &pen));
                ASSERT_TRUE(doc->WriteExpressKeyRecord(type, profile, express));
                ASSERT_TRUE(doc->WritePenRecord(type, profile, pen));
                records += 2;
            }
            MappingRecord mapping;
            std::vector<std::int32_t> calibration;
            ASSERT_TRUE(doc->ReadMappingRecord(type, &mapping));
            ASSERT_TRUE(doc->WriteMappingRecord(type, mapping));
            // Calibration is read and written only where it is stored, so that the round trip
            // never adds the member.
            if (doc->Document()[type].isMember("CalibrateParam")) {
                ASSERT_TRUE(doc->ReadCalibration(type, &calibration));
                ASSERT_TRUE(doc->WriteCalibration(type, calibration));
            }
            ++records;
        }
        // Checks that more than ten records went through, so a document that loaded almost nothing
        // cannot pass.
        EXPECT_GT(records, 10);
        EXPECT_EQ(Compact(doc->Document()), original);
        EXPECT_EQ(Compact(ParseOrNull(UserFileText())), original);
    }
}

// The hub instance lives for this test only. UIConfigChanged and AddOneNewApp each make the relay
// send 4. DevConnected and the lower-case name send nothing, so names match exactly.
TEST(ConfigReloadRelay, BothChangeMessagesAskTheDriverToReload) {
    CmdMsgHub::ScopedInstance scoped;
    FakeDriver driver;
    ZConfigReloadRelay relay(driver);
    SendCmdMsg("UIConfigChanged");
    SendCmdMsg("AddOneNewApp", Json::Value("/usr/bin/app"));
    SendCmdMsg("DevConnected");
    SendCmdMsg("uiconfigchanged");
    EXPECT_EQ(driver.sent, (std::vector<int>{4, 4}));
}

}  // namespace
