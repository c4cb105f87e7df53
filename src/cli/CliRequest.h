// The program's command line: what a user or a script asks of it without opening the window.
// Parsing, the usage text, the request and answer as they cross to a running copy, and how an
// answer is printed. No system access here.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

struct CliRequest {
    enum class Action { Help, Version, Show, ListDevices, Export, Import, Reset, Profiles };
    Action action = Action::Help;
    std::string file;   // --export and --import: an absolute path once resolved
    bool json = false;  // answer as JSON for scripts

    Json::Value ToJson() const;
    // False for anything that is not a request this program makes.
    static bool FromJson(const Json::Value& value, CliRequest* request);
};

struct CliAnswer {
    int exitCode = 0;
    std::string error;   // one line, when exitCode is not 0
    Json::Value result;  // what the action gives (null for none)

    static CliAnswer Fail(int code, std::string error);
    Json::Value ToJson() const;
    static bool FromJson(const Json::Value& value, CliAnswer* answer);
};

// Exit codes besides 0.
constexpr int kCliFailed = 1;
constexpr int kCliUsage = 2;

// The arguments after the program name. False with a one-line reason for bad arguments.
bool ParseCommandLine(const std::vector<std::string>& args, CliRequest* request,
                      std::string* error);
std::string CommandLineUsage(const std::string& program);

// What is printed on standard output for a successful answer: text for people, or the result
// as JSON with --json.
std::string FormatAnswer(const CliRequest& request, const CliAnswer& answer);

// The messages between a command-line copy and the running copy: the request goes to the
// running copy's window endpoint, the answer comes back to the endpoint the request names.
constexpr std::uint32_t kCliRequestMessage = 1065;
constexpr std::uint32_t kCliAnswerMessage = 1066;
std::string EncodeCliRequest(const CliRequest& request, std::int64_t replyTo);
bool DecodeCliRequest(const std::string& bytes, CliRequest* request, std::int64_t* replyTo);
