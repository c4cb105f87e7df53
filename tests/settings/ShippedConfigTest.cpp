// The configuration files that ship with the program, read the way the program reads them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "app/SysUtils.h"
#include "i18n/LanguageNames.h"
#include "settings/AppConfig.h"
#include "settings/JsonFile.h"

namespace {

// The data folder of the source tree, where the shipped cfg files lie unpacked.
const std::string kData = std::string(TABLET_SOURCE_DIR) + "/data";

// cfgArchive serves each named cfg file straight from data/cfg. currentLanguage reads the caller's
// string at each call, so changing that string switches the language for later getters; the string
// must outlive the config.
AppConfigSources ShippedSources(std::string* language) {
    AppConfigSources sources;
    sources.cfgArchive = [](const std::string& name, std::vector<std::uint8_t>* bytes) {
        return ReadWholeFile(kData + "/cfg/" + name, bytes);
    };
    sources.currentLanguage = [language] { return *language; };
    return sources;
}

// Compares the loaded brand values with the shipped ones; the project name and window title need
// only be non-empty.
TEST(ShippedConfigTest, BrandConfiguration) {
    std::string language;
    AppConfig config(ShippedSources(&language));
    ASSERT_TRUE(config.LoadAppConfig());
    EXPECT_EQ(config.GetBrandName(), "Veltra");
    EXPECT_EQ(config.GetWndMark(), "VeltraWndMark");
    EXPECT_FALSE(config.GetProjectName().empty());
    EXPECT_FALSE(config.GetWndTitle().empty());
    EXPECT_EQ(config.GetWndMarkValue(), 20200821);
    EXPECT_EQ(config.GetDisableAdPicLoop(), 1);

    // Exactly two customer codes, each made of capital letters and digits only.
    const Json::Value& codes = config.GetCustomerCode();
    ASSERT_TRUE(codes.isArray());
    ASSERT_EQ(codes.size(), 2u);
    for (const Json::Value& code : codes) {
        EXPECT_TRUE(std::regex_match(code.asString(), std::regex("[A-Z0-9]+"))) << code.asString();
    }

    // No real hosts: every address is empty or on this machine.
    const std::regex loopback(R"(^https?://(127\.0\.0\.1|localhost)(:\d+)?(/.*)?$)");
    // AppCfg.json is also read directly, to check its raw members; a missing member reads as a
    // null value, whose asString is empty, so it passes.
    Json::Value document;
    ASSERT_TRUE(ReadJsonFile(kData + "/cfg/AppCfg.json", &document));
    for (const char* member : {"MallUrl", "MallUrl_CN", "UpdateDescUrl", "ServerUrl", "AdUrl",
                               "LicenceUrl", "ProblemFeedbackUrl", "DeclareUrl"}) {
        const std::string url = document[member].asString();
        EXPECT_TRUE(url.empty() || std::regex_match(url, loopback)) << member << ": " << url;
    }

    // Sets each language in turn before calling the getters, so each call looks up that language's
    // text; Trim makes a text of only spaces count as empty.
    for (const LanguageRow& row : LanguageList()) {
        language = row.name;
        EXPECT_FALSE(Trim(config.GetCompanyName()).empty()) << "CompanyName in " << row.name;
        EXPECT_FALSE(Trim(config.GetDeclaration()).empty()) << "Declaration in " << row.name;
    }
    // Every language has a non-empty CompanyName, so an equal member count leaves no room for a
    // member under any other name.
    EXPECT_EQ(document["CompanyName"].size(), LanguageList().size())
        << "no member outside the language names";
}

// Each colour is compared as the full 32-bit value GetColor returns for its member name.
TEST(ShippedConfigTest, ColoursHaveTheirShippedValues) {
    std::string language;
    AppConfig config(ShippedSources(&language));
    ASSERT_TRUE(config.LoadColors());
    const std::pair<const char*, std::uint32_t> colours[] = {
        {"Color_OptionUI_Text", 0xffdedede},
        {"Color_Radio_Text", 0xffdedede},
        {"Color_Radio_Hot_Text", 0xffffffff},
        {"Color_Btn_Text", 0xffefefef},
        {"Color_BottomBar_Lab_Text", 0xff000000},
        {"Color_LabShortcutKey_Text", 0xffdedede},
        {"Color_EKeyValueLabBK", 0xfff75d1f},
        {"Color_Lab_NoDevice_Text", 0xffff5400},
        {"AppComb_SelectedItemTextColor", 0xffb3b3b3},
        {"AppComb_ItemBkColor", 0xff2b2b2b},
        {"AppComb_SelectedItemBkColor", 0xff2b2b2b},
        {"AppComb_HotItemBkColor", 0xff2b2b2b},
        {"AppComb_HotItemTextColor", 0xff00bfd8},
        {"AppComb_BorderColor", 0xff444444},
        {"AppComb_BtnTextColor", 0xff5c5c5c},
        {"AppComb_BtnHotTextColor", 0xfff75d1f},
        {"DevList_BkColor", 0xff2b2b2b},
        {"DevList_Item_SelectedTextColor", 0xffffffff},
        {"DevList_Item_HotBkColor", 0x55000000},
        {"PressureControlUI_BkColor", 0xffededed},
        {"PressureTestUI_BkColor", 0xffededed},
        {"RotateComb_BorderColor", 0xff444444},
        {"RotateComb_SelectedItemTextColor", 0xffffffff},
        {"RotateComb_ItemBkColor", 0xff2b2b2b},
        {"RotateComb_HotItemBkColor", 0xff000000},
        {"RotateComb_HotItemTextColor", 0xffffffff},
        {"RotateComb_ItemTextColor", 0xffffffff},
        {"LanguageComb_ItemBkColor", 0xff2b2b2b},
        {"Color_MapRect", 0xfff75d1f},
    };
    for (const auto& [member, colour] : colours) {
        EXPECT_EQ(config.GetColor(member), colour) << member;
    }
}

// An icon file needs at least a 6-byte header and one 16-byte directory entry, 22 bytes in all.
// Its first four bytes are the reserved zero and type 1, and bytes 4 and 5 hold the little-endian
// image count, which must be above zero.
TEST(ShippedConfigTest, IconsAreIconFiles) {
    for (const char* name : {"UnkownApp.ico", "offline.ico"}) {
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(kData + "/cfg/" + name, &bytes)) << name;
        ASSERT_GT(bytes.size(), 22u) << name;
        EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\1\0", 4)) << name << " has no icon header";
        EXPECT_GT(
            static_cast<unsigned char>(bytes[4]) | (static_cast<unsigned char>(bytes[5]) << 8), 0)
            << name;
    }
}

// SpecialApp.js is read from the built program folder named by TABLET_PROGRAM_DIR; each entry must
// already equal its NormaliseAppName form, since names are compared in that form.
TEST(ShippedConfigTest, SpecialAppListLiesBesideTheProgram) {
    const char* programDir = std::getenv("TABLET_PROGRAM_DIR");
    ASSERT_NE(programDir, nullptr);
    Json::Value list;
    ASSERT_TRUE(ReadJsonFile(std::string(programDir) + "/SpecialApp.js", &list));
    ASSERT_TRUE(list.isArray());
    ASSERT_FALSE(list.empty());
    for (const Json::Value& entry : list) {
        ASSERT_TRUE(entry.isString());
        EXPECT_EQ(NormaliseAppName(entry.asString()), entry.asString())
            << "list names as they are compared";
    }

    // A config built from the program folder alone must report both GIMP and explorer.exe as
    // special.
    AppConfigSources sources;
    sources.programFolder = programDir;
    AppConfig config(sources);
    EXPECT_TRUE(config.IsSpecialApp("GIMP"));
    EXPECT_TRUE(config.IsSpecialApp("explorer.exe"));
}

}  // namespace
