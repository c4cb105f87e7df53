/*
 * Loads two JSON documents, the application configuration and the colours, and answers typed
 * getters over them; a missing member or one of the wrong type reads as an empty string or 0. The
 * configuration comes from AppCfgForTest.js beside the program when that parses, else from the
 * archive entry, and both loads must run before the getters see any value. Beside the documents
 * the class keeps lazily filled state: the normalised special-application set, the paths of icons
 * copied from the archive into a per-user temporary folder, and an AppIconFinder that resolves
 * program icons. The free helpers normalise process names and cut region codes out of locale
 * names.
 */
#include "settings/AppConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

#include "app/CLogFile.h"
#include "app/SysUtils.h"
#include "i18n/LanguageTable.h"
#include "platform/IKnownFolders.h"
#include "platform/Locale.h"
#include "platform/PrivateFolder.h"
#include "settings/JsonFile.h"

namespace {

// Returns a function-local static null rather than inserting, so lookups never change the document
// and calls can be chained, as PerLanguage does on the result of a first Find.
const Json::Value& Find(const Json::Value& object, const std::string& key) {
    static const Json::Value null;
    if (!object.isObject()) {
        return null;
    }
    const Json::Value* found = object.find(key.data(), key.data() + key.size());
    return found == nullptr ? null : *found;
}

std::string StringOf(const Json::Value& value) {
    return value.isString() ? value.asString() : std::string();
}

// A missing source or entry resets *out to null, so a failed load leaves the getters reading empty
// values instead of those of an earlier load.
bool ParseEntry(const EntrySource& source, const std::string& entryName, Json::Value* out) {
    std::vector<std::uint8_t> bytes;
    if (!source || !source(entryName, &bytes)) {
        *out = Json::Value();
        return false;
    }
    return ParseJsonBytes(bytes, kJsonUtf8, out);
}

}  // namespace

// currentLanguage is left unset here, so CurrentLanguage falls back to the process-wide language
// table.
AppConfigSources ProgramAppConfigSources(const platform::IKnownFolders& folders,
                                         EntrySource cfgArchive) {
    AppConfigSources sources;
    sources.cfgArchive = std::move(cfgArchive);
    sources.programFolder = folders.ProgramFolder();
    sources.tempFolder = folders.Temp();
    sources.dataFolders = folders.SharedDataFolders();
    return sources;
}

// m_sources is declared before m_iconFinder, so it is already constructed when the finder reads
// its folders; swapping the two declarations would hand the finder an unconstructed member.
AppConfig::AppConfig(AppConfigSources sources)
    : m_sources(std::move(sources)), m_iconFinder(m_sources.dataFolders) {}

AppConfig& AppConfig::Instance() {
    return ProcessInstance<AppConfig>::Instance();
}

bool AppConfig::LoadAppConfig() {
    if (!m_sources.programFolder.empty() &&
        ReadJsonFile(m_sources.programFolder + "/AppCfgForTest.js", &m_cfg, kJsonUtf8)) {
        return true;
    }
    return ParseEntry(m_sources.cfgArchive, "AppCfg.json", &m_cfg);
}

bool AppConfig::LoadColors() {
    return ParseEntry(m_sources.cfgArchive, "Color.json", &m_colors);
}

std::string AppConfig::Text(const char* member) const {
    return StringOf(Find(m_cfg, member));
}

// Only a JSON integer counts: a string such as "1" reads as 0, so GetDisableAdPicLoop treats it as
// off.
int AppConfig::Integer(const char* member) const {
    const Json::Value& value = Find(m_cfg, member);
    return value.isInt() ? value.asInt() : 0;
}

// The default applies before trimming, so a brand of only spaces trims to an empty name rather
// than to the default.
std::string AppConfig::GetBrandName() const {
    const std::string brand = Text("BrandName");
    return Trim(brand.empty() ? std::string("VELTRA") : brand);
}

std::string AppConfig::GetProjectName() const {
    return Text("ProjectName");
}
std::string AppConfig::GetWndTitle() const {
    return Text("WndTitle");
}
int AppConfig::GetWndMarkValue() const {
    return Integer("WndMarkValue");
}
// For example, the brand "Acme" gives "AcmeWndMark".
std::string AppConfig::GetWndMark() const {
    return GetBrandName() + "WndMark";
}
const Json::Value& AppConfig::GetCustomerCode() const {
    return Find(m_cfg, "CustomerCode");
}
std::string AppConfig::GetUpdateDescUrl() const {
    return Text("UpdateDescUrl");
}
std::string AppConfig::GetServerUrl() const {
    return Text("ServerUrl");
}
std::string AppConfig::GetAdUrl() const {
    return Text("AdUrl");
}
std::string AppConfig::GetLicenceUrl() const {
    return Text("LicenceUrl");
}
std::string AppConfig::GetProblemFeedbackUrl() const {
    return Text("ProblemFeedbackUrl");
}
int AppConfig::GetDisableAdPicLoop() const {
    return Integer("DisableAdPicLoop");
}

std::string AppConfig::CurrentLanguage() const {
    return m_sources.currentLanguage ? m_sources.currentLanguage() : GetCurrentLanguage();
}

// For {"EN": "A", "CN": "B"}, the language "CN" gives "B", while "DE" gives "" because nothing
// falls back; a number or other non-string value gives "" too.
std::string AppConfig::PerLanguage(const char* member) const {
    const Json::Value& value = Find(m_cfg, member);
    if (value.isObject()) {
        return StringOf(Find(value, CurrentLanguage()));
    }
    return StringOf(value);
}

