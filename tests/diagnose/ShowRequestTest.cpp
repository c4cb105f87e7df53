/*
 * Tests two input checks of the diagnosis tool: whether a received endpoint message asks to show
 * the tool, and how a wrapped JSON startup argument sets the brand and the data folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShowRequest.h"

namespace {

// Only a copy-data message whose data is a JSON object with cmd equal to the string OpenDiagnose
// qualifies, in either styled or compact form; near misses in message number, spelling, type or
// shape do not.
TEST(DiagnoseShowRequest, OnlyTheOpenDiagnoseCommandShowsTheTool) {
    struct Case {
        const char* what;
        std::uint32_t message;
        std::string data;
        bool shows;
    };
    const std::string styled = "{\n   \"cmd\" : \"OpenDiagnose\"\n}\n";
    const std::vector<Case> cases = {
        {"the styled command", platform::kCopyDataMessage, styled, true},
        {"compact", platform::kCopyDataMessage, R"({"cmd":"OpenDiagnose"})", true},
        {"other message number", 0x8001, styled, false},
        {"other command", platform::kCopyDataMessage, R"({"cmd":"OpenDiagnosis"})", false},
        {"numeric command", platform::kCopyDataMessage, R"({"cmd":761316})", false},
        {"no object", platform::kCopyDataMessage, R"(["OpenDiagnose"])", false},
        {"not JSON", platform::kCopyDataMessage, "OpenDiagnose", false},
        {"empty", platform::kCopyDataMessage, "", false},
    };
    for (const Case& c : cases) {
        platform::EndpointMessage message;
        message.message = c.message;
        message.data = c.data;
        EXPECT_EQ(IsShowRequest(message), c.shows) << c.what;
    }
}

// The object sits between Json= and JsonEnd, with \@ standing in for quotes. A brand that is
// already set is kept, and values that are not strings are skipped while the call still returns
// true. Any argument that is not a wrapped object returns false and leaves both outputs alone, so
// the folder stays /old.
TEST(DiagnoseStartupArgument, TakesTheBrandAndDataFolderOfAWrappedObjectOnly) {
    struct Case {
        const char* what;
        std::string argument;
        std::string brandBefore;
        bool read;
        std::string brand;
        std::string folder;
    };
    const std::vector<Case> cases = {
        {"both", R"(Json={\@BrandName\@:\@Veltra\@,\@DataPath\@:\@/d\@}JsonEnd)", "", true,
         "Veltra", "/d"},
        {"brand already given", R"(Json={\@BrandName\@:\@Other\@}JsonEnd)", "Veltra", true,
         "Veltra", "/old"},
        {"values of other types", R"(Json={\@BrandName\@:7,\@DataPath\@:[]}JsonEnd)", "", true, "",
         "/old"},
        {"not an object", R"(Json=[\@Veltra\@]JsonEnd)", "", false, "", "/old"},
        {"end marker missing", R"(Json={\@DataPath\@:\@/d\@})", "", false, "", "/old"},
        {"end marker first", "JsonEnd{}Json=", "", false, "", "/old"},
        {"plain option", "--brand", "", false, "", "/old"},
    };
    for (const Case& c : cases) {
        std::string brand = c.brandBefore;
        std::string folder = "/old";
        EXPECT_EQ(ReadStartupArgument(c.argument, &brand, &folder), c.read) << c.what;
        EXPECT_EQ(brand, c.brand) << c.what;
        EXPECT_EQ(folder, c.folder) << c.what;
    }
}

}  // namespace
