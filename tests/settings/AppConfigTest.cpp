/*
 * Checks AppConfig against configuration that the fixture supplies. An in-memory map answers the
 * archive lookup, two temporary folders act as program and temp folders, and a mutable string
 * answers the current-language query. Each test fills the map or writes files beside the program,
 * then builds an AppConfig from Sources() and reads its getters. The expected values show how
 * member types, language lookups, colour parsing, special-app matching and icon extraction behave.
 * The last test covers RegionCodeOf, which needs no fixture.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/SysUtils.h"
#include "platform/PrivateFolder.h"
#include "settings/AppConfig.h"
#include "support/TempDir.h"

namespace {

// Every AppConfig in these tests is built from Sources(), so all of them see the same fixture
// state.
class AppConfigTest : public ::testing::Test {
protected:
    TempDir program;
    TempDir temp;
    // Named entries served through the archive callback; a name that is not in the map makes the
    // callback return false.
    std::map<std::string, std::string> archive;
    // Read anew on each call of the currentLanguage callback, so a test can change it between
    // getter calls on one AppConfig.
    std::string language = "English";

    // The callbacks capture this, not copies of archive and language, so later changes to either
    // are seen. The fixture therefore has to outlive any AppConfig built from these sources.
    AppConfigSources Sources() {
        AppConfigSources sources;
        sources.cfgArchive = [this](const std::string& name, std::vector<std::uint8_t>* bytes) {
            const auto found = archive.find(name);
            if (found == archive.end()) {
                return false;
            }
            // On a hit the stored text is copied byte for byte into the caller's vector.
            bytes->assign(found->second.begin(), found->second.end());
            return true;
        };
        sources.programFolder = program.Path();
        sources.tempFolder = temp.Path();
        sources.currentLanguage = [this] { return language; };
        return sources;
    }
};

// With an empty archive, LoadAppConfig fails and every getter falls back. The brand has a built-in
// default, the window mark is that brand plus "WndMark", strings are empty, numbers are 0 and the
// customer code is a null JSON value. Colours fail to load too, and then any colour name reads as
// 0.
TEST_F(AppConfigTest, WithoutConfigurationEverythingIsEmptyAndTheBrandIsVeltra) {
    AppConfig config(Sources());
    EXPECT_FALSE(config.LoadAppConfig());
    EXPECT_EQ(config.GetBrandName(), "VELTRA");
    EXPECT_EQ(config.GetWndMark(), "VELTRAWndMark");
    EXPECT_EQ(config.GetProjectName(), "");
    EXPECT_EQ(config.GetWndMarkValue(), 0);
    EXPECT_TRUE(config.GetCustomerCode().isNull());
    EXPECT_EQ(config.GetCompanyName(), "");
    EXPECT_EQ(config.GetMallUrl(), "");
    EXPECT_FALSE(config.LoadColors());
    EXPECT_EQ(config.GetColor("Color_MapRect"), 0u);
}

// A member is taken only when its JSON type fits. BrandName is trimmed, so the mark becomes "Acme"
// plus "WndMark". A number where a string belongs gives "", a quoted "1" where an integer belongs
// gives 0, and an object in AdUrl gives "". CustomerCode comes back as the JSON array itself.
TEST_F(AppConfigTest, MembersAreReadAsTheirTypesAllow) {
    archive["AppCfg.json"] = R"({"BrandName": "  Acme ", "ProjectName": "AcmeTab", "WndTitle": 12,
        "WndMarkValue": 20200821, "CustomerCode": ["AC001", "AC002"], "ServerUrl": "http://127.0.0.1/",
        "DisableAdPicLoop": "1", "AdUrl": {"x": 1}})";
    AppConfig config(Sources());
    ASSERT_TRUE(config.LoadAppConfig());
    EXPECT_EQ(config.GetBrandName(), "Acme");
    EXPECT_EQ(config.GetWndMark(), "AcmeWndMark");
    EXPECT_EQ(config.GetProjectName(), "AcmeTab");
    EXPECT_EQ(config.GetWndTitle(), "") << "not a string";
    EXPECT_EQ(config.GetWndMarkValue(), 20200821);
    EXPECT_EQ(config.GetCustomerCode()[1].asString(), "AC002");
    EXPECT_EQ(config.GetServerUrl(), "http://127.0.0.1/");
    EXPECT_EQ(config.GetDisableAdPicLoop(), 0) << "not an integer";
    EXPECT_EQ(config.GetAdUrl(), "");
}

// A parsable AppCfgForTest.js in the program folder replaces the archive's AppCfg.json as a whole.
// Members it lacks therefore read as empty rather than coming from the archive.
TEST_F(AppConfigTest, TestConfigurationBesideTheProgramReplacesTheBuiltInOne) {
    archive["AppCfg.json"] =
        R"({"BrandName": "Veltra", "ProjectName": "Built-in", "ServerUrl": "x"})";
    ASSERT_TRUE(WriteWholeFile(program / "AppCfgForTest.js", R"({"BrandName": "Tester"})"));
    AppConfig config(Sources());
    ASSERT_TRUE(config.LoadAppConfig());
    EXPECT_EQ(config.GetBrandName(), "Tester");
    EXPECT_EQ(config.GetProjectName(), "") << "nothing is merged from the built-in document";
    EXPECT_EQ(config.GetServerUrl(), "");

    // LoadAppConfig can run again on the same object. A test file that does not parse is skipped
    // and the archive document is loaded instead, which brings back its ProjectName.
    ASSERT_TRUE(WriteWholeFile(program / "AppCfgForTest.js", R"({"BrandName": )"));
    ASSERT_TRUE(config.LoadAppConfig());
    EXPECT_EQ(config.GetProjectName(), "Built-in") << "a broken test file is passed over";
}

// An object-valued CompanyName is looked up by the language on every call. A missing key, a
// non-string value (the number under "CN") or an empty language give "" and never another
// language's text. A plain-string Declaration is returned whatever the language.
TEST_F(AppConfigTest, CompanyTextsFollowTheLanguageWithoutFallback) {
    archive["AppCfg.json"] =
        R"({"CompanyName": {"English": "Acme Ltd.", "German": "Acme GmbH", "CN": 5},
                                 "Declaration": "Copyright Acme"})";
    AppConfig config(Sources());
    ASSERT_TRUE(config.LoadAppConfig());
    const std::pair<const char*, const char*> cases[] = {
        {"English", "Acme Ltd."}, {"German", "Acme GmbH"}, {"Japan", ""}, {"CN", ""}, {"", ""}};
    for (const auto& [lang, company] : cases) {
        language = lang;
        EXPECT_EQ(config.GetCompanyName(), company) << lang;
        EXPECT_EQ(config.GetDeclaration(), "Copyright Acme") << "a plain string serves " << lang;
    }
}

// MallUrl_CN is chosen only for the exact language "CN". "TCN" and lower-case "cn" both fall back
// to MallUrl.
TEST_F(AppConfigTest, MallAddressOfSimplifiedChineseOnly) {
    archive["AppCfg.json"] =
        R"({"MallUrl": "http://127.0.0.1/shop", "MallUrl_CN": "http://127.0.0.1/cn"})";
    AppConfig config(Sources());
    ASSERT_TRUE(config.LoadAppConfig());
    for (const auto& [lang, url] :
         {std::pair{"CN", "http://127.0.0.1/cn"}, std::pair{"TCN", "http://127.0.0.1/shop"},
          std::pair{"cn", "http://127.0.0.1/shop"},
          std::pair{"English", "http://127.0.0.1/shop"}}) {
        language = lang;
        EXPECT_EQ(config.GetMallUrl(), url) << lang;
    }
}

// Color.json may begin with a UTF-8 byte order mark. A colour is a string of hexadecimal digits,
// with or without a 0x or 0X prefix, and surrounding spaces are ignored. A JSON number, non-hex
// text, a value above 32 bits such as 0x1ffffffff, an empty string or a missing member all read as
// 0.
TEST_F(AppConfigTest, ColoursAreHexadecimalArgb) {
    archive["Color.json"] =
        "\xEF\xBB\xBF"
        R"({"A": "0xffdedede", "B": "55000000", "C": "0XFFF75D1F",
        "D": "zz", "E": 4294967295, "F": "0x1ffffffff", "G": " 0xff000000 ", "H": ""})";
    AppConfig config(Sources());
    ASSERT_TRUE(config.LoadColors());
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"A", 0xffdededeu}, {"B", 0x55000000u}, {"C", 0xfff75d1fu}, {"D", 0u},       {"E", 0u},
        {"F", 0u},          {"G", 0xff000000u}, {"H", 0u},          {"missing", 0u},
    };
    for (const auto& [member, color] : cases) {
        EXPECT_EQ(config.GetColor(member), color) << member;
    }
}

// SpecialApp.js is read from the program folder on demand, so before it exists nothing matches.
// Names are compared lower-cased, without spaces and without trailing ".exe", applied repeatedly.
// Thus "Foo Bar.EXE", " FooBar " and "FOOBAR.exe.exe" all become "foobar". Non-string and empty
// list entries never match, and a name that reduces to nothing ("" or ".exe") is never special.
TEST_F(AppConfigTest, SpecialAppsCompareWithoutCaseSpacesAndExe) {
    AppConfig config(Sources());
    EXPECT_FALSE(config.IsSpecialApp("foobar")) << "no list yet";
    ASSERT_TRUE(
        WriteWholeFile(program / "SpecialApp.js", R"([" FooBar ", "Paint Tool.exe", 7, ""])"));
    const std::pair<const char*, bool> cases[] = {
        {"Foo Bar.EXE", true}, {"foobar", true},         {"FOOBAR.exe.exe", true},
        {"painttool", true},   {"Paint Tool.exe", true}, {"foo", false},
        {"", false},           {".exe", false},
    };
    for (const auto& [name, special] : cases) {
        EXPECT_EQ(config.IsSpecialApp(name), special) << name;
    }
}

// A list that is not an array, is empty or fails to parse is not kept, so each call reads the file
// again. Once the file holds a name, that name matches.
TEST_F(AppConfigTest, UnusableSpecialAppListIsRetriedUntilItHoldsNames) {
    AppConfig config(Sources());
    for (const char* content : {"{\"gimp\": 1}", "[]", "[gimp"}) {
        ASSERT_TRUE(WriteWholeFile(program / "SpecialApp.js", content));
        EXPECT_FALSE(config.IsSpecialApp("gimp")) << content;
    }
    ASSERT_TRUE(WriteWholeFile(program / "SpecialApp.js", R"(["gimp"])"));
    EXPECT_TRUE(config.IsSpecialApp("gimp"));
}

// On first request an icon is copied from the archive into a folder made inside the temp folder
// with mode 0700. Its path is remembered for the object's life: after the file is deleted, the
// same path is still returned and nothing is written again.
TEST_F(AppConfigTest, IconsAreWrittenIntoAPrivateFolderOnce) {
    // The icon bytes contain NUL characters, so the length 11 is passed explicitly; a plain
    // literal would end at the first NUL.
    archive["UnkownApp.ico"] = std::string("\0\0\1\0unknown", 11);
    archive["offline.ico"] = std::string("\0\0\1\0offline", 11);
    AppConfig config(Sources());
    const std::string unknown = config.GetUnknownAppIcon();
    ASSERT_EQ(unknown, config.IconFolder() + "/UnkownApp.ico");
    EXPECT_EQ(std::filesystem::path(config.IconFolder()).parent_path().string(), temp.Path());
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(unknown, &bytes));
    EXPECT_EQ(bytes, archive["UnkownApp.ico"]);
    struct stat info {};
    ASSERT_EQ(stat(config.IconFolder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    ASSERT_TRUE(ReadWholeFile(config.GetOfflineIcon(), &bytes));
    EXPECT_EQ(bytes, archive["offline.ico"]);

    std::filesystem::remove(unknown);
    EXPECT_EQ(config.GetUnknownAppIcon(), unknown) << "kept for the run, not written again";
}

// Each AppConfig here is a new object, but all of them share the icon folder. An existing file
// with the same bytes is left alone, keeping the same inode. A file with other content is
// overwritten at the same path.
TEST_F(AppConfigTest, AnIconFromAnEarlierStartIsKeptOnlyWhenItHoldsTheSameBytes) {
    archive["offline.ico"] = std::string("\0\0\1\0offline", 11);
    const std::string path = AppConfig(Sources()).GetOfflineIcon();
    ASSERT_FALSE(path.empty());
    // The inode number taken before and after tells whether the file was recreated or merely left
    // in place.
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    EXPECT_EQ(AppConfig(Sources()).GetOfflineIcon(), path);
    struct stat same {};
    ASSERT_EQ(stat(path.c_str(), &same), 0);
    EXPECT_EQ(same.st_ino, before.st_ino) << "the same bytes are not written again";

    // An older or damaged copy is replaced.
    ASSERT_TRUE(WriteWholeFile(path, "stale"));
    EXPECT_EQ(AppConfig(Sources()).GetOfflineIcon(), path);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, &bytes));
    EXPECT_EQ(bytes, archive["offline.ico"]);
}

// The icon folder is refused when it is writable by others (0777 here) or is a symbolic link. The
// getter then returns "" and writes no file, not even into the link's target. A refusal is not
// remembered: once the folder is gone, the next call creates it and writes the icon. With no icon
// in the archive, the getter returns "".
TEST_F(AppConfigTest, IconsAreNotWrittenWhereOthersCouldTamperWithThem) {
    archive["UnkownApp.ico"] = "icon";
    AppConfig config(Sources());
    ASSERT_TRUE(std::filesystem::create_directory(config.IconFolder()));
    ASSERT_EQ(chmod(config.IconFolder().c_str(), 0777), 0);
    EXPECT_EQ(config.GetUnknownAppIcon(), "") << "a folder others may write to";
    EXPECT_FALSE(FileExists(config.IconFolder() + "/UnkownApp.ico"));

    std::filesystem::remove(config.IconFolder());
    // The link points at the program folder, so a write through it would land there; the check at
    // 209 shows it does not.
    std::filesystem::create_directory_symlink(program.Path(), config.IconFolder());
    EXPECT_EQ(config.GetUnknownAppIcon(), "") << "a link planted in the shared folder";
    EXPECT_FALSE(FileExists(program / "UnkownApp.ico"));

    std::filesystem::remove(config.IconFolder());
    EXPECT_EQ(config.GetUnknownAppIcon(), config.IconFolder() + "/UnkownApp.ico")
        << "tried again later";

    archive.clear();
    AppConfig withoutIcons(Sources());
    EXPECT_EQ(withoutIcons.GetOfflineIcon(), "");
}

// RegionCodeOf keeps what follows the first '-' or '_' and drops a '.' or '@' suffix. Without a
// separator it keeps the whole name, still minus any '.' suffix, so "en" stays "en" and "C.UTF-8"
// gives "C".
TEST(RegionCodeTest, PartAfterTheFirstSeparator) {
    const std::pair<const char*, const char*> cases[] = {
        {"zh-CN", "CN"},
        {"zh_CN.UTF-8", "CN"},
        {"de_AT@euro", "AT"},
        {"sr-Latn-RS", "Latn-RS"},
        {"en", "en"},
        {"C.UTF-8", "C"},
        {"", ""},
    };
    for (const auto& [locale, region] : cases) {
        EXPECT_EQ(RegionCodeOf(locale), region) << locale;
    }
    // The locale is cut to 84 characters first, so "x-" plus 200 letters keeps "x-" plus 82
    // letters. That leaves 82 after the separator.
    EXPECT_EQ(RegionCodeOf("x-" + std::string(200, 'a')).size(), 82u)
        << "the name is cut at 84 characters";
}

}  // namespace
