#include "settings/SettingsBackups.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DocumentTestSupport.h"

namespace {

class SettingsBackupsTest : public ::testing::Test, protected DocumentTestBase {
protected:
    // Saves a document whose only content is the number `n`.
    void SaveNumber(ZSettingsDocument& doc, int n) {
        const std::string path = dir / ("import" + std::to_string(n) + ".dt");
        ASSERT_TRUE(WriteWholeFile(path, R"({"VT1060": {"Saved": )" + std::to_string(n) + "}}"));
        ASSERT_TRUE(doc.ImportSettingsDocument(path));
    }

    static int NumberIn(const std::string& path) {
        std::string text;
        ReadWholeFile(path, &text);
        const Json::Value value = ParseOrNull(text);
        return value["VT1060"]["Saved"].isInt() ? value["VT1060"]["Saved"].asInt() : -1;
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
    PutUserFile(R"({"VT1060": {"Saved": 0}})");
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
    PutUserFile(R"({"VT1060": {"Saved": 0}})");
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
    PutUserFile(R"({"VT1060": {"Saved": 0}})");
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

// A backup folder that another process replaced with a link to a folder of old-looking copies:
// saves go on, and nothing in the linked folder is pruned.
TEST_F(SettingsBackupsTest, NothingIsPrunedThroughABackupFolderThatIsALink) {
    PutUserFile(R"({"VT1060": {"Saved": 0}})");
    const std::string elsewhere = dir / "elsewhere";
    CreateFolders(elsewhere);
    for (int day = 1; day <= 25; ++day) {
        char name[64];
        std::snprintf(name, sizeof name, "EKeySetting-202601%02d-000000.dt", day);
        ASSERT_TRUE(WriteWholeFile(elsewhere + "/" + name, "not a backup"));
    }
    std::filesystem::create_directory_symlink(elsewhere, dir / "data/Backup");
    auto doc = Make();
    ASSERT_TRUE(doc->LoadSettingsDocument());
    now += 60;
    SaveNumber(*doc, 1);
    for (int day = 1; day <= 25; ++day) {
        char name[64];
        std::snprintf(name, sizeof name, "EKeySetting-202601%02d-000000.dt", day);
        EXPECT_TRUE(FileExists(elsewhere + "/" + name)) << name;
    }
}

TEST_F(SettingsBackupsTest, RestoreBringsBackTheChosenCopyAndKeepsTheReplacedOne) {
    PutUserFile(R"({"VT1060": {"Saved": 0}})");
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
    EXPECT_EQ(doc->Document()["VT1060"]["Saved"].asInt(), 0);
    EXPECT_EQ(BackedUpNumbers(*doc), (std::vector<int>{2, 1, 0})) << "the replaced file is kept";
    EXPECT_EQ(Posted(), std::vector<std::string>{"UIConfigChanged"});

    // A corrupt copy fails like any import and leaves the document alone.
    const std::string corrupt = dir / "data/Backup/EKeySetting-20260101-000000.dt";
    ASSERT_TRUE(WriteWholeFile(corrupt, "{\"VT1060\": "));
    EXPECT_FALSE(doc->RestoreBackup(corrupt));
    EXPECT_EQ(NumberIn(UserFile()), 0);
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
