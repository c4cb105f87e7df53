#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DocumentTestSupport.h"
#include "settings/AppSettings.h"

namespace {

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The id of a process that has ended.
pid_t EndedPid() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

// The document in `folder` with fakes for the driver and the device; its log goes nowhere.
struct QuietDocument {
    explicit QuietDocument(const std::string& folder) : doc(Env(folder), driver, device) {}

    static SettingsDocumentEnv Env(const std::string& folder) {
        SettingsDocumentEnv env;
        env.dataFolder = folder;
        env.log = [](const std::string&) {};
        return env;
    }

    FakeDriver driver;
    FakeDevice device;
    ZSettingsDocument doc;
};

// Runs in a child process: a few finished saves, then a save that the system cuts off half
// way. A file size limit below the document's size makes the kernel end the process with
// SIGXFSZ in the middle of writing the new content, exactly like a crash or power loss
// during the save.
[[noreturn]] void SaveThenDieWhileSaving(const std::string& folder, rlim_t limit) {
    QuietDocument quiet(folder);
    ZSettingsDocument& doc = quiet.doc;
    if (!doc.LoadSettingsDocument()) {
        _exit(3);
    }
    PenRecord pen;
    doc.ReadPenRecord("VT7003", 17, &pen);
    for (std::int32_t i = 1; i <= 3; ++i) {
        pen.ctr0X = i;
        doc.WritePenRecord("VT7003", 17, pen);
    }
    const rlimit small{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) {
        _exit(4);
    }
    pen.ctr0X = 99;
    doc.WritePenRecord("VT7003", 17, pen);
    _exit(5);  // not reached: the save above must not fit
}

TEST(SettingsDocumentCrash, AProcessKilledDuringASaveLeavesThePreviousDocument) {
    const std::string initial = Compact(LargeDocument(6, 50));
    TempDir dir;
    const std::string folder = dir / "data";
    CreateFolders(folder);
    ASSERT_TRUE(WriteWholeFile(folder + "/EKeySetting.dt", initial));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SaveThenDieWhileSaving(folder, initial.size() / 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exit code " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGXFSZ);

    std::string text;
    ASSERT_TRUE(ReadWholeFile(folder + "/EKeySetting.dt", &text));
    const Json::Value doc = ParseOrNull(text);
    ASSERT_TRUE(doc.isObject()) << "the user file is cut short: " << text.size() << " bytes";
    EXPECT_EQ(doc.size(), 6u);
    EXPECT_EQ(doc["VT7003"]["Apps"][17]["Ctr0X"].asInt(), 3) << "the last finished save";
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"Backup", "EKeySetting.dt"}))
        << "the cut-off save left its temporary file behind";

    // The next start reads the same document.
    QuietDocument quiet(folder);
    ZSettingsDocument& reopened = quiet.doc;
    ASSERT_TRUE(reopened.LoadSettingsDocument());
    PenRecord pen;
    ASSERT_TRUE(reopened.ReadPenRecord("VT7003", 17, &pen));
    EXPECT_EQ(pen.ctr0X, 3);
}

// Where the file system has no unnamed files, a write cut off by a crash leaves its named
// temporary file; the next load or save removes those of ended processes, and only those.
TEST(SettingsDocumentCrash, TemporaryFilesOfEndedWritersGoAtTheNextLoadOrSave) {
    TempDir dir;
    const std::string folder = dir / "data";
    CreateFolders(folder);
    const std::string dead = std::to_string(EndedPid());
    const std::string alive = std::to_string(getppid());
    const std::string own = std::to_string(getpid());
    ASSERT_TRUE(WriteWholeFile(folder + "/EKeySetting.dt", R"({"VT7003": {}})"));
    ASSERT_TRUE(WriteWholeFile(folder + "/Setting.json", R"({"LangType": "English"})"));
    const std::vector<std::string> stale = {"EKeySetting.dt.tmp" + dead + "-0",
                                            "EKeySetting.dt.tmp" + dead + "-41",
                                            "Setting.json.tmp" + dead + "-2"};
    const std::vector<std::string> kept = {"EKeySetting.dt.tmp" + alive + "-0",
                                           "EKeySetting.dt.tmp" + own + "-7",
                                           "EKeySetting.dt.tmp" + dead,
                                           "EKeySetting.dt.tmpx-1",
                                           "EKeySetting.dt.bak",
                                           "Other.dt.tmp" + dead + "-0"};
    for (const std::string& name : stale) {
        ASSERT_TRUE(WriteWholeFile(folder + "/" + name, "half a document"));
    }
    for (const std::string& name : kept) {
        ASSERT_TRUE(WriteWholeFile(folder + "/" + name, "not ours to remove"));
    }

    QuietDocument quiet(folder);
    ASSERT_TRUE(quiet.doc.LoadSettingsDocument());
    AppSettings settings(folder + "/Setting.json");
    ASSERT_TRUE(settings.LoadSettings());

    std::vector<std::string> expected = kept;
    expected.push_back("EKeySetting.dt");
    expected.push_back("Setting.json");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(folder), expected);

    // A save sweeps as well.
    ASSERT_TRUE(WriteWholeFile(folder + "/" + stale[0], "half a document"));
    ASSERT_TRUE(quiet.doc.SaveSettingsDocument());
    expected.push_back("Backup");  // the save kept the previous file there
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(folder), expected);
}

}  // namespace
