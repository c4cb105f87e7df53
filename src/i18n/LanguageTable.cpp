#include "i18n/LanguageTable.h"

#include <string_view>
#include <vector>

#include "app/SysUtils.h"
#include "platform/Locale.h"
#include "settings/JsonFile.h"

namespace {

bool LoadFrom(const EntrySource& source, Json::Value* table) {
    std::vector<std::uint8_t> bytes;
    if (!source || !source("Lang.json", &bytes)) {
        return false;
    }
    return ParseJsonBytes(bytes, kJsonUtf8, table) && table->isObject();
}

}  // namespace

LanguageTable& LanguageTable::Instance() {
    return ProcessInstance<LanguageTable>::Instance();
}

bool LanguageTable::Load(const LanguageSources& sources) {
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

    if (!LoadFrom(sources.pack, &m_table) && !LoadFrom(sources.builtIn, &m_table)) {
        m_table = Json::Value();
        return false;
    }
    return true;
}

void LanguageTable::SetCurrentLanguage(const std::string& name) {
    std::string trimmed = Trim(name);
    if (!trimmed.empty()) {
        m_current = std::move(trimmed);
    }
}

std::string LanguageTable::Translate(const std::string& text) const {
    if (!m_table.isObject()) {
        return text;
    }
    const Json::Value* entry = m_table.find(text.data(), text.data() + text.size());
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
    if (kind == ControlKind::Edit) {
        if (setter) {
            setter(text);
        }
        return;
    }
    m_registry.Record(control, kind, text, setter);
    if (setter) {
        setter(Translate(text));
    }
}

void LanguageTable::SwitchLanguage(std::uint32_t flag) {
    m_current = LanguageNameOfFlag(flag);
    m_registry.Retranslate([this](const std::string& source) { return Translate(source); });
}

LanguageSources ProgramLanguageSources(const std::string& programFolder, EntrySource pack,
                                       EntrySource builtIn) {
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
