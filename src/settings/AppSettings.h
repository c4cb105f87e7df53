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
    // Writes a whole file so that a crash leaves the old or the new content, false with errno
    // set when it cannot (defaults to WriteFileAtomic).
    using WriteFile = std::function<bool(const std::string& path, const std::string& bytes)>;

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
    void SetWriteFile(WriteFile write) { m_write = std::move(write); }

    // Reads the file; a missing, empty or malformed file leaves the document null (defaults).
    bool LoadSettings();
    // Writes the whole document through a temporary file renamed over the old one. When that
    // fails the document goes back to what the file holds, so that nothing shows a choice that
    // is gone at the next start, and the reason is posted as the settings' save failure.
    // Without a file path the document lives in memory only, and this is true.
    bool SaveSettings();
    const Json::Value& Document() const { return m_doc; }

    // False when no hot key with a "Key" is stored.
    bool GetHotKey(bool* shift, bool* ctrl, bool* alt, bool* win, int* key) const;
    // Each setter stores and saves; false when the save failed and the value is not kept.
    bool SetHotKey(bool shift, bool ctrl, bool alt, bool win, int key);

    bool GetRecvAdviseMsg() const;
    bool SetRecvAdviseMsg(bool on);
    bool GetEnableFeedback() const;
    bool SetEnableFeedback(bool on);

    // The stored language name. The first non-empty value read stays for the rest of the run:
    // a language chosen on the settings page takes effect at the next start.
    std::string GetLanguage();
    bool SetLanguage(const std::string& name);
    // The language the file holds now (empty when none), whatever was read at start.
    std::string StoredLanguage() const;

    // Whether the key pages show every key's function at once: empty until the user chose.
    std::optional<bool> GetShowAllFunctions() const;
    bool SetShowAllFunctions(bool on);

    int GetSkinIndex() const;
    const SkinPalette& GetSkin() const { return SkinPaletteOf(GetSkinIndex()); }
    // Stores and saves the index, repaints every skin client and posts "MsgType_SkinChanged";
    // nothing changes when the save fails.
    bool SetSkin(int index);
    void RegisterSkinClient(int slot, std::vector<SkinCallback> callbacks);

private:
    Json::Value& Member(const char* key);
    bool SetCompanionSwitch(const char* key, bool on);

    std::string m_path;
    Json::Value m_doc;
    std::string m_languageCache;
    std::vector<SkinClient> m_skinClients;
    CompanionNotify m_notify;
    WriteFile m_write;
};
