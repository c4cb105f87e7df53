#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DocumentTestSupport.h"

namespace {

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

    // The next start reads the same document.
    QuietDocument quiet(folder);
    ZSettingsDocument& reopened = quiet.doc;
    ASSERT_TRUE(reopened.LoadSettingsDocument());
    PenRecord pen;
    ASSERT_TRUE(reopened.ReadPenRecord("VT7003", 17, &pen));
    EXPECT_EQ(pen.ctr0X, 3);
}

}  // namespace
