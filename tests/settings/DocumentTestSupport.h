// Shared set-up of the settings document tests: a private data folder, the hub on a manual
// loop, and fakes of the driver commands and the current device.
#pragma once

#include <json/writer.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/CmdMsgHub.h"
#include "app/ICmdMsgHandler.h"
#include "app/SysUtils.h"
#include "platform/ManualMainLoop.h"
#include "settings/JsonFields.h"
#include "settings/ZSettingsDocument.h"
#include "support/TempDir.h"

// Records each command number in the order it was sent, so tests can compare the exact sequence.
struct FakeDriver : IDriverCommands {
    std::vector<int> sent;
    void SendToCurrentDevice(int cmd) override { sent.push_back(cmd); }
};

// The profile index starts at -1, and SetProfileIndex stores its value so that what the document
// sets can be read back.
struct FakeDevice : ICurrentDevice {
    std::string type;
    std::int32_t index = -1;
    std::string DeviceType() const override { return type; }
    std::int32_t ProfileIndex() const override { return index; }
    void SetProfileIndex(std::int32_t i) override { index = i; }
};

// Keeps only the names of handled messages, in the order they arrive.
struct HubNames : ICmdMsgHandler {
    std::vector<std::string> names;
    void OnCmdMsg(const std::string& name, const Json::Value&) override { names.push_back(name); }
};

inline std::string FixtureText(const std::string& name) {
    std::string bytes;
    ReadWholeFile(std::string(TABLET_FIXTURES_DIR) + "/" + name, &bytes);
    return bytes;
}

inline std::string Compact(const Json::Value& v) {
    return Json::FastWriter().write(v);
}

inline Json::Value ParseOrNull(const std::string& text) {
    Json::Value v;
    ParseJsonText(text, &v);
    return v;
}

class DocumentTestBase {
protected:
    // The hub posts through the manual loop, so a message reaches handlers only once RunPending
    // runs, as it does in Posted.
    DocumentTestBase() { m_hub.Hub().SetHubWindow(&loop); }

    // The callbacks capture this and read the fields at call time, so a test may change factory,
    // factoryAvailable, layouts or now after Make and the document sees the change. writer, by
    // contrast, goes into env only if it is set when Make runs.
    std::unique_ptr<ZSettingsDocument> Make() {
        SettingsDocumentEnv env;
        env.dataFolder = dir / "data";
        env.factoryBytes = [this](std::string* bytes) {
            // With factoryAvailable false, the factory read fails and bytes is not written.
            if (!factoryAvailable) return false;
            *bytes = factory;
            return true;
        };
        env.hasLayout = [this](const std::string& type) { return layouts.count(type) != 0; };
        if (writer) env.writeFile = writer;
        env.log = [this](const std::string& line) { logLines.push_back(line); };
        env.clock = [this] { return now; };
        return std::make_unique<ZSettingsDocument>(env, driver, device);
    }

    std::string UserFile() const { return dir / "data/EKeySetting.dt"; }
    void PutUserFile(const std::string& text) {
        CreateFolders(dir / "data");
        ASSERT_TRUE(WriteWholeFile(UserFile(), text));
    }
    std::string UserFileText() const {
        std::string text;
        ReadWholeFile(UserFile(), &text);
        return text;
    }
    // Names posted on the hub since the last call.
    std::vector<std::string> Posted() {
        // Pending posts run first, then the collected names are swapped for an empty list, so the
        // next call reports only later posts.
        loop.RunPending();
        return std::exchange(names.names, {});
    }

    // Declared first, so the temporary folder is destroyed after every other member.
    TempDir dir;
    CmdMsgHub::ScopedInstance m_hub;
    platform::ManualMainLoop loop;
    HubNames names;
    FakeDriver driver;
    FakeDevice device;
    std::string factory = FixtureText("EKeySetting.dt");
    bool factoryAvailable = true;
    // Device types for which the document is told a layout exists; "T" is the type that the key
    // page tests use.
    std::set<std::string> layouts = {"VT1060", "VT640W", "VD1602", "VK1101", "VT2000", "T"};
    std::function<bool(const std::string&, const std::string&)> writer;
    std::vector<std::string> logLines;
    std::time_t now = 1781330400;  // the clock that dates the backups: 2026-06-13
};

// A large document: `models` device sections shaped like the fixture's wheel tablet, each
// with `apps` application profiles.
inline Json::Value LargeDocument(int models, int apps) {
    // Worked: LargeDocument(2, 3) gives sections VT7000 and VT7001. Each is a copy of VT640W whose
    // Apps holds three copies of its first app, with AppPath /opt/app0/bin/app to
    // /opt/app2/bin/app.
    const Json::Value fixture = ParseOrNull(FixtureText("EKeySetting.dt"));
    const Json::Value& model = fixture["VT640W"];
    Json::Value doc(Json::objectValue);
    for (int m = 0; m < models; ++m) {
        Json::Value section = model;
        section["Apps"] = Json::Value(Json::arrayValue);
        for (int a = 0; a < apps; ++a) {
            Json::Value app = model["Apps"][0];
            app["AppPath"] = "/opt/app" + std::to_string(a) + "/bin/app";
            section["Apps"].append(app);
        }
        doc["VT" + std::to_string(7000 + m)] = section;
    }
    return doc;
}
