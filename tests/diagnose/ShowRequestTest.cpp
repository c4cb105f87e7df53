#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShowRequest.h"

namespace {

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

}  // namespace
