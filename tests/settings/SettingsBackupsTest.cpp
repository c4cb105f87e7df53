#include "settings/SettingsBackups.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DocumentTestSupport.h"

namespace {

const char kNumberZero[] = R"({"VT1060": {"MouseSpeed": 100}})";

class SettingsBackupsTest : public ::testing::Test, protected DocumentTestBase {
protected:
    // An ordinary save of a record that carries the number `n` (as the mouse speed 100 + n).
    void SaveNumber(ZSettingsDocument& doc, int n) {
        PenRecord pen;
        ASSERT_TRUE(doc.ReadPenRecord("VT1060", -1, &pen));
        pen.mouseSpeed = 100 + n;
        ASSERT_TRUE(doc.WritePenRecord("VT1060", -1, pen));
    }

    static int NumberIn(const std::string& path) {
        std::string text;
        ReadWholeFile(path, &text);
        const Json::Value value = ParseOrNull(text);
        return value["VT1060"]["MouseSpeed"].isInt() ? value["VT1060"]["MouseSpeed"].asInt() - 100
                                                     : -1;
    }

    std::vector<int> BackedUpNumbers(const ZSettingsDocument& doc) {
        std::vector<int> numbers;
        for (const SettingsBackups::Entry& entry : doc.ListBackups()) {
            numbers.push_back(NumberIn(entry.path));
        }
        return numbers;
    }

    std::size_t FilesInBackupFolder() const {
        std::size_t count = 0;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "data/Backup", ec)) {
            (void)entry;
            ++count;
        }
        return count;
    }
};

TEST_F(SettingsBackupsTest, EverySaveKeepsThePreviousFileAtMostOnceAMinuteAndTheNewestTwenty) {
    PutUserFile(kNumberZero);
    auto doc = Make();
    ASSERT_TRUE(doc->LoadSettingsDocument());
    EXPECT_TRUE(doc->ListBackups().empty()) << "loading keeps nothing";

    // 25 saves a minute apart: each keeps the file it replaces, the oldest five go.
    for (int n = 1; n <= 25; ++n) {
        now += 60;
        SaveNumber(*doc, n);
    }
    std::vector<int> expected;
    for (int n = 24; n >= 5; --n) {
        expected.push_back(n);
    }
    EXPECT_EQ(BackedUpNumbers(*doc), expected) << "newest first";
    EXPECT_EQ(FilesInBackupFolder(), 20u);

    // More saves within the same minute keep nothing more.
    now += 10;
    SaveNumber(*doc, 26);
    now += 49;
    SaveNumber(*doc, 27);
    EXPECT_EQ(BackedUpNumbers(*doc).front(), 24);
    EXPECT_EQ(FilesInBackupFolder(), 20u);

    // A later run of the program reads the folder to apply the same spacing.
    auto again = Make();
    ASSERT_TRUE(again->LoadSettingsDocument());
    SaveNumber(*again, 28);
    EXPECT_EQ(BackedUpNumbers(*again).front(), 24);
}

TEST_F(SettingsBackupsTest, AClockThatGoesBackNeverLeavesMoreThanTwentyOrLosesTheNewest) {
    PutUserFile(kNumberZero);
    auto doc = Make();
    ASSERT_TRUE(doc->LoadSettingsDocument());
    for (int n = 1; n <= 25; ++n) {
        now -= 3600;  // every save an hour "earlier"
        SaveNumber(*doc, n);
        ASSERT_LE(FilesInBackupFolder(), 20u);
    }
    EXPECT_EQ(FilesInBackupFolder(), 20u);
    std::vector<int> numbers = BackedUpNumbers(*doc);
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), 24), numbers.end())
        << "the copy kept by the last save is still there";
}