std::string AppConfig::GetCompanyName() const {
    return PerLanguage("CompanyName");
}
std::string AppConfig::GetDeclaration() const {
    return PerLanguage("Declaration");
}

std::string AppConfig::GetMallUrl() const {
    return Text(CurrentLanguage() == "CN" ? "MallUrl_CN" : "MallUrl");
}

// Example: " 0xFF336699 " trims to "0xFF336699", loses its prefix and parses as 0xFF336699.
// from_chars stops at the first non-hex character and still succeeds, so "FF33zz" gives 0xFF33; an
// empty text or a leading sign fails, and more than eight digits overflow, both giving 0.
std::uint32_t AppConfig::GetColor(const std::string& member) const {
    std::string text = Trim(StringOf(Find(m_colors, member)));
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.erase(0, 2);
    }
    std::uint32_t color = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), color, 16);
    (void)end;
    return error == std::errc() ? color : 0;
}

bool AppConfig::IsSpecialApp(const std::string& processName) {
    if (m_specialApps.empty() && !m_sources.programFolder.empty()) {
        Json::Value list;
        if (ReadJsonFile(m_sources.programFolder + "/SpecialApp.js", &list, kJsonUtf8) &&
            list.isArray()) {
            for (const Json::Value& entry : list) {
                // Entries go through the same normalisation as the names they are compared
                // with, so "Foo Bar.exe" on the list matches the process "foobar.EXE".
                if (std::string name = NormaliseAppName(StringOf(entry)); !name.empty()) {
                    m_specialApps.insert(std::move(name));
                }
            }
        }
    }
    // For example, "  Foo Bar.EXE " becomes "foobar"; a name that normalises to nothing is never
    // special.
    const std::string name = NormaliseAppName(processName);
    return !name.empty() && m_specialApps.count(name) != 0;
}

std::string AppConfig::IconFolder() const {
    // The temporary folder is shared by all users: the folder is per user and private, so
    // nobody else can plant an icon or a link in it.
    return m_sources.tempFolder + "/veltra-" + platform::CurrentUserTag();
}

std::string AppConfig::WriteIcon(const std::string& entryName) {
    std::vector<std::uint8_t> bytes;
    if (!m_sources.cfgArchive || !m_sources.cfgArchive(entryName, &bytes) || bytes.empty()) {
        return {};
    }
    const std::string folder = IconFolder();
    // The check on the temporary folder comes after the folder name is built, because an empty
    // temporary folder would put that name at the file-system root.
    if (m_sources.tempFolder.empty() || !platform::PreparePrivateFolder(folder)) {
        AppLog().Write("AppConfig: icon folder " + folder + " is not private to this user");
        return {};
    }
    const std::string path = folder + "/" + entryName;
    // A copy in the temporary folder: written whole, no need to reach the disk. The copy of an
    // earlier start is kept when it holds the same bytes (the folder is this user's alone).
    const std::string wanted(bytes.begin(), bytes.end());
    std::string existing;
    // Same bytes as the earlier copy: the path is returned without writing again.
    if (ReadWholeFile(path, &existing) && existing == wanted) {
        return path;
    }
    if (!WriteFileAtomic(path, wanted, false)) {
        AppLog().Write("AppConfig: cannot write " + path);
        return {};
    }
    return path;
}

std::string AppConfig::GetUnknownAppIcon() {
    if (m_unknownAppIcon.empty()) {
        m_unknownAppIcon = WriteIcon("UnkownApp.ico");
    }
    return m_unknownAppIcon;
}

std::string AppConfig::GetOfflineIcon() {
    if (m_offlineIcon.empty()) {
        m_offlineIcon = WriteIcon("offline.ico");
    }
    return m_offlineIcon;
}

AppIcon AppConfig::GetAppIcon(const std::string& path) {
    if (path.empty() || path == Translate("所有程序")) {
        return {};
    }
    AppIcon icon = m_iconFinder.Find(path);
    // Find leaves file empty both when nothing matched and when only a theme name was found; in
    // the second case the unknown icon sits beside the theme name.
    if (icon.file.empty()) {
        icon.file = GetUnknownAppIcon();
    }
    return icon;
}

// Example: " Foo Bar.EXE " gives "foobar". Every ".exe" is removed, inside the name as well, so
// "my.exeditor.exe" gives "myditor"; spaces go before this, so "a .exe" gives "a".
std::string NormaliseAppName(const std::string& name) {
    std::string text = Trim(name);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    for (auto at = text.find(".exe"); at != std::string::npos; at = text.find(".exe")) {
        text.erase(at, 4);
    }
    return text;
}

// Examples: "sr_RS@latin" cuts to "sr_RS" and gives "RS"; "C" has no separator and comes back
// whole; "zh-Hant-TW" gives everything after the first separator, "Hant-TW".
std::string RegionCodeOf(const std::string& localeName) {
    // The system's name is limited to 85 characters with its terminator.
    std::string name = localeName.substr(0, localeName.find_first_of(".@")).substr(0, 84);
    const auto separator = name.find_first_of("_-");
    return separator == std::string::npos ? name : name.substr(separator + 1);
}

std::string RegionCode() {
    return RegionCodeOf(platform::UserLocaleName());
}
