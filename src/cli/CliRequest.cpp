/*
 * Converts between command-line arguments, the request and answer records, and their JSON form,
 * using one table of actions for the option names, whether a FILE follows, and the help lines.
 * ParseCommandLine fills a request from the arguments. ToJson and EncodeCliRequest carry the
 * request, with the reply endpoint, to a running copy, where DecodeCliRequest and FromJson rebuild
 * it. The answer travels back the same way through CliAnswer's ToJson and FromJson, and
 * FormatAnswer turns it into printed text.
 */
#include "cli/CliRequest.h"

#include <json/writer.h>

#include <sstream>
#include <vector>

#include "settings/JsonRead.h"

namespace {

struct ActionName {
    CliRequest::Action action;
    const char* option;
    bool takesFile;
    const char* help;
};

// Parsing, FromJson, the usage text and ToJson all read this table, and ToJson takes an action's
// option name from its row, so every action needs a row here.
constexpr ActionName kActions[] = {
    {CliRequest::Action::Help, "--help", false, "this text"},
    {CliRequest::Action::Version, "--version", false, "the program's version"},
    {CliRequest::Action::Show, "--show", false, "show the window of the running copy"},
    {CliRequest::Action::ListDevices, "--list-devices", false,
     "the connected devices: UUID, type, product name, which one is current"},
    {CliRequest::Action::Export, "--export", true, "save the tablet settings to FILE"},
    {CliRequest::Action::Import, "--import", true, "load the tablet settings from FILE"},
    {CliRequest::Action::Reset, "--reset", false, "restore the factory tablet settings"},
    {CliRequest::Action::Profiles, "--profiles", false,
     "the application profiles of the current device type (or of every type)"},
};

const ActionName* FindAction(CliRequest::Action action) {
    for (const ActionName& a : kActions) {
        if (a.action == action) {
            return &a;
        }
    }
    return nullptr;
}

std::string Compact(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    // An empty indentation gives one-line JSON for the messages between copies.
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

// A text member as it stands; anything else (an answer from a copy of another version) as
// nothing.
std::string Text(const Json::Value& value) {
    return value.isString() ? value.asString() : std::string();
}

bool Parse(const std::string& bytes, Json::Value* value) {
    // Only a JSON object counts as a parsed message; an array or a bare value is rejected like
    // unreadable text.
    return ParseJsonText(bytes, value) && value->isObject();
}

}  // namespace

Json::Value CliRequest::ToJson() const {
    Json::Value value(Json::objectValue);
    value["Action"] = FindAction(action)->option;
    // Actions without a file get no File member; FromJson reads a missing one as empty.
    if (!file.empty()) {
        value["File"] = file;
    }
    value["Json"] = json;
    return value;
}

bool CliRequest::FromJson(const Json::Value& value, CliRequest* request) {
    if (!value.isObject() || !value["Action"].isString()) {
        return false;
    }
    for (const ActionName& a : kActions) {
        if (value["Action"].asString() == a.option) {
            request->action = a.action;
            // A missing or non-text File member, or a non-boolean Json member, falls back to empty
            // or false rather than failing.
            request->file = value["File"].isString() ? value["File"].asString() : "";
            request->json = value["Json"].isBool() && value["Json"].asBool();
            // An action that takes a file is refused when the file is empty; for example,
            // {"Action":"--export"} with no File gives false.
            return !a.takesFile || !request->file.empty();
        }
    }
    return false;
}

CliAnswer CliAnswer::Fail(int code, std::string error) {
    CliAnswer answer;
    answer.exitCode = code;
    answer.error = std::move(error);
    return answer;
}

Json::Value CliAnswer::ToJson() const {
    Json::Value value(Json::objectValue);
    value["ExitCode"] = exitCode;
    if (!error.empty()) {
        value["Error"] = error;
    }
    value["Result"] = result;
    return value;
}

bool CliAnswer::FromJson(const Json::Value& value, CliAnswer* answer) {
    // ExitCode must be an int; Error and Result are optional.
    if (!value.isObject() || !value["ExitCode"].isInt()) {
        return false;
    }
    answer->exitCode = value["ExitCode"].asInt();
    answer->error = value["Error"].isString() ? value["Error"].asString() : "";
    answer->result = value["Result"];
    return true;
}

bool ParseCommandLine(const std::vector<std::string>& args, CliRequest* request,
                      std::string* error) {
    *request = CliRequest{};
    bool haveAction = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // --json may stand anywhere, before or after the action, and may repeat.
        if (arg == "--json") {
            request->json = true;
            continue;
        }
        const ActionName* found = nullptr;
        for (const ActionName& a : kActions) {
            if (arg == a.option) {
                found = &a;
            }
        }
        if (found == nullptr) {
            *error = "unknown argument: " + arg;
            return false;
        }
        if (haveAction) {
            *error = "one action at a time: " + arg;
            return false;
        }
        haveAction = true;
        request->action = found->action;
        if (found->takesFile) {
            // The next word becomes FILE unless it is missing, empty or starts with "--". So
            // "--export --json" fails with "--export needs a FILE", while "--export -x" takes "-x"
            // as the file.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
                *error = arg + " needs a FILE";
                return false;
            }
            // Steps past the FILE word so the loop does not read it as an action.
            request->file = args[++i];
        }
    }
    if (!haveAction) {
        *error = "no action given";
        return false;
    }
    return true;
}

