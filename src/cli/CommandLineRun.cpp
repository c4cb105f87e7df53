/*
 * Runs one command-line action and returns its exit code. RunCommandLine parses the arguments and
 * answers Help and Version itself. For other actions it hands the request to a running copy found
 * by its window mark, or, when none is found, carries it out here through LocalContext on the
 * user's files, asking the driver directly for devices. AnswerCliRequest is the running copy's
 * side: it decodes the request, carries it out on that copy's context and posts the answer to the
 * endpoint the request names.
 */
#include "cli/CommandLineRun.h"

#include <json/value.h>
#include <json/writer.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>

#include "app/CLogFile.h"
#include "driver/DriverProbe.h"
#include "driver/DriverProtocol.h"
#include "driver/ZDevInfo.h"
#include "platform/IEndpoints.h"
#include "platform/posix/PosixMainLoop.h"
#include "settings/DeviceCaps.h"
#include "settings/DeviceDisplayName.h"
#include "settings/DeviceLayout.h"
#include "settings/DocumentEnvironment.h"
#include "settings/JsonRead.h"
#include "settings/ZSettingsDocument.h"

namespace {

// How long a command-line copy waits for the running copy's answer, and for the driver.
constexpr std::uint32_t kAnswerWaitMs = 15000;
constexpr std::chrono::milliseconds kDriverWait{3000};

// The local document gets a driver that drops every command and a device with no type and profile
// index -1.
struct NoDriver : IDriverCommands {
    void SendToCurrentDevice(int) override {}
};

struct NoCurrentDevice : ICurrentDevice {
    std::string DeviceType() const override { return {}; }
    std::int32_t ProfileIndex() const override { return -1; }
    void SetProfileIndex(std::int32_t) override {}
};

// No copy runs: the user's files directly, and the driver asked by this process.
class LocalContext : public ICliContext {
public:
    LocalContext(const CommandLineSetup& setup, platform::IEndpoints& endpoints)
        : m_setup(setup),
          m_endpoints(endpoints),
          m_document(MakeSettingsDocumentEnv(setup.programFolder, setup.dataFolder), m_driver,
                     m_device) {}

    bool Load() {
        LoadLayoutTable(m_setup.programFolder);
        return m_document.LoadSettingsDocument();
    }

    ZSettingsDocument& Document() override { return m_document; }
    std::string CurrentDeviceType() override { return {}; }
    void ConfigReplaced() override {}

