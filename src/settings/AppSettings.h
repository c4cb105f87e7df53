// The application's own preferences (hot key, companion switches, language, skin), kept in
// Setting.json in the data folder and written back whole after every change.
#pragma once

#include <json/value.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ProcessInstance.h"
#include "settings/SkinPalette.h"

class AppSettings {
public:
    // Told when a companion switch ("RecvAdviseMsg", "EnableFeedback") changed and was saved,
    // so that the companion server link can be restarted with the new value.
    using CompanionNotify = std::function<void(const std::string& setting, bool value)>;

    explicit AppSettings(std::string filePath = {});

    // The instance in use; a ScopedInstance replaces it with a fresh one for its lifetime.
    static AppSettings& Instance();
    class ScopedInstance : public ProcessInstance<AppSettings>::Scoped {
    public:
        explicit ScopedInstance(std::string filePath)
            : Scoped(std::make_unique<AppSettings>(std::move(filePath))) {}
        AppSettings& Settings() { return Get(); }
    };

    // Setting.json's full path (data folder + "/Setting.json"); set once at start-up.
    void SetFilePath(std::string filePath) { m_path = std::move(filePath); }
    const std::string& FilePath() const { return m_path; }
    void SetCompanionNotify(CompanionNotify notify) { m_notify = std::move(notify); }

    // Reads the file; a missing, empty or malformed file leaves the document null (defaults).
    bool LoadSettings();
    // Writes the whole document through a temporary file renamed over the old one.
    bool SaveSettings();
    const Json::Value& Document() const { return m_doc; }

    // False when no hot key with a "Key" is stored.
    bool GetHotKey(bool* shift, bool* ctrl, bool* alt, bool* win, int* key) const;
    void SetHotKey(bool shift, bool ctrl, bool alt, bool win, int key);

    bool GetRecvAdviseMsg() const;
    void SetRecvAdviseMsg(bool on);
    bool GetEnableFeedback() const;
    void SetEnableFeedback(bool on);

    // The stored language name. The first non-empty value read stays for the rest of the run:
    // a language chosen on the settings page takes effect at the next start.
    std::string GetLanguage();
    void SetLanguage(const std::string& name);

    // Whether the key pages show every key's function at once: empty until the user chose.
    std::optional<bool> GetShowAllFunctions() const;
    void SetShowAllFunctions(bool on);

    int GetSkinIndex() const;
    const SkinPalette& GetSkin() const { return SkinPaletteOf(GetSkinIndex()); }
    // Stores and saves the index, repaints every skin client and posts "MsgType_SkinChanged".
    void SetSkin(int index);
    void RegisterSkinClient(int slot, std::vector<SkinCallback> callbacks);

private:
    Json::Value& Member(const char* key);
    void SetCompanionSwitch(const char* key, bool on);

    std::string m_path;
    Json::Value m_doc;
    std::string m_languageCache;
    std::vector<SkinClient> m_skinClients;
    CompanionNotify m_notify;
};
