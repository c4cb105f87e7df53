// The program's command line, as a user or a script runs it: on the user's files when no copy
// runs, and handed to the running copy when one does.
#include "AppProcessFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "settings/JsonRead.h"

namespace {

// Runs the built TabletSettings as a separate process; each run gets a fresh path dir/cliN from
// m_runs, so no two runs in one test share it.
class CommandLineTest : public AppProcessTest {
protected:
    // Returns the run's exit code and what it printed on stdout and stderr. ++m_runs comes before
    // use, so the first call's path is cli1 and the second cli2.
    SpawnedPrograms::Output Cli(const std::vector<std::string>& args) {
        return programs.Run(bin + "/TabletSettings", args,
                            dir / ("cli" + std::to_string(++m_runs)));
    }

    // The result of ParseJsonText is not checked, so the tests judge a parse by the value's type,
    // as with isObject, or by the fields they read.
    static Json::Value Parse(const std::string& text) {
        Json::Value value;
        ParseJsonText(text, &value);
        return value;
    }

    std::string UserFile() const { return dir / "cfg/Veltra/data/EKeySetting.dt"; }

    // The same, with files limited to `bytes`: a write past it fails as on a full disk
    // (whoever runs the tests, root too), and the signal the kernel sends with it is ignored.
    SpawnedPrograms::Output CliWithFileLimit(std::size_t bytes,
                                             const std::vector<std::string>& args) {
        // ulimit -f counts 512-byte blocks, so 4096 bytes become a limit of 8. With sh -c the
        // first word after the script is $0 and the rest are $@, so exec replaces the shell with
        // TabletSettings and its own arguments. The file limit and the ignored XFSZ both carry
        // over.
        std::vector<std::string> shell = {
            "-c", "ulimit -f " + std::to_string(bytes / 512) + " && trap '' XFSZ && exec \"$0\" \"$@\"",
            bin + "/TabletSettings"};
        shell.insert(shell.end(), args.begin(), args.end());
        return programs.Run("/bin/sh", shell, dir / ("cli" + std::to_string(++m_runs)));
    }

    // The mouse speeds of the T860W section in the kept backups.
    std::vector<int> BackedUpSpeeds() {
        // The error_code overload turns a missing Backup folder into an empty list instead of an
        // exception. Entry order is unspecified, so callers search the list rather than index it.
        std::vector<int> speeds;
        std::error_code ec;
        for (const auto& entry :
             std::filesystem::directory_iterator(dir / "cfg/Veltra/data/Backup", ec)) {
            speeds.push_back(Parse(ReadText(entry.path()))["VELTRA_T860W"]["MouseSpeed"].asInt());
        }
        return speeds;
    }