    bool Devices(std::vector<CliDevice>* devices, std::string* error) override {
        LoadCapabilityTable(m_setup.programFolder);
        platform::posix::PosixMainLoop loop;
        DriverProbe probe(m_endpoints, loop, m_setup.brandName);
        std::optional<DriverFindings> findings;
        probe.SayGoodbyeWhenDone();
        // Start receives a callback that stores the findings and quits the loop. loop.Run blocks
        // until the loop quits, and the findings stay empty if the loop ends without that
        // callback.
        if (!probe.Start(
                [&](const DriverFindings& found) {
                    findings = found;
                    loop.Quit();
                },
                kDriverWait)) {
            *error = "the driver cannot be asked";
            return false;
        }
        loop.Run();
        if (!findings || !findings->found) {
            *error = "no driver is running";
            return false;
        }
        if (!findings->answers) {
            *error = "the driver does not answer";
            return false;
        }
        for (const DriverFindings::Device& device : findings->devices) {
            const ZDevInfo info =
                device.description.isObject() ? ParseDevInfo(device.description) : ZDevInfo{};
            // No device is marked current in a local run.
            devices->push_back(
                {device.uuid, device.devType,
                 DeviceDisplayName({device.devType, info.sProductName, info.sProductName_Abroad},
                                   m_setup.language),
                 false});
        }
        return true;
    }

private:
    const CommandLineSetup& m_setup;
    platform::IEndpoints& m_endpoints;
    // Declared before m_document, so both are constructed before the document's constructor
    // receives them.
    NoDriver m_driver;
    NoCurrentDevice m_device;
    ZSettingsDocument m_document;
};

// Hands the request to the running copy and waits for its answer on an endpoint of our own.
std::optional<CliAnswer> AskRunningCopy(platform::IEndpoints& endpoints,
                                        platform::EndpointHandle copy, const CliRequest& request) {
    platform::posix::PosixMainLoop loop;
    std::optional<CliAnswer> answer;
    // Messages other than a decodable answer are ignored, and the wait goes on.
    auto reply = endpoints.Create({}, loop, [&](const platform::EndpointMessage& message) {
        Json::Value value;
        CliAnswer decoded;
        if (message.message == kCliAnswerMessage && ParseJsonText(message.data, &value) &&
            CliAnswer::FromJson(value, &decoded)) {
            answer = decoded;
            loop.Quit();
        }
    });
    if (!reply) {
        return std::nullopt;
    }
    platform::EndpointMessage message;
    message.message = kCliRequestMessage;
    // The request carries this endpoint's handle so the running copy knows where to send its
    // answer.
    message.data = EncodeCliRequest(request, reply->Handle());
    if (!endpoints.Send(copy, message)) {
        return std::nullopt;
    }
    // The timer ends the wait after kAnswerWaitMs; the loop then returns with no answer, which the
    // caller reports as the copy not answering.
    loop.StartTimer(1, kAnswerWaitMs, [&loop](std::uint32_t, std::uint64_t) { loop.Quit(); });
    loop.Run();
    return answer;
}

int Print(const CliRequest& request, const CliAnswer& answer, std::ostream& out,
          std::ostream& err) {
    if (answer.exitCode != 0) {
        // One line whatever the reason quotes (a file name may hold a line break).
        std::string line = answer.error;
        // A reason such as "a\nb" prints as "error: a b".
        std::replace_if(
            line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        err << "error: " << line << "\n";
        // Failures go to err with the answer's own exit code, and nothing goes to out.
        return answer.exitCode;
    }
    out << FormatAnswer(request, answer);
    return 0;
}

}  // namespace

std::optional<int> RunCommandLine(const std::vector<std::string>& args,
                                  const CommandLineSetup& setup, platform::IEndpoints& endpoints,
                                  std::ostream& out, std::ostream& err) {
    CliRequest request;
    std::string error;
    if (!ParseCommandLine(args, &request, &error)) {
        err << setup.program << ": " << error << "\n\n" << CommandLineUsage(setup.program);
        return kCliUsage;
    }
    if (request.action == CliRequest::Action::Help) {
        out << CommandLineUsage(setup.program);
        return 0;
    }
    // Version is answered from the setup alone, without looking for a running copy.
    if (request.action == CliRequest::Action::Version) {
        CliAnswer answer;
        answer.result = setup.version;
        return Print(request, answer, out, err);
    }
    // A relative FILE is joined to the working folder and normalised before the request leaves, so
    // a running copy with a different working folder opens the same file; an absolute FILE
    // replaces the folder.
    if (!request.file.empty()) {
        request.file =
            (std::filesystem::path(setup.workingFolder) / request.file).lexically_normal().string();
    }
    const platform::EndpointHandle copy = endpoints.Find(setup.wndMark, setup.wndMarkValue);
    if (request.action == CliRequest::Action::Show) {
        // With no running copy, the function returns empty so the caller starts the program as
        // usual.
        if (copy == 0) {
            return std::nullopt;
        }
        platform::EndpointMessage show;
        show.message = setup.showRequest;
        if (!endpoints.Post(copy, show)) {
            err << "error: the running copy did not take the request\n";
            return kCliFailed;
        }
        return 0;
    }
    if (copy != 0) {
        const std::optional<CliAnswer> answer = AskRunningCopy(endpoints, copy, request);
        if (!answer) {
            err << "error: the running copy did not answer\n";
            return kCliFailed;
        }
        return Print(request, *answer, out, err);
    }
    LocalContext context(setup, endpoints);
    // ListDevices needs no settings, so Load is not called for it. Reset and Import go ahead even
    // when the settings cannot be read, because they replace them.
    if (request.action != CliRequest::Action::ListDevices && !context.Load() &&
        request.action != CliRequest::Action::Reset &&
        request.action != CliRequest::Action::Import) {
        err << "error: the settings in " << setup.dataFolder << " cannot be read\n";
        return kCliFailed;
    }
    return Print(request, ExecuteCliRequest(request, context, setup.version), out, err);
}

bool AnswerCliRequest(const std::string& bytes, ICliContext& context, const std::string& version,
                      platform::IEndpoints& endpoints) {
    CliRequest request;
    std::int64_t replyTo = 0;
    if (!DecodeCliRequest(bytes, &request, &replyTo)) {
        AppLog().Write("command-line request dropped: not a request");
        return false;
    }
    const CliAnswer answer = ExecuteCliRequest(request, context, version);
    Json::Value value = answer.ToJson();
    platform::EndpointMessage message;
    message.message = kCliAnswerMessage;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    message.data = Json::writeString(builder, value);
    // A lost answer is only logged; the function still returns true because the message was a
    // request.
    if (!endpoints.Post(replyTo, message)) {
        AppLog().Write("command-line answer not delivered to endpoint " + std::to_string(replyTo));
    }
    return true;
}
