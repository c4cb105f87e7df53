// The brand and colour configuration: names, company texts, web addresses, window marker and
// customer codes (AppCfg.json), interface colours (Color.json), the special-application list
// (SpecialApp.js beside the program) and the icons of the configuration archive.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ProcessInstance.h"
#include "settings/AppIconFinder.h"
#include "settings/EntrySource.h"

struct AppConfigSources {
    EntrySource cfgArchive;     // entries of the embedded configuration archive
    std::string programFolder;  // where AppCfgForTest.js and SpecialApp.js are looked for
    std::string tempFolder;     // below which the icons are written
    // The current interface language name; the process-wide language table when not given.
    std::function<std::string()> currentLanguage;
    // Where the desktop's application entries and icons lie, the user's first.
    std::vector<std::string> dataFolders{};
};

namespace platform {
class IKnownFolders;
}

// The sources of the running program: its folder and the temporary folder.
AppConfigSources ProgramAppConfigSources(const platform::IKnownFolders& folders,
                                         EntrySource cfgArchive);

class AppConfig {
public:
    explicit AppConfig(AppConfigSources sources = {});

    // The configuration in use; a ScopedInstance replaces it with a fresh one for its lifetime.
    static AppConfig& Instance();
    class ScopedInstance : public ProcessInstance<AppConfig>::Scoped {
    public:
        explicit ScopedInstance(AppConfigSources sources)
            : Scoped(std::make_unique<AppConfig>(std::move(sources))) {}
        AppConfig& Config() { return Get(); }
    };

    // Set once at start-up, before loading.
    void SetSources(AppConfigSources sources) {
        m_sources = std::move(sources);
        m_iconFinder = AppIconFinder(m_sources.dataFolders);
    }

    // AppCfgForTest.js beside the program when it exists and parses, else AppCfg.json of the
    // archive. False when neither gives a document; every getter then reads empty.
    bool LoadAppConfig();
    bool LoadColors();

    // "VELTRA" when empty, then trimmed.
    std::string GetBrandName() const;
    std::string GetProjectName() const;
    std::string GetWndTitle() const;
    int GetWndMarkValue() const;
    // The brand name followed by "WndMark": the property that marks the main window.
    std::string GetWndMark() const;
    const Json::Value& GetCustomerCode() const;
    // The text of the current language; a plain string serves every language. No fallback.
    std::string GetCompanyName() const;
    std::string GetDeclaration() const;
    // "MallUrl_CN" for the language "CN", else "MallUrl".
    std::string GetMallUrl() const;
    std::string GetUpdateDescUrl() const;
    std::string GetServerUrl() const;
    std::string GetAdUrl() const;
    std::string GetLicenceUrl() const;
    std::string GetProblemFeedbackUrl() const;
    int GetDisableAdPicLoop() const;

    // ARGB of a Color.json member ("0xAARRGGBB"); 0 when missing or unreadable.
    std::uint32_t GetColor(const std::string& member) const;

    // Whether the process name is on SpecialApp.js's list, comparing without case, spaces and
    // ".exe". The list is read on first use and again while it is still empty.
    bool IsSpecialApp(const std::string& processName);

    // Paths of the icons written from the archive into this user's folder below the temporary
    // folder; empty when the icon is missing or cannot be written (tried again on next use).
    std::string GetUnknownAppIcon();
    std::string GetOfflineIcon();

    // The icon shown for an application profile: none for "all programs" (an empty path or
    // the entry's translated name), else the program's own icon, else the unknown-application
    // icon (as `file`, also behind a theme name that the desktop may not know).
    AppIcon GetAppIcon(const std::string& path);

    // The folder the icons are written to.
    std::string IconFolder() const;

private:
    std::string Text(const char* member) const;
    int Integer(const char* member) const;
    std::string PerLanguage(const char* member) const;
    std::string CurrentLanguage() const;
    std::string WriteIcon(const std::string& entryName);

    AppConfigSources m_sources;
    Json::Value m_cfg;
    Json::Value m_colors;
    std::set<std::string> m_specialApps;
    std::string m_unknownAppIcon;
    std::string m_offlineIcon;
    AppIconFinder m_iconFinder;
};

// The name as the special-application list compares it: trimmed, lower-case, without spaces
// and without any ".exe".
std::string NormaliseAppName(const std::string& name);

// The region of a locale name: what follows the first separator ("zh_CN.UTF-8" and "zh-CN"
// give "CN"); the whole name when it has none.
std::string RegionCodeOf(const std::string& localeName);
// The region of the user's locale.
std::string RegionCode();