    // The command line's error convention: exit code 1 and nothing on stdout. Stderr holds one
    // line that starts with "error: " (rfind at 0 matches only a prefix) and contains part.
    static void ExpectOneLineError(const SpawnedPrograms::Output& run, const std::string& part) {
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("error: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }

private:
    int m_runs = 0;
};

TEST_F(CommandLineTest, WithoutARunningCopyTheUsersFilesAreWorkedOnDirectly) {
    ASSERT_FALSE(bin.empty());
    const std::string exported = dir / "out.ek";
    SpawnedPrograms::Output run = Cli({"--export", exported});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Settings saved to " + exported + "\n");
    Json::Value doc = Parse(ReadText(exported));
    ASSERT_TRUE(doc.isObject());
    ASSERT_TRUE(doc.isMember("VELTRA_T860W")) << "the factory settings on a first run";

    // With --json the profile list is an object keyed by device type, each key holding an array.
    run = Cli({"--profiles", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json::Value profiles = Parse(run.out);
    ASSERT_TRUE(profiles.isObject()) << run.out;
    EXPECT_TRUE(profiles["VELTRA_T860W"].isArray());

    // An import replaces the user's file; a file that is no settings document changes nothing.
    doc["VELTRA_T860W"]["ImportedBy"] = "test";
    // Import a copy of the exported document with one extra marker field, so later checks can tell
    // whether the user's file was replaced.
    ASSERT_TRUE(WriteWholeFile(dir / "good.ek", doc.toStyledString()));
    run = Cli({"--import", dir / "good.ek"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Parse(ReadText(UserFile()))["VELTRA_T860W"]["ImportedBy"].asString(), "test");
    struct Bad {
        const char* file;
        const char* content;  // null: no such file
        const char* error;
    };
    // Each bad file must fail with exit 1 and a one-line error, and the ImportedBy marker from the
    // good import must survive every case. The cases are cut-off text, a list, an empty object, an
    // unknown section, a wrong field type and a missing path.
    for (const Bad& bad : {Bad{"bad.ek", "{\"VELTRA_T860W\": ", "not a settings document"},
                           Bad{"list.ek", "[1, 2]", "not a settings document"},
                           Bad{"empty.ek", "{}", "not a settings document"},
                           Bad{"foreign.ek", "{\"hello\": \"world\"}", "not a device section"},
                           Bad{"type.ek", "{\"VELTRA_T860W\": {\"MouseSpeed\": \"x\"}}",
                               "MouseSpeed is not a number"},
                           Bad{"missing.ek", nullptr, "no such file"}}) {
        SCOPED_TRACE(bad.file);
        // The missing.ek case writes nothing, so the import names a path that does not exist.
        if (bad.content != nullptr) {
            ASSERT_TRUE(WriteWholeFile(dir / bad.file, bad.content));
        }
        run = Cli({"--import", dir / bad.file});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.rfind("error: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(bad.error), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one line";
        EXPECT_EQ(Parse(ReadText(UserFile()))["VELTRA_T860W"]["ImportedBy"].asString(), "test");
    }

    run = Cli({"--reset"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(Parse(ReadText(UserFile()))["VELTRA_T860W"].isMember("ImportedBy"));

    // A target whose folder does not exist is a write error, reported in the one-line form.
    run = Cli({"--export", dir / "no-such-folder/out.ek"});
    ExpectOneLineError(run, "cannot write");

    // Export replaces an earlier export only: a link, a pipe or a folder of that name stays.
    ASSERT_TRUE(WriteWholeFile(dir / "mine.txt", "mine"));
    // A symlink to mine.txt, a FIFO and a folder, all named like export targets, and each must be
    // refused. The checks after the loop show none was replaced or written through, since mine.txt
    // still reads mine.
    ASSERT_EQ(::symlink((dir / "mine.txt").c_str(), (dir / "link.ek").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe.ek").c_str(), 0600), 0);
    std::filesystem::create_directories(dir / "folder.ek");
    for (const char* name : {"link.ek", "pipe.ek", "folder.ek"}) {
        SCOPED_TRACE(name);
        run = Cli({"--export", dir / name});
        ExpectOneLineError(run, "is not a regular file");
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ek"));
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe.ek"));
    EXPECT_EQ(ReadText(dir / "mine.txt"), "mine");

    // No driver runs: said so, not waited for.
    run = Cli({"--list-devices"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("no driver is running"), std::string::npos) << run.err;

    // Usage errors exit 2, unlike failed work at 1: an unknown option, --export with no path, and
    // --json on its own.
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--nonsense"}, {"--export"}, {"--json"}}) {
        run = Cli(bad);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("Usage: TabletSettings"), std::string::npos) << run.err;
    }
    run = Cli({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("--list-devices"), std::string::npos);
    run = Cli({"--version"});
    EXPECT_EQ(run.out, "1.0.0.1\n");
}

// A disk that refuses the data: every write path says so with one line and exit 1, and the
// user's file stays as it was.
TEST_F(CommandLineTest, AWriteThatFailsIsReportedAndTheSettingsStay) {
    ASSERT_FALSE(bin.empty());
    const std::string small = dir / "small.ek";
    ASSERT_TRUE(WriteWholeFile(small, R"({"VELTRA_T860W": {"MouseSpeed": 13}})"));
    SpawnedPrograms::Output run = Cli({"--import", small});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string before = ReadText(UserFile());
    ASSERT_LT(before.size(), 1024u);
    run = Cli({"--reset"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    run = Cli({"--export", dir / "large.ek"});  // the factory settings, some 30 KB
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Over 8192 bytes, at least twice the 4096-byte limit used below, while the small file is
    // under 1024.
    ASSERT_GT(ReadText(dir / "large.ek").size(), 8192u);
    run = Cli({"--import", small});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // The small file can still be kept as a backup; the large one cannot be written.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--import", dir / "large.ek"}, {"--reset"}}) {
        SCOPED_TRACE(args[0]);
        // The 4096-byte limit falls between the two sizes. Importing large.ek or resetting to the
        // factory settings must fail, name the user's file and leave its bytes equal to before.
        run = CliWithFileLimit(4096, args);
        ExpectOneLineError(run, "cannot write " + UserFile());
        EXPECT_EQ(ReadText(UserFile()), before);
    }
}

TEST_F(CommandLineTest, WithoutARunningCopyTheDriverIsAskedAndLeftAsItWas) {
    ASSERT_FALSE(bin.empty());
    programs.Start(bin + "/TabletDriver");
    SpawnedPrograms::Output run;
    // The driver needs time to start, so the command is retried until it succeeds, and the last
    // stderr is shown if it never does.
    ASSERT_TRUE(WaitUntil([&] {
        run = Cli({"--list-devices"});
        return run.exitCode == 0;
    })) << run.err;
    EXPECT_NE(run.out.find("  VT-T860W-0001  VELTRA_T860W  "), std::string::npos) << run.out;
    EXPECT_TRUE(record.Has(2) && record.Has(3));
    EXPECT_TRUE(record.Has(21)) << "the command line says goodbye to the driver";
}

TEST_F(CommandLineTest, ARunningCopyCarriesTheRequestOutSoItsWindowFollows) {
    ASSERT_FALSE(bin.empty());
    // Start a copy of the program itself and wait until it is up, so each Cli below is handed to
    // it instead of working on the files.
    const pid_t app = programs.Start(bin + "/TabletSettings");
    ASSERT_TRUE(WaitUntil([&] { return record.Has(8) && Marks("tray") == 1; })) << record.Text();

    SpawnedPrograms::Output run = Cli({"--list-devices", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json::Value devices = Parse(run.out);
    ASSERT_EQ(devices.size(), 1u) << run.out;
    EXPECT_EQ(devices[0]["UUID"].asString(), "VT-T860W-0001");
    EXPECT_TRUE(devices[0]["Current"].asBool()) << "only the running copy knows the current one";

    run = Cli({"--profiles", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Parse(run.out).getMemberNames(), std::vector<std::string>{"VELTRA_T860W"})
        << "the current device's type only";

    run = Cli({"--export", dir / "out.ek"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Parse(ReadText(dir / "out.ek")).isObject());

    ASSERT_TRUE(WriteWholeFile(dir / "bad.ek", "not json"));
    run = Cli({"--import", dir / "bad.ek"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("not a settings document"), std::string::npos) << run.err;
    // Counted before the foreign import. Through the running copy, a file with no device section
    // is reported as not a settings document and must leave this count unchanged.
    const int reloads = record.Count(4);
    ASSERT_TRUE(WriteWholeFile(dir / "foreign.ek", R"({"hello": "world"})"));
    run = Cli({"--import", dir / "foreign.ek"});
    ExpectOneLineError(run, "not a settings document");
    EXPECT_EQ(record.Count(4), reloads) << "the driver is not asked to reload";

    // A speed saved and replaced at once: the reset keeps the saved state as a backup,
    // whatever the spacing of the automatic backups.
    ASSERT_TRUE(WriteWholeFile(dir / "speed.ek", R"({"VELTRA_T860W": {"MouseSpeed": 13}})"));
    run = Cli({"--import", dir / "speed.ek"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    run = Cli({"--reset"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<int> speeds = BackedUpSpeeds();
    EXPECT_NE(std::find(speeds.begin(), speeds.end(), 13), speeds.end())
        << "a backup holds the speed 13";

    run = Cli({"--show"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(WaitUntil([&] { return Marks("visible") == 1; }));

    ::kill(app, SIGTERM);
    EXPECT_EQ(programs.WaitExit(app, std::chrono::seconds(20)), 0);
}

}  // namespace
