// The language table: Simplified Chinese source texts mapped to their translations, the
// current interface language and the registry of translated control texts.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/ProcessInstance.h"
#include "i18n/LanguageNames.h"
#include "i18n/JsonObjectIndex.h"
#include "i18n/TextRegistry.h"
#include "settings/EntrySource.h"

// Where the start-up choice takes its inputs from.
struct LanguageSources {
    EntrySource pack;         // entry "Lang.json" of the resource pack beside the program
    EntrySource builtIn;      // the copy of Lang.json compiled into the program
    std::string langCfgPath;  // program folder + "/Lang.cfg" (optional file)
    std::string localeName;   // the user's interface locale, e.g. "zh_TW.UTF-8"
};

class LanguageTable {
public:
    // The table in use; a ScopedInstance replaces it with a fresh one for its lifetime.
    static LanguageTable& Instance();
    class ScopedInstance : public ProcessInstance<LanguageTable>::Scoped {
    public:
        ScopedInstance() : Scoped(std::make_unique<LanguageTable>()) {}
        LanguageTable& Table() { return Get(); }
    };

    // Loads the table (pack first, else the built-in copy) and chooses the start-up language:
    // the locale's language, overridden by a non-blank "LangType" of Lang.cfg. True when a
    // table was loaded.
    bool Load(const LanguageSources& sources);

    // A name that is blank after trimming changes nothing.
    void SetCurrentLanguage(const std::string& name);
    const std::string& CurrentLanguage() const { return m_current; }

    // The text in the current language; the text itself when the table has no non-empty
    // translation for it.
    std::string Translate(const std::string& text) const;

    // The text hook: every user-visible text of a control is set through here. Edit controls
    // get the text unchanged; others are recorded and get the translation.
    void SetControlText(ControlKey control, ControlKind kind, const std::string& text,
                        const TextSetter& setter);
    // The destruction hook.
    void ForgetControl(ControlKey control) { m_registry.Forget(control); }
    const TextRegistry& Registry() const { return m_registry; }

    // Makes the language of the flag current and sets every recorded control's text again.
    void SwitchLanguage(std::uint32_t flag);

    // The table's entry of a source text (an object of translations by language name); null
    // when the table has none.
    Json::Value Entry(const std::string& text) const;
    // The source texts of the table, at most `limit` of them.
    std::vector<std::string> SourceTexts(std::size_t limit) const;

private:
    // The entry, parsed when first asked for; nullptr when there is none. Called with
    // m_entriesLock held.
    const Json::Value* FindEntry(const std::string& text) const;
    bool Adopt(std::vector<std::uint8_t> bytes);

    // The table's text and where each entry lies in it; entries are parsed when first used.
    std::string m_text;
    std::unordered_map<std::string, JsonSpan> m_index;
    mutable std::mutex m_entriesLock;
    mutable std::unordered_map<std::string, Json::Value> m_entries;
    // A table that is JSON only to the lenient parser (comments, say) is kept whole instead.
    Json::Value m_table;
    std::string m_current;
    TextRegistry m_registry;
};

// The sources of the running program: Lang.cfg in its folder and the user's interface locale.
LanguageSources ProgramLanguageSources(const std::string& programFolder, EntrySource pack,
                                       EntrySource builtIn);

// The process-wide table.
bool LoadLanguageTable(const LanguageSources& sources);
void SetCurrentLanguage(const std::string& name);
std::string GetCurrentLanguage();
std::string Translate(const std::string& text);
void SwitchLanguage(std::uint32_t flag);
