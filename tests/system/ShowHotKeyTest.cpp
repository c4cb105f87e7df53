// The show key of the main window: registered from the stored setting at start, moved and
// stored by the settings page.
#include <gtest/gtest.h>
#include <json/reader.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/SysUtils.h"
#include "platform/IGlobalHotKey.h"
#include "settings/AppSettings.h"
#include "support/TempDir.h"
#include "system/ShowHotKey.h"

namespace {

using syspage::HotKey;
using syspage::ShowHotKey;

// Stands in for the global hot key service. It keeps registrations by name and refuses any
// combination listed in taken with an error.
struct FakeHotKeys : platform::IGlobalHotKey {
    struct Registration {
        std::uint32_t modifiers = 0;
        std::uint32_t key = 0;
        std::function<void()> pressed;
    };
    std::map<std::string, Registration> registered;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> taken;  // held by other programs
    bool Register(const std::string& name, std::uint32_t modifiers, std::uint32_t key,
                  std::function<void()> pressed, std::string* error) override {
        // The name is dropped first, so a refused registration leaves the name unregistered.
        registered.erase(name);
        for (const auto& [m, k] : taken) {
            if (m == modifiers && k == key) {
                *error = "taken";
                return false;
            }
        }
        registered[name] = {modifiers, key, std::move(pressed)};
        return true;
    }
    void Unregister(const std::string& name) override { registered.erase(name); }
};

class ShowHotKeyTest : public ::testing::Test {
protected:
    TempDir dir;
    // Declared after dir, so the settings file lives in a folder that is created before it and
    // removed after it.
    AppSettings::ScopedInstance settings{dir / "Setting.json"};
    FakeHotKeys service;
    int shows = 0;

    // Reads the settings file again on each call. Without a file the value stays null, and the
    // result is null.
    Json::Value Stored() {
        std::string text;
        Json::Value value;
        if (ReadWholeFile(dir / "Setting.json", &text)) {
            std::istringstream in(text);
            std::string errors;
            Json::parseFromStream(Json::CharReaderBuilder(), in, &value, &errors);
        }
        return value["HotKey"];
    }
};

TEST_F(ShowHotKeyTest, TheStoredKeyIsRegisteredAtStartAndShowsTheWindow) {
    struct Case {
        const char* what;
        const char* file;  // Setting.json, or null for none
        std::uint32_t modifiers;
        std::uint32_t key;
    };
    // Modifier flags add up as Alt 1, Ctrl 2, Shift 4 and Win 8. So the default Ctrl+Alt is 3 and
    // the stored Alt+Win is 9. Any setting that cannot be used falls back to Ctrl+Alt+H.
    const Case cases[] = {
        {"no settings file", nullptr, 3, 'H'},
        {"no hot key stored", R"({"Language": "English"})", 3, 'H'},
        {"a stored key", R"({"HotKey": {"Alt": true, "Win": true, "Key": 112}})", 9, 0x70},
        {"a key out of range", R"({"HotKey": {"Ctrl": true, "Key": 300}})", 3, 'H'},
        {"flags without a key", R"({"HotKey": {"Ctrl": true, "Shift": true}})", 3, 'H'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from its own file, or from none, and the settings are reloaded from it.
        std::filesystem::remove(dir / "Setting.json");
        if (c.file != nullptr) {
            ASSERT_TRUE(WriteWholeFile(dir / "Setting.json", c.file));
        }
        AppSettings::Instance().LoadSettings();
        // Cleared so the count below sees only this case's registration.
        service.registered.clear();
        shows = 0;
        ShowHotKey showKey(&service, [this] { ++shows; });
        ASSERT_TRUE(showKey.RegisterStored());
        EXPECT_TRUE(showKey.Registered());
        ASSERT_EQ(service.registered.count("ShowMainWnd"), 1u);
        EXPECT_EQ(service.registered["ShowMainWnd"].modifiers, c.modifiers);
        EXPECT_EQ(service.registered["ShowMainWnd"].key, c.key);
        // Pressing the registered key must reach the callback given to ShowHotKey.
        service.registered["ShowMainWnd"].pressed();
        EXPECT_EQ(shows, 1);
        // Registering at start writes nothing.
        std::string after;
        // The file, or its absence, is left exactly as the case wrote it.
        EXPECT_EQ(ReadWholeFile(dir / "Setting.json", &after), c.file != nullptr);
        EXPECT_EQ(after, c.file != nullptr ? c.file : "");
    }
}

TEST_F(ShowHotKeyTest, AChangeIsStoredOnlyWhenItCanBeRegistered) {
    ShowHotKey showKey(&service, [this] { ++shows; });
    ASSERT_TRUE(showKey.RegisterStored());
    HotKey f5;
    f5.shift = true;
    f5.ctrl = true;
    f5.key = 0x74;
    ASSERT_TRUE(showKey.Change(f5));
    // Shift (4) plus Ctrl (2) give 6.
    EXPECT_EQ(service.registered["ShowMainWnd"].modifiers, 6u);
    EXPECT_EQ(Stored()["Key"].asInt(), 0x74);
    EXPECT_TRUE(Stored()["Shift"].asBool());

    HotKey taken;
    taken.ctrl = true;
    taken.key = 'J';
    // Ctrl+J is marked as held elsewhere with Ctrl's flag 2, so registering it fails.
    service.taken.push_back({2u, 'J'});
    EXPECT_FALSE(showKey.Change(taken));
    EXPECT_FALSE(showKey.Registered());
    EXPECT_EQ(showKey.Key(), taken) << "the page shows what was tried";
    EXPECT_EQ(Stored()["Key"].asInt(), 0x74) << "the stored key stays";

    // A key that cannot be saved would be gone at the next start: the stored one comes back.
    ASSERT_TRUE(showKey.Change(f5));
    // From here on every save fails, as it would on a read-only file system.
    AppSettings::Instance().SetWriteFile([](const std::string&, const std::string&) {
        errno = EROFS;
        return false;
    });
    HotKey f9;
    f9.alt = true;
    f9.key = 0x78;
    // The save fails, so f5 is registered again and the file still holds 0x74.
    EXPECT_FALSE(showKey.Change(f9));
    EXPECT_TRUE(showKey.Registered());
    EXPECT_EQ(showKey.Key(), f5);
    EXPECT_EQ(service.registered["ShowMainWnd"].key, 0x74u);
    EXPECT_EQ(Stored()["Key"].asInt(), 0x74);
    service.registered["ShowMainWnd"].pressed();
    // The restored registration still calls the same callback.
    EXPECT_EQ(shows, 1);
}

TEST_F(ShowHotKeyTest, WithoutAGlobalKeyServiceNothingIsRegisteredAndTheKeyGoesWithTheProgram) {
    {
        // With a null service nothing can be registered.
        ShowHotKey none(nullptr, [] {});
        EXPECT_FALSE(none.RegisterStored());
        EXPECT_FALSE(none.Registered());
    }
    {
        ShowHotKey showKey(&service, [] {});
        ASSERT_TRUE(showKey.RegisterStored());
    }
    // Destroying the ShowHotKey removed its registration.
    EXPECT_TRUE(service.registered.empty());
}

}  // namespace