TEST_F(SettingsBackupsTest, ForeignAndBrokenFilesInTheFolderAreLeftAlone) {
    PutUserFile(kNumberZero);
    const std::string folder = dir / "data/Backup";
    CreateFolders(folder);
    const std::vector<std::string> foreign = {"notes.txt", "EKeySetting-2026.dt",
                                              "EKeySetting-20261399-000000.dt",
                                              "EKeySetting-20260101-000000.txt"};
    for (const std::string& name : foreign) {
        ASSERT_TRUE(WriteWholeFile(folder + "/" + name, "someone else's"));
    }
    std::filesystem::create_directories(folder + "/EKeySetting-20260101-000000.dt");
    // A copy dated far ahead (a clock that was wrong once) holds up nothing.
    ASSERT_TRUE(WriteWholeFile(folder + "/EKeySetting-20991231-235959.dt", "{}"));

    auto doc = Make();
    ASSERT_TRUE(doc->LoadSettingsDocument());
    for (int n = 1; n <= 22; ++n) {
        now += 60;
        SaveNumber(*doc, n);
    }
    const std::vector<SettingsBackups::Entry> kept = doc->ListBackups();
    ASSERT_EQ(kept.size(), 20u);
    EXPECT_EQ(NumberIn(kept[1].path), 21) << "the future copy sorts first, then the newest";
    for (const std::string& name : foreign) {
        EXPECT_TRUE(FileExists(folder + "/" + name)) << name;
    }
    EXPECT_TRUE(FolderExists(folder + "/EKeySetting-20260101-000000.dt"));
}

TEST_F(SettingsBackupsTest, RestoreBringsBackTheChosenCopyAndKeepsTheReplacedOne) {
    PutUserFile(kNumberZero);
    auto doc = Make();
    ASSERT_TRUE(doc->LoadSettingsDocument());
    now += 60;
    SaveNumber(*doc, 1);
    now += 60;
    SaveNumber(*doc, 2);
    now += 5;  // within the minute: a plain save would keep nothing
    const std::vector<SettingsBackups::Entry> before = doc->ListBackups();
    ASSERT_EQ(BackedUpNumbers(*doc), (std::vector<int>{1, 0}));
    Posted();

    ASSERT_TRUE(doc->RestoreBackup(before[1].path));
    EXPECT_EQ(NumberIn(UserFile()), 0);
    EXPECT_EQ(doc->Document()["VT1060"]["MouseSpeed"].asInt(), 100);
    EXPECT_EQ(BackedUpNumbers(*doc), (std::vector<int>{2, 1, 0})) << "the replaced file is kept";
    EXPECT_EQ(Posted(), (std::vector<std::string>{"UIConfigChanged", "SettingsReplaced"}));

    // A corrupt copy fails like any import and leaves the document alone.
    const std::string corrupt = dir / "data/Backup/EKeySetting-20260101-000000.dt";
    ASSERT_TRUE(WriteWholeFile(corrupt, "{\"VT1060\": "));
    EXPECT_FALSE(doc->RestoreBackup(corrupt));
    EXPECT_EQ(NumberIn(UserFile()), 0);
}

struct ReplacingOperation {
    const char* what;
    std::function<bool(ZSettingsDocument&, const std::string& folder)> run;
};

const ReplacingOperation kReplacing[] = {
    {"import",
     [](ZSettingsDocument& doc, const std::string& folder) {
         WriteWholeFile(folder + "/other.ek", R"({"VT1060": {"MouseSpeed": 5}})");
         return doc.ImportSettingsDocument(folder + "/other.ek");
     }},
    {"reset", [](ZSettingsDocument& doc, const std::string&) { return doc.ResetSettingsDocument(); }},
    {"restore",
     [](ZSettingsDocument& doc, const std::string&) {
         return doc.RestoreBackup(doc.ListBackups().back().path);
     }},
    {"removing a profile",
     [](ZSettingsDocument& doc, const std::string&) {
         return doc.RemoveProfile("VT1060", "/usr/bin/inkpad") >= 0;
     }},
    {"a page's defaults", [](ZSettingsDocument& doc,
                             const std::string&) { return doc.KeepBackupBeforeReplace(); }},
};

