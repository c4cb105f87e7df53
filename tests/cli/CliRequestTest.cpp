/*
 * Checks the command-line request layer: ParseCommandLine turns an argument list into one
 * CliRequest or an error text, EncodeCliRequest and DecodeCliRequest carry a request and its reply
 * handle between processes, CliAnswer::ToJson and FromJson carry the answer back, and FormatAnswer
 * prints an answer as text or JSON. Each test builds its inputs by hand and compares fields, so
 * the tests share no state and may run in any order.
 */
#include "cli/CliRequest.h"

#include <gtest/gtest.h>

#include "settings/JsonRead.h"

#include <string>
#include <vector>

namespace {

using Action = CliRequest::Action;

// Table-driven: each case gives the arguments, whether parsing succeeds, and the action, file and
// json flag expected on success; the Action::Help in failing cases is filler that is never
// compared.
TEST(CliRequestTest, ArgumentsBecomeOneRequestOrAReason) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        Action action;
        std::string file;
        bool json;
    };
    // The cases fix these rules: exactly one action, with --json allowed before or after it;
    // --export and --import need a following non-empty file that is not an option; two actions, a
    // bare word without dashes, an unknown option, --json alone or no arguments at all are
    // refused.
    const std::vector<Case> cases = {
        {{"--help"}, true, Action::Help, "", false},
        {{"--version", "--json"}, true, Action::Version, "", true},
        {{"--json", "--list-devices"}, true, Action::ListDevices, "", true},
        {{"--export", "out.ek"}, true, Action::Export, "out.ek", false},
        {{"--import", "/tmp/a b.ek", "--json"}, true, Action::Import, "/tmp/a b.ek", true},
        {{"--reset"}, true, Action::Reset, "", false},
        {{"--profiles"}, true, Action::Profiles, "", false},
        {{"--show"}, true, Action::Show, "", false},
        {{}, false, Action::Help, "", false},
        {{"--json"}, false, Action::Help, "", false},
        {{"--export"}, false, Action::Help, "", false},
        {{"--export", "--json"}, false, Action::Help, "", false},
        {{"--import", ""}, false, Action::Help, "", false},
        {{"--reset", "--profiles"}, false, Action::Help, "", false},
        {{"--frobnicate"}, false, Action::Help, "", false},
        {{"reset"}, false, Action::Help, "", false},
    };
    for (const Case& c : cases) {
        std::string joined;
        // The joined text only labels the trace; its trailing space does no harm.
        for (const std::string& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        CliRequest request;
        std::string error;
        // The error text is printed only when the result differs, to show why a case was refused
        // or accepted.
        ASSERT_EQ(ParseCommandLine(c.args, &request, &error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(request.action, c.action);
            EXPECT_EQ(request.file, c.file);
            EXPECT_EQ(request.json, c.json);
        } else {
            // A refused case must give a reason; the request fields are left unchecked because
            // nothing here defines them after a failure.
            EXPECT_FALSE(error.empty());
        }
    }
}

// A file name with a space and embedded double quotes must come back byte for byte, together with
// the reply handle 77.
TEST(CliRequestTest, RequestsAndAnswersCrossToTheRunningCopyIntact) {
    CliRequest request;
    request.action = Action::Import;
    request.file = "/home/u/Settings \"old\".ek";
    request.json = true;
    CliRequest back;
    std::int64_t replyTo = 0;
    ASSERT_TRUE(DecodeCliRequest(EncodeCliRequest(request, 77), &back, &replyTo));
    EXPECT_EQ(back.action, Action::Import);
    EXPECT_EQ(back.file, request.file);
    EXPECT_TRUE(back.json);
    EXPECT_EQ(replyTo, 77);

    // Fail sets both the exit code and the error text, and both must survive the JSON round trip.
    CliAnswer answer = CliAnswer::Fail(kCliFailed, "cannot write /x");
    CliAnswer answerBack;
    ASSERT_TRUE(CliAnswer::FromJson(answer.ToJson(), &answerBack));
    EXPECT_EQ(answerBack.exitCode, kCliFailed);
    EXPECT_EQ(answerBack.error, "cannot write /x");
}

TEST(CliRequestTest, MessagesThatAreNoRequestAreRefused) {
    // Each input must be refused: empty text, an array, an empty object, no Request, a ReplyTo of
    // 0 or given as a string, an unknown action, --import without a file, and a Request that is a
    // plain string instead of an object.
    for (const char* bytes : {"", "[]", "{}", R"({"ReplyTo": 5})",
                              R"({"ReplyTo": 0, "Request": {"Action": "--reset"}})",
                              R"({"ReplyTo": "5", "Request": {"Action": "--reset"}})",
                              R"({"ReplyTo": 5, "Request": {"Action": "--rm"}})",
                              R"({"ReplyTo": 5, "Request": {"Action": "--import"}})",
                              R"({"ReplyTo": 5, "Request": "--reset"})"}) {
        SCOPED_TRACE(bytes);
        CliRequest request;
        std::int64_t replyTo = 0;
        EXPECT_FALSE(DecodeCliRequest(bytes, &request, &replyTo));
    }
}

TEST(CliRequestTest, DevicesAndProfilesReadAsTextOrJson) {
    CliRequest request;
    request.action = Action::ListDevices;
    CliAnswer answer;
    answer.result = Json::Value(Json::arrayValue);
    Json::Value device(Json::objectValue);
    device["UUID"] = "VT-1";
    device["DevType"] = "VELTRA_T860W";
    device["Name"] = "Tablet 860";
    device["Current"] = true;
    answer.result.append(device);
    // Text form: a leading "* " marks the current device, then UUID, type and name separated by
    // two spaces, ending in a newline.
    EXPECT_EQ(FormatAnswer(request, answer), "* VT-1  VELTRA_T860W  Tablet 860\n");
    request.json = true;
    // The JSON form is checked only for holding the UUID member as the styled writer spaces it.
    EXPECT_NE(FormatAnswer(request, answer).find("\"UUID\" : \"VT-1\""), std::string::npos);

    request = CliRequest{};
    request.action = Action::ListDevices;
    answer.result = Json::Value(Json::arrayValue);
    // An empty device list prints a sentence, not an empty line.
    EXPECT_EQ(FormatAnswer(request, answer), "No device is connected.\n");

    request.action = Action::Profiles;
    answer.result = Json::Value(Json::objectValue);
    answer.result["T"] = Json::Value(Json::arrayValue);
    answer.result["T"].append("/usr/bin/krita");
    answer.result["U"] = Json::Value(Json::arrayValue);
    // Profiles print each key on its own line followed by its paths indented by two spaces; an
    // empty array prints the placeholder for the all-applications profile.
    EXPECT_EQ(FormatAnswer(request, answer),
              "T:\n  /usr/bin/krita\nU:\n  (only the profile for all applications)\n");
}

// Every odd shape must be formatted for every action without crashing or throwing; the output is
// thrown away.
TEST(CliRequestTest, AnAnswerOfAnotherShapePrintsWhatFitsAndNothingElse) {
    // The answer comes from another process, maybe of another version.
    for (const char* result : {R"("a string")", R"([1, "x", null, {"UUID": 5}])", R"({"a": 1})",
                               R"({"T": [1, {"x": 1}, "/bin/a"]})", "null"}) {
        SCOPED_TRACE(result);
        CliAnswer answer;
        ASSERT_TRUE(ParseJsonText(result, &answer.result));
        for (const Action action : {Action::ListDevices, Action::Profiles, Action::Version}) {
            CliRequest request;
            request.action = action;
            (void)FormatAnswer(request, answer);
        }
    }
    CliRequest request;
    request.action = Action::Profiles;
    CliAnswer answer;
    ASSERT_TRUE(ParseJsonText(R"({"T": [1, "/bin/a"]})", &answer.result));
    // A non-string entry prints as an empty path: the 1 gives a line of two spaces, then "/bin/a"
    // follows.
    EXPECT_EQ(FormatAnswer(request, answer), "T:\n  \n  /bin/a\n");
}

}  // namespace
