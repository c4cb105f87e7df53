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

    const std::vector<std::string> keys = fuzz::MemberNames(table.Table(), 32);
    for (const LanguageRow& row : LanguageList()) {
        table.SetCurrentLanguage(row.name);
        (void)table.Translate(row.displayKey);
        for (const std::string& key : keys) (void)table.Translate(key);
    }
    for (const std::string& key : keys) {
        for (const std::string& language : fuzz::MemberNames(table.Table()[key], 20)) {
            table.SetCurrentLanguage(language);
            (void)table.Translate(key);
        }
    }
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
