/*
 * Exercises AppSettings over a JSON settings file in a temporary folder. It covers defaults on
 * load, and setters that save the whole document while keeping unknown members. It also covers the
 * language held for the run, skin palettes with their repaint callbacks, and what happens when a
 * save fails. ManualMainLoop runs posted work only when RunPending is called, so tests can tell
 * what happens at once from what is posted through CmdMsgHub. FileContent rereads the file, so
 * assertions compare against disk rather than against the object's memory.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/CmdMsgHub.h"
#include "app/ICmdMsgHandler.h"
#include "app/SysUtils.h"
#include "platform/ManualMainLoop.h"
#include "settings/AppSettings.h"
#include "settings/JsonFile.h"
#include "settings/ZSettingsDocument.h"
#include "support/TempDir.h"

namespace {

// Records message names and payloads as two parallel vectors, in arrival order.
struct Recorder : ICmdMsgHandler {
    std::vector<std::string> names;
    std::vector<Json::Value> payloads;
    void OnCmdMsg(const std::string& name, const Json::Value& payload) override {
        names.push_back(name);
        payloads.push_back(payload);
    }
};

class AppSettingsTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir / "Veltra/data/Setting.json";

    // Creates the data folders first, so a test can put exact bytes in place before any
    // AppSettings exists.
    void WriteSettings(const std::string& bytes) {
        ASSERT_TRUE(CreateFolders(dir / "Veltra/data"));
        ASSERT_TRUE(WriteWholeFile(path, bytes));
    }

    // EXPECT_ is used because gtest's ASSERT_ works only in void functions. A failed read leaves a
    // null value behind.
    Json::Value FileContent() const {
        Json::Value value;
        EXPECT_TRUE(ReadJsonFile(path, &value));
        return value;
    }
};

// Each case gets its own temporary folder, so no file from an earlier case is seen. No file, an
// empty file, a truncated object, an array and a bare string all leave every getter at its
// default. That means no hot key, advice and feedback on, an empty language, and skin 0 with a
// first colour of 0.
TEST_F(AppSettingsTest, MissingOrBrokenFileGivesTheDefaults) {
    // The cast makes the braced list a list of const char*, so nullptr can mark the case where no
    // file is written.
    for (const char* content :
         {static_cast<const char*>(nullptr), "", "{\"Skin\": 2", "[1, 2]", "\"text\""}) {
        TempDir local;
        AppSettings settings(local / "Setting.json");
        if (content != nullptr) {
            ASSERT_TRUE(WriteWholeFile(local / "Setting.json", content));
        }
        settings.LoadSettings();
        const std::string what = content == nullptr ? "no file" : content;
        bool shift = false, ctrl = false, alt = false, win = false;
        int key = 0;
        EXPECT_FALSE(settings.GetHotKey(&shift, &ctrl, &alt, &win, &key)) << what;
        EXPECT_TRUE(settings.GetRecvAdviseMsg()) << what;
        EXPECT_TRUE(settings.GetEnableFeedback()) << what;
        EXPECT_EQ(settings.GetLanguage(), "") << what;
        EXPECT_EQ(settings.GetSkinIndex(), 0) << what;
        EXPECT_EQ(settings.GetSkin()[0].color, 0x00000000u) << what;
    }
}

// GetHotKey fails while HotKey has no Key member. Once Key is present, missing modifiers read as
// false.
TEST_F(AppSettingsTest, HotKeyNeedsAKey) {
    WriteSettings(R"({"HotKey": {"Shift": true, "Ctrl": true, "Alt": false, "Win": false}})");
    AppSettings settings(path);
    ASSERT_TRUE(settings.LoadSettings());
    bool shift = false, ctrl = false, alt = false, win = false;
    int key = 0;
    EXPECT_FALSE(settings.GetHotKey(&shift, &ctrl, &alt, &win, &key));

    WriteSettings(R"({"HotKey": {"Alt": true, "Key": 72}})");
    ASSERT_TRUE(settings.LoadSettings());
    ASSERT_TRUE(settings.GetHotKey(&shift, &ctrl, &alt, &win, &key));
    EXPECT_EQ(std::make_tuple(shift, ctrl, alt, win, key),
              std::make_tuple(false, false, true, false, 72));
}

// SetHotKey writes all four modifiers as booleans and Key as an integer (0x41 reads back as 65)
// into the existing HotKey object. The unknown member "Other" and every other top-level member
// survive the save.
TEST_F(AppSettingsTest, SetHotKeyWritesAllFiveMembersAndKeepsTheRest) {
    WriteSettings(
        R"({"Language": "German", "Skin": 2, "Extra": {"kept": [1, 2]}, "HotKey": {"Key": 1, "Other": 3}})");
    AppSettings settings(path);
    ASSERT_TRUE(settings.LoadSettings());
    settings.SetHotKey(true, true, false, false, 0x41);

    const Json::Value file = FileContent();
    Json::Value hotKey;
    hotKey["Shift"] = true;
    hotKey["Ctrl"] = true;
    hotKey["Alt"] = false;
    hotKey["Win"] = false;
    hotKey["Key"] = 65;
    hotKey["Other"] = 3;
    EXPECT_EQ(file["HotKey"], hotKey);
    EXPECT_TRUE(file["HotKey"]["Shift"].isBool());
    EXPECT_EQ(file["Language"].asString(), "German");
    EXPECT_EQ(file["Skin"].asInt(), 2);
    EXPECT_EQ(file["Extra"]["kept"][1].asInt(), 2);
}

// LoadSettings fails without a file, but the first setter creates the missing folders and the
// file. The file uses the styled layout: three-space indent, " : " between key and value, and a
// final newline.
TEST_F(AppSettingsTest, FirstSetterCreatesFolderAndFileInStyledLayout) {
    AppSettings settings(path);
    EXPECT_FALSE(settings.LoadSettings());
    settings.SetRecvAdviseMsg(false);

    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, &bytes)) << "the data folder did not exist before";
    EXPECT_EQ(bytes, "{\n   \"RecvAdviseMsg\" : false\n}\n");
    EXPECT_FALSE(settings.GetRecvAdviseMsg());
    EXPECT_TRUE(settings.GetEnableFeedback());
}

// A long run of leading whitespace still parses. After the save, the data folder holds only
// Setting.json, so no temporary file is left behind.
TEST_F(AppSettingsTest, SaveReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    WriteSettings(std::string(4096, ' ') + "{}");
    AppSettings settings(path);
    ASSERT_TRUE(settings.LoadSettings());
    settings.SetEnableFeedback(false);
    EXPECT_EQ(FileContent()["EnableFeedback"], Json::Value(false));

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "Veltra/data")) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"Setting.json"});
}

TEST_F(AppSettingsTest, ByteOrderMarkIsAccepted) {
    WriteSettings("\xEF\xBB\xBF{\"RecvAdviseMsg\": false, \"Language\": \"Japan\"}");
    AppSettings settings(path);
    ASSERT_TRUE(settings.LoadSettings());
    EXPECT_FALSE(settings.GetRecvAdviseMsg());
    EXPECT_EQ(settings.GetLanguage(), "Japan");
}

// The companion callback runs once per setter, after the value is on disk. It rereads the file
// inside the callback to prove that order.
TEST_F(AppSettingsTest, CompanionSwitchesAreSavedBeforeTheLinkIsTold) {
    AppSettings settings(path);
    std::vector<std::pair<std::string, bool>> told;
    settings.SetCompanionNotify([&](const std::string& key, bool on) {
        Json::Value onDisk;
        ReadJsonFile(path, &onDisk);
        EXPECT_EQ(onDisk[key], Json::Value(on)) << "the link reads the saved value";
        told.emplace_back(key, on);
    });
    settings.SetRecvAdviseMsg(false);
    settings.SetEnableFeedback(true);
    EXPECT_EQ(told, (std::vector<std::pair<std::string, bool>>{{"RecvAdviseMsg", false},
                                                               {"EnableFeedback", true}}));
}

// GetLanguage keeps the first non-empty value it reads; an empty read is not kept, so the first
// SetLanguage becomes visible. Later SetLanguage calls still reach the file, but the held value
// changes only for an AppSettings that loads afresh.
TEST_F(AppSettingsTest, FirstNonEmptyLanguageReadStaysForTheRun) {
    AppSettings settings(path);
    EXPECT_EQ(settings.GetLanguage(), "");
    settings.SetLanguage("French");  // nothing cached yet: read again
    EXPECT_EQ(settings.GetLanguage(), "French");
    settings.SetLanguage("Korean");
    EXPECT_EQ(settings.GetLanguage(), "French") << "a new choice applies at the next start";
    EXPECT_EQ(FileContent()["Language"].asString(), "Korean");

    AppSettings nextRun(path);
    nextRun.LoadSettings();
    EXPECT_EQ(nextRun.GetLanguage(), "Korean");
}

// No stored choice leaves the key pages to decide by the room they have; a stored one is kept
// across runs beside the other members, and only a boolean counts as a choice.
TEST_F(AppSettingsTest, ShowAllFunctionsIsAStoredChoiceOrNone) {
    // Only a JSON boolean counts as a choice. The number 1, the string "yes" and null all read as
    // nullopt, the same as a missing member.
    const std::pair<const char*, std::optional<bool>> cases[] = {
        {"{}", std::nullopt},
        {"{\"ShowAllFunctions\": true}", true},
        {"{\"ShowAllFunctions\": false}", false},
        {"{\"ShowAllFunctions\": 1}", std::nullopt},
        {"{\"ShowAllFunctions\": \"yes\"}", std::nullopt},
        {"{\"ShowAllFunctions\": null}", std::nullopt},
    };
    for (const auto& [content, choice] : cases) {
        WriteSettings(content);
        AppSettings settings(path);
        settings.LoadSettings();
        EXPECT_EQ(settings.GetShowAllFunctions(), choice) << content;
    }

    // Setting the choice updates both memory and disk and leaves Skin and Language as they were.
    WriteSettings("{\"Skin\": 2, \"Language\": \"German\"}");
    AppSettings settings(path);
    settings.LoadSettings();
    settings.SetShowAllFunctions(false);
    EXPECT_EQ(settings.GetShowAllFunctions(), std::optional<bool>(false));
    AppSettings nextRun(path);
    nextRun.LoadSettings();
    EXPECT_EQ(nextRun.GetShowAllFunctions(), std::optional<bool>(false));
    EXPECT_EQ(FileContent()["Skin"].asInt(), 2);
    EXPECT_EQ(FileContent()["Language"].asString(), "German");
}

// Skin 1 and 2 select palettes whose first colour differs. 0, out-of-range, negative, quoted and
// fractional values all give palette 0. In every case slot 0 carries the background image and slot
// 1 has none.
TEST_F(AppSettingsTest, SkinValuesSelectPalettes) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"0", 0x00000000},  {"1", 0xFF002F39},     {"2", 0xFFFFFFFF},   {"7", 0x00000000},
        {"-1", 0x00000000}, {"\"1\"", 0x00000000}, {"1.5", 0x00000000},
    };
    for (const auto& [skin, color] : cases) {
        WriteSettings(std::string("{\"Skin\": ") + skin + "}");
        AppSettings settings(path);
        settings.LoadSettings();
        EXPECT_EQ(settings.GetSkin()[0].color, color) << "Skin " << skin;
        EXPECT_EQ(settings.GetSkin()[0].image, "UI/bk_EKeySetting.png");
        EXPECT_EQ(settings.GetSkin()[1].image, "") << "only slot 0 is filled";
    }
}

// SetSkin calls the clients at once, slot by slot, using the image callback when one is set and
// otherwise the colour callback, never both. Client 0 gets its two slots and client 1 its single
// slot, which is colour 0 in palette 1. Client 40 is not called. The skin is saved, but
// MsgType_SkinChanged reaches the recorder only once the loop runs pending work.
TEST_F(AppSettingsTest, SetSkinRepaintsClientsThenPostsTheChange) {
    CmdMsgHub::ScopedInstance hub;
    platform::ManualMainLoop loop;
    hub.Hub().SetHubWindow(&loop);
    Recorder recorder;

    AppSettings settings(path);
    std::vector<std::string> painted;
    settings.RegisterSkinClient(
        0, {SkinCallback{[&](const std::string& image) { painted.push_back("image " + image); },
                         [&](std::uint32_t) { painted.push_back("colour must not be used"); }},
            SkinCallback{
                {}, [&](std::uint32_t c) { painted.push_back("colour " + std::to_string(c)); }}});
    settings.RegisterSkinClient(
        1, {SkinCallback{
               {}, [&](std::uint32_t c) { painted.push_back("slot1 " + std::to_string(c)); }}});
    settings.RegisterSkinClient(
        40, {SkinCallback{{}, [&](std::uint32_t) { painted.push_back("outside"); }}});

    settings.SetSkin(1);
    EXPECT_EQ(painted,
              (std::vector<std::string>{"image UI/bk_EKeySetting.png",
                                        "colour " + std::to_string(0xFF002F39u), "slot1 0"}));
    EXPECT_EQ(FileContent()["Skin"].asInt(), 1);
    loop.RunPending();
    EXPECT_EQ(recorder.names, std::vector<std::string>{"MsgType_SkinChanged"});
}

TEST_F(AppSettingsTest, AFailedSaveKeepsWhatTheFileHoldsAndSaysWhy) {
    // A full disk under every setter: nothing of the change stays, in memory or on disk, and
    // the window is told why once.
    const std::string onDisk =
        R"({"HotKey": {"Shift": false, "Ctrl": true, "Alt": true, "Win": false, "Key": 74},)"
        R"( "RecvAdviseMsg": true, "EnableFeedback": true, "Language": "German",)"
        R"( "ShowAllFunctions": true, "Skin": 0})";
    const std::pair<const char*, std::function<bool(AppSettings&)>> setters[] = {
        {"hot key", [](AppSettings& s) { return s.SetHotKey(true, false, false, true, 0x70); }},
        {"advice", [](AppSettings& s) { return s.SetRecvAdviseMsg(false); }},
        {"feedback", [](AppSettings& s) { return s.SetEnableFeedback(false); }},
        {"language", [](AppSettings& s) { return s.SetLanguage("Korean"); }},
        {"show all", [](AppSettings& s) { return s.SetShowAllFunctions(false); }},
        {"skin", [](AppSettings& s) { return s.SetSkin(1); }},
    };
    for (const auto& [what, set] : setters) {
        WriteSettings(onDisk);
        CmdMsgHub::ScopedInstance hub;
        platform::ManualMainLoop loop;
        hub.Hub().SetHubWindow(&loop);
        Recorder recorder;
        AppSettings settings(path);
        ASSERT_TRUE(settings.LoadSettings());
        int writes = 0;
        // The injected writer counts its calls and fails with ENOSPC without touching the file.
        // One call per setter shows that the save is not retried.
        settings.SetWriteFile([&writes](const std::string&, const std::string&) {
            ++writes;
            errno = ENOSPC;
            return false;
        });
        bool notified = false;
        settings.SetCompanionNotify([&notified](const std::string&, bool) { notified = true; });
        bool painted = false;
        settings.RegisterSkinClient(
            0, {SkinCallback{[&painted](const std::string&) { painted = true; },
                             [&painted](std::uint32_t) { painted = true; }}});

        EXPECT_FALSE(set(settings)) << what;
        EXPECT_EQ(writes, 1) << what;
        // After the failure, the in-memory document equals the file again, so the attempted change
        // is rolled back.
        EXPECT_EQ(settings.Document(), FileContent()) << what;
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(path, &bytes));
        EXPECT_EQ(bytes, onDisk) << what;
        EXPECT_EQ(settings.StoredLanguage(), "German") << what;
        EXPECT_FALSE(notified) << what << ": the companion link is not restarted";
        EXPECT_FALSE(painted) << what << ": the skin is not applied";
        loop.RunPending();
        // Exactly one message is posted, and its payload names the file path and carries the
        // system's text for ENOSPC.
        ASSERT_EQ(recorder.names,
                  std::vector<std::string>{ZSettingsDocument::kSaveFailedMessage})
            << what;
        const std::string reason = recorder.payloads[0].asString();
        EXPECT_NE(reason.find(path), std::string::npos) << reason;
        EXPECT_NE(reason.find(std::strerror(ENOSPC)), std::string::npos) << reason;
    }
}

// Built without a path, the setters still succeed, and their values hold in memory for the run.
TEST_F(AppSettingsTest, WithoutAFileAChoiceHoldsForTheRun) {
    AppSettings settings;
    EXPECT_TRUE(settings.SetLanguage("Korean"));
    EXPECT_TRUE(settings.SetShowAllFunctions(false));
    EXPECT_EQ(settings.StoredLanguage(), "Korean");
    EXPECT_EQ(settings.GetShowAllFunctions(), std::optional<bool>(false));
}

}  // namespace
