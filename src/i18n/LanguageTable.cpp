/*
 * Holds the process-wide translation table and the current language name. Load picks the language
 * from the locale and Lang.cfg, then hands the pack's or the built-in Lang.json bytes to Adopt.
 * Adopt either indexes strict JSON by span or keeps a leniently parsed whole tree in m_table.
 * Lookups go through FindEntry under m_entriesLock, which parses an indexed entry on first use and
 * caches it in m_entries. Control texts pass through SetControlText into the registry, so
 * SwitchLanguage can set them again in the new language.
 */
#include "i18n/LanguageTable.h"

#include <string_view>
#include <vector>

#include "app/SysUtils.h"
#include "platform/JsonParse.h"
#include "platform/Locale.h"
#include "settings/JsonFile.h"

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// A missing source, a failed read and an empty entry all count as no table, so Load falls through
// to the next source.
bool ReadEntry(const EntrySource& source, std::vector<std::uint8_t>* bytes) {
    return source && source("Lang.json", bytes) && !bytes->empty();
}

}  // namespace

LanguageTable& LanguageTable::Instance() {
    return ProcessInstance<LanguageTable>::Instance();
}

bool LanguageTable::Load(const LanguageSources& sources) {
    // The locale's language is set first, so a Lang.cfg without a non-blank string "LangType"
    // leaves it in place.
    SetCurrentLanguage(LanguageNameOfLocale(sources.localeName));

    Json::Value cfg;
    if (!sources.langCfgPath.empty() && ReadJsonFile(sources.langCfgPath, &cfg, kJsonUtf8) &&
        cfg.isObject()) {
        constexpr std::string_view kLangType = "LangType";
        const Json::Value* langType =
            cfg.find(kLangType.data(), kLangType.data() + kLangType.size());
        if (langType != nullptr && langType->isString()) {
            SetCurrentLanguage(langType->asString());
        }
    }

    // Empties the table before any source is tried, so a load in which both sources fail keeps no
    // entries from an earlier table.
    Adopt({});
    std::vector<std::uint8_t> bytes;
    if (ReadEntry(sources.pack, &bytes) && Adopt(std::move(bytes))) {
        return true;
    }
    // Whatever the pack attempt left in the vector, moved-from or partly read, is emptied before
    // the built-in copy is read into it.
    bytes.clear();
    return ReadEntry(sources.builtIn, &bytes) && Adopt(std::move(bytes));
}

bool LanguageTable::Adopt(std::vector<std::uint8_t> bytes) {
    {
        // Only m_entries is guarded. Clearing it under the lock drops every pointer FindEntry
        // could have handed out.
        const std::lock_guard lock(m_entriesLock);
        m_entries.clear();
    }
    m_table = Json::Value();
    m_index.clear();
    m_text.assign(bytes.begin(), bytes.end());
    if (m_text.empty()) {
        return false;
    }
    // A leading UTF-8 byte order mark is not strict JSON, so it is cut from the text before
    // indexing.
    if (std::string_view(m_text).starts_with(kUtf8Bom)) {
        m_text.erase(0, kUtf8Bom.size());
    }
    // The usual case: strict JSON, indexed in one pass and read entry by entry later.
    if (IndexJsonObject(m_text, &m_index)) {
        return true;
    }
    // The lenient parser below works from the original bytes, which still carry any byte order
    // mark, not from m_text.
    m_text.clear();
    // Anything else the lenient parser takes is kept whole, as it always was.
    Json::Value table;
    if (ParseJsonBytes(bytes, kJsonUtf8, &table) && table.isObject()) {
        m_table = std::move(table);
        return true;
    }
    return false;
}

