/*
 * Carries out one parsed request against the settings document and an ICliContext, and returns
 * either a result or a failure code with one line of text. The device list and the current device
 * type come from the context. Export, import and reset go through the document, and after an
 * import or reset the context is told the configuration was replaced.
 */
#include "cli/CliService.h"

#include "settings/ZSettingsDocument.h"

namespace {

Json::Value ProfilesOf(const ZSettingsDocument& doc, const std::string& devType) {
    Json::Value list(Json::arrayValue);
    // Builds a JSON array of the profile paths the document lists for one device type.
    for (const std::string& path : doc.ListProfiles(devType)) {
        list.append(path);
    }
    return list;
}

}  // namespace

CliAnswer ExecuteCliRequest(const CliRequest& request, ICliContext& context,
                            const std::string& version) {
    CliAnswer answer;
    ZSettingsDocument& doc = context.Document();
    switch (request.action) {
        case CliRequest::Action::Version:
            answer.result = version;
            break;
        case CliRequest::Action::ListDevices: {
            std::vector<CliDevice> devices;
            std::string error;
            if (!context.Devices(&devices, &error)) {
                return CliAnswer::Fail(kCliFailed, error);
            }
            answer.result = Json::Value(Json::arrayValue);
            for (const CliDevice& device : devices) {
                Json::Value entry(Json::objectValue);
                entry["UUID"] = device.uuid;
                entry["DevType"] = device.devType;
                entry["Name"] = device.name;
                entry["Current"] = device.current;
                answer.result.append(entry);
            }
            break;
        }
        case CliRequest::Action::Export:
            if (!doc.ExportSettingsDocument(request.file)) {
                // The document's last failure text becomes the one-line error that the command
                // line prints.
                return CliAnswer::Fail(kCliFailed, doc.LastFailureText());
            }
            break;
        case CliRequest::Action::Import:
            if (!doc.ImportSettingsDocument(request.file)) {
                return CliAnswer::Fail(kCliFailed, doc.LastFailureText());
            }
            // Called only after a successful import or reset, so pages reread a document that has
            // really changed.
            context.ConfigReplaced();
            break;
        case CliRequest::Action::Reset:
            if (!doc.ResetSettingsDocument()) {
                return CliAnswer::Fail(kCliFailed, doc.LastFailureText());
            }
            context.ConfigReplaced();
            break;
        case CliRequest::Action::Profiles: {
            answer.result = Json::Value(Json::objectValue);
            const std::string current = context.CurrentDeviceType();
            // With a current device, only its type is listed. Without one, every top-level object
            // member of the document is taken as a device type. A local run always takes this
            // second path, because LocalContext returns an empty type.
            if (!current.empty()) {
                answer.result[current] = ProfilesOf(doc, current);
                break;
            }
            const Json::Value& root = doc.Document();
            if (root.isObject()) {
                for (const std::string& type : root.getMemberNames()) {
                    if (root[type].isObject()) {
                        answer.result[type] = ProfilesOf(doc, type);
                    }
                }
            }
            break;
        }
        case CliRequest::Action::Help:
        case CliRequest::Action::Show:
            // Help and Show need no running copy, so reaching this point gives the usage exit
            // code.
            return CliAnswer::Fail(kCliUsage, "not a request for a running copy");
    }
    return answer;
}
