// The program's command line, as a user or a script runs it: on the user's files when no copy
// runs, and handed to the running copy when one does.
#include "AppProcessFixture.h"

#include "settings/JsonRead.h"

namespace {

class CommandLineTest : public AppProcessTest {
protected:
    SpawnedPrograms::Output Cli(const std::vector<std::string>& args) {
        return programs.Run(bin + "/TabletSettings", args,
                            dir / ("cli" + std::to_string(++m_runs)));
    }

    static Json::Value Parse(const std::string& text) {
        Json::Value value;
        ParseJsonText(text, &value);
        return value;
    }

    std::string UserFile() const { return dir / "cfg/Veltra/data/EKeySetting.dt"; }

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

    run = Cli({"--profiles", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json::Value profiles = Parse(run.out);
    ASSERT_TRUE(profiles.isObject()) << run.out;
    EXPECT_TRUE(profiles["VELTRA_T860W"].isArray());

    // An import replaces the user's file; a file that is no settings document changes nothing.
    doc["VELTRA_T860W"]["ImportedBy"] = "test";
    ASSERT_TRUE(WriteWholeFile(dir / "good.ek", doc.toStyledString()));
    run = Cli({"--import", dir / "good.ek"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Parse(ReadText(UserFile()))["VELTRA_T860W"]["ImportedBy"].asString(), "test");
    struct Bad {
        const char* file;
        const char* content;  // null: no such file
        const char* error;
    };
    for (const Bad& bad : {Bad{"bad.ek", "{\"VELTRA_T860W\": ", "not a settings document"},
                           Bad{"list.ek", "[1, 2]", "not a settings document"},
                           Bad{"missing.ek", nullptr, "no such file"}}) {
        SCOPED_TRACE(bad.file);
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

    run = Cli({"--export", dir / "no-such-folder/out.ek"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;

    // No driver runs: said so, not waited for.
    run = Cli({"--list-devices"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("no driver is running"), std::string::npos) << run.err;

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

TEST_F(CommandLineTest, WithoutARunningCopyTheDriverIsAskedAndLeftAsItWas) {
    ASSERT_FALSE(bin.empty());
    programs.Start(bin + "/TabletDriver");
    SpawnedPrograms::Output run;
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

    run = Cli({"--show"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(WaitUntil([&] { return Marks("visible") == 1; }));

    ::kill(app, SIGTERM);
    EXPECT_EQ(programs.WaitExit(app, std::chrono::seconds(20)), 0);
}

}  // namespace