const Json::Value* LanguageTable::FindEntry(const std::string& text) const {
    if (m_table.isObject()) {
        return m_table.find(text.data(), text.data() + text.size());
    }
    const auto cached = m_entries.find(text);
    if (cached != m_entries.end()) {
        return &cached->second;
    }
    const auto span = m_index.find(text);
    if (span == m_index.end()) {
        return nullptr;
    }
    // Each indexed entry is parsed once and cached. unordered_map keeps element addresses across
    // later insertions, so the returned pointer holds until Adopt clears the cache.
    Json::Value entry;
    platform::ParseJson(std::string_view(m_text).substr(span->second.offset, span->second.length),
                        &entry);
    return &m_entries.emplace(text, std::move(entry)).first->second;
}

Json::Value LanguageTable::Entry(const std::string& text) const {
    const std::lock_guard lock(m_entriesLock);
    const Json::Value* entry = FindEntry(text);
    // The entry is copied while the lock is held, because the pointer may not outlive the next
    // Adopt.
    return entry != nullptr ? *entry : Json::Value();
}

std::vector<std::string> LanguageTable::SourceTexts(std::size_t limit) const {
    std::vector<std::string> texts;
    if (m_table.isObject()) {
        for (const std::string& name : m_table.getMemberNames()) {
            if (texts.size() >= limit) break;
            texts.push_back(name);
        }
        return texts;
    }
    // The index is unordered, so the texts come in no set order and which ones fit under the limit
    // is not fixed.
    for (const auto& [text, span] : m_index) {
        if (texts.size() >= limit) break;
        texts.push_back(text);
    }
    return texts;
}

void LanguageTable::SetCurrentLanguage(const std::string& name) {
    std::string trimmed = Trim(name);
    if (!trimmed.empty()) {
        m_current = std::move(trimmed);
    }
}

std::string LanguageTable::Translate(const std::string& text) const {
    const std::lock_guard lock(m_entriesLock);
    const Json::Value* entry = FindEntry(text);
    // Falls back to the source text when the entry is missing, is not an object, or has no
    // non-empty string under the current name. With "French" current and the entry {"French": ""},
    // the text comes back unchanged.
    if (entry == nullptr || !entry->isObject()) {
        return text;
    }
    const Json::Value* translated =
        entry->find(m_current.data(), m_current.data() + m_current.size());
    if (translated == nullptr || !translated->isString() || translated->asString().empty()) {
        return text;
    }
    return translated->asString();
}

void LanguageTable::SetControlText(ControlKey control, ControlKind kind, const std::string& text,
                                   const TextSetter& setter) {
    // Edit text is user input. It is set as given and not recorded, so a language switch never
    // overwrites it.
    if (kind == ControlKind::Edit) {
        if (setter) {
            setter(text);
        }
        return;
    }
    // Recorded even when the setter is empty; Retranslate skips entries without a setter.
    m_registry.Record(control, kind, text, setter);
    if (setter) {
        setter(Translate(text));
    }
}

void LanguageTable::SwitchLanguage(std::uint32_t flag) {
    // A flag not in LanguageList makes "English" current. No blank check is needed here, since
    // LanguageNameOfFlag always returns a row name or "English".
    m_current = LanguageNameOfFlag(flag);
    m_registry.Retranslate([this](const std::string& source) { return Translate(source); });
}

LanguageSources ProgramLanguageSources(const std::string& programFolder, EntrySource pack,
                                       EntrySource builtIn) {
    // For the folder "/opt/app" the path is "/opt/app/Lang.cfg"; the locale name is taken once,
    // when the sources are built.
    return LanguageSources{std::move(pack), std::move(builtIn), programFolder + "/Lang.cfg",
                           platform::UiLocaleName()};
}

bool LoadLanguageTable(const LanguageSources& sources) {
    return LanguageTable::Instance().Load(sources);
}

void SetCurrentLanguage(const std::string& name) {
    LanguageTable::Instance().SetCurrentLanguage(name);
}

std::string GetCurrentLanguage() {
    return LanguageTable::Instance().CurrentLanguage();
}

std::string Translate(const std::string& text) {
    return LanguageTable::Instance().Translate(text);
}

void SwitchLanguage(std::uint32_t flag) {
    LanguageTable::Instance().SwitchLanguage(flag);
}
