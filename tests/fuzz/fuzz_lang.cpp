// libFuzzer target of Lang.json: the bytes as the pack's table (and as Lang.cfg), then the
// lookups of the interface: every key in every language, the language list's display names,
// language switches and recorded control texts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "i18n/LanguageNames.h"
#include "i18n/LanguageTable.h"
#include "settings/JsonFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    LanguageTable table;
    LanguageSources sources;
    sources.pack = [&bytes](const std::string& name, std::vector<std::uint8_t>* out) {
        if (name != "Lang.json" || bytes.empty()) return false;
        *out = bytes;
        return true;
    };
    sources.langCfgPath = fuzz::ScratchFile("Lang.cfg", fuzz::Text(data, size));
    sources.localeName = "zh_TW.UTF-8";
    table.Load(sources);

    // The table reads strict JSON entry by entry; the lenient parser of the whole text must
    // find the same translation for every source text and language.
    Json::Value whole;
    const bool parsed = ParseJsonBytes(bytes, kJsonUtf8, &whole) && whole.isObject();
    const std::vector<std::string> keys = table.SourceTexts(32);
    for (const LanguageRow& row : LanguageList()) {
        table.SetCurrentLanguage(row.name);
        (void)table.Translate(row.displayKey);
        for (const std::string& key : keys) (void)table.Translate(key);
    }
    for (const std::string& key : keys) {
        const Json::Value entry = table.Entry(key);
        if (parsed && entry != whole[key]) __builtin_trap();
        for (const std::string& language : fuzz::MemberNames(entry, 20)) {
            table.SetCurrentLanguage(language);
            const std::string shown = table.Translate(key);
            // (A language name is trimmed, and a blank one changes nothing.)
            const Json::Value& expected = whole[key][table.CurrentLanguage()];
            if (parsed && expected.isString() && !expected.asString().empty() &&
                shown != expected.asString()) {
                __builtin_trap();
            }
        }
    }
    if (parsed && whole.size() != 0 && keys.empty()) __builtin_trap();
    std::string shown;
    int control = 0;
    for (const std::string& key : keys) {
        table.SetControlText(reinterpret_cast<ControlKey>(static_cast<std::intptr_t>(++control)),
                             ControlKind::Normal, key,
                             [&shown](const std::string& text) { shown = text; });
    }
    table.SwitchLanguage(LanguageList().front().flag);
    table.SwitchLanguage(0xFFFFFFFFu);
    return 0;
}
