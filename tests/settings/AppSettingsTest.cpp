#include <gtest/gtest.h>

#include <filesystem>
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
#include "support/TempDir.h"

namespace {

struct Recorder : ICmdMsgHandler {
    std::vector<std::string> names;
    void OnCmdMsg(const std::string& name, const Json::Value&) override { names.push_back(name); }
};

class AppSettingsTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir / "Veltra/data/Setting.json";

    void WriteSettings(const std::string& bytes) {
        ASSERT_TRUE(CreateFolders(dir / "Veltra/data"));
        ASSERT_TRUE(WriteWholeFile(path, bytes));
    }

    Json::Value FileContent() const {
        Json::Value value;
        EXPECT_TRUE(ReadJsonFile(path, &value));
        return value;
    }
};

TEST_F(AppSettingsTest, MissingOrBrokenFileGivesTheDefaults) {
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

}  // namespace