// A save keeps at most one copy a minute; an operation that replaces the settings right after
// a save must still leave the saved state in a backup, or the save is lost for good.
TEST_F(SettingsBackupsTest, EveryOperationThatReplacesTheSettingsKeepsThemFirst) {
    PutUserFile(R"({"VT1060": {"MouseSpeed": 100, "Apps": [{"AppPath": "/usr/bin/inkpad"}]}})");
    auto doc = Make();
    ASSERT_TRUE(doc->LoadSettingsDocument());
    SaveNumber(*doc, 1);  // keeps the loaded file: the spacing starts now
    int number = 1;
    for (const ReplacingOperation& op : kReplacing) {
        SCOPED_TRACE(op.what);
        if (doc->ListProfiles("VT1060").empty()) {
            ASSERT_TRUE(doc->AddProfile("VT1060", "/usr/bin/inkpad") >= 0);
        }
        now += 5;
        SaveNumber(*doc, ++number);  // within the minute: this save keeps nothing
        ASSERT_EQ(NumberIn(UserFile()), number);
        const std::size_t kept = doc->ListBackups().size();
        now += 5;
        ASSERT_TRUE(op.run(*doc, dir.Path())) << doc->LastFailureText();
        ASSERT_EQ(doc->ListBackups().size(), kept + 1);
        EXPECT_EQ(NumberIn(doc->LastReplacedBackup()), number) << "the saved state is kept";
        EXPECT_EQ(NumberIn(doc->ListBackups().front().path), number);
    }
}

TEST_F(SettingsBackupsTest, WhenTheReplacedFileCannotBeKeptNothingIsReplaced) {
    PutUserFile(R"({"VT1060": {"MouseSpeed": 107, "Apps": [{"AppPath": "/usr/bin/inkpad"}]}})");
    // A file where the backup folder belongs: no copy can be made.
    ASSERT_TRUE(WriteWholeFile(dir / "data/Backup", "in the way"));
    auto doc = Make();
    ASSERT_TRUE(doc->LoadSettingsDocument());
    const std::string before = UserFileText();
    const Json::Value docBefore = doc->Document();
    for (const ReplacingOperation& op : kReplacing) {
        if (std::string(op.what) == "restore") {
            continue;  // there is no copy to restore
        }
        SCOPED_TRACE(op.what);
        Posted();
        EXPECT_FALSE(op.run(*doc, dir.Path()));
        EXPECT_EQ(doc->LastFailure(), ZSettingsDocument::Failure::BackupFailed);
        EXPECT_EQ(UserFileText(), before);
        EXPECT_EQ(doc->Document(), docBefore);
        const std::vector<std::string> posted = Posted();
        EXPECT_EQ(std::count(posted.begin(), posted.end(), "UIConfigChanged"), 0);
    }
    // An ordinary save still goes through: its backup is a courtesy, not a condition.
    SaveNumber(*doc, 8);
    EXPECT_EQ(NumberIn(UserFile()), 8);
}

TEST(SettingsBackupsNames, OnlyNamesOfTheBackupPatternCarryATime) {
    std::time_t time = 0;
    EXPECT_TRUE(
        SettingsBackups::TimeFromName("EKeySetting-20261213-031700.dt", "EKeySetting", &time));
    EXPECT_TRUE(
        SettingsBackups::TimeFromName("EKeySetting-20261213-031700-2.dt", "EKeySetting", &time));
    for (const char* name : {"EKeySetting-20261213-031700-.dt", "EKeySetting-20261313-031700.dt",
                             "EKeySetting-20261213-251700.dt", "EKeySetting-2026121-3031700.dt",
                             "Other-20261213-031700.dt", "EKeySetting-20261213-031700",
                             "EKeySetting-20261213-031700x.dt"}) {
        EXPECT_FALSE(SettingsBackups::TimeFromName(name, "EKeySetting", &time)) << name;
    }
}

}  // namespace