std::string CommandLineUsage(const std::string& program) {
    std::ostringstream out;
    out << "Usage: " << program << " [ACTION] [--json]\n"
        << "Without an action the program starts in the notification area.\n\n";
    for (const ActionName& a : kActions) {
        std::string option = std::string("  ") + a.option + (a.takesFile ? " FILE" : "");
        // Pads each option to 22 characters so the help texts line up, or adds two spaces when the
        // option is longer. For example, "  --export FILE" has 15 characters and gets 7 spaces.
        option.resize(std::max<std::size_t>(option.size() + 2, 22), ' ');
        out << option << a.help << "\n";
    }
    out << "  --json              print the answer as JSON, for scripts\n\n"
        << "When a copy is running it carries the action out, so an open window follows.\n"
        << "Exit codes: 0 done, 1 failed (the reason on standard error), 2 bad arguments.\n";
    return out.str();
}

std::string FormatAnswer(const CliRequest& request, const CliAnswer& answer) {
    if (request.json) {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "  ";
        // With --json only the result is printed, indented by two spaces, whatever the action; a
        // null result prints as null.
        return Json::writeString(builder, answer.result) + "\n";
    }
    const Json::Value& r = answer.result;
    std::ostringstream out;
    switch (request.action) {
        case CliRequest::Action::ListDevices:
            // A missing result and an empty array both read as no device; the loop below then
            // finds nothing to print.
            if (!r.isArray() || r.empty()) {
                out << "No device is connected.\n";
            }
            for (const Json::Value& device : r.isArray() ? r : Json::Value(Json::arrayValue)) {
                if (device.isObject()) {
                    // The current device is marked with an asterisk; a field that is not text
                    // prints as nothing through Text.
                    out << (device["Current"] == true ? "* " : "  ") << Text(device["UUID"]) << "  "
                        << Text(device["DevType"]) << "  " << Text(device["Name"]) << "\n";
                }
            }
            break;
        case CliRequest::Action::Profiles:
            for (const std::string& type :
                 r.isObject() ? r.getMemberNames() : std::vector<std::string>{}) {
                const Json::Value& paths = r[type];
                out << type << ":\n";
                // A type whose list is empty or not an array prints a note instead of paths.
                if (!paths.isArray() || paths.empty()) {
                    out << "  (only the profile for all applications)\n";
                    continue;
                }
                for (const Json::Value& path : paths) {
                    out << "  " << Text(path) << "\n";
                }
            }
            break;
        case CliRequest::Action::Version:
            out << Text(r) << "\n";
            break;
        case CliRequest::Action::Export:
            out << "Settings saved to " << request.file << "\n";
            break;
        case CliRequest::Action::Import:
            out << "Settings loaded from " << request.file << "\n";
            break;
        case CliRequest::Action::Reset:
            out << "Factory settings restored.\n";
            break;
        // Help and Show produce no text here; RunCommandLine returns for both before any answer is
        // printed.
        case CliRequest::Action::Help:
        case CliRequest::Action::Show:
            break;
    }
    return out.str();
}

std::string EncodeCliRequest(const CliRequest& request, std::int64_t replyTo) {
    Json::Value value(Json::objectValue);
    value["Request"] = request.ToJson();
    value["ReplyTo"] = static_cast<Json::Int64>(replyTo);
    return Compact(value);
}

bool DecodeCliRequest(const std::string& bytes, CliRequest* request, std::int64_t* replyTo) {
    Json::Value value;
    // ReplyTo must be a positive 64-bit integer because it names the endpoint the answer goes to;
    // a request without a usable one is dropped whole.
    if (!Parse(bytes, &value) || !value["ReplyTo"].isInt64() || value["ReplyTo"].asInt64() <= 0) {
        return false;
    }
    *replyTo = value["ReplyTo"].asInt64();
    return CliRequest::FromJson(value["Request"], request);
}
