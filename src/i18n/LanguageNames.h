// The interface languages: their flags, names and the table keys of their display names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LanguageRow {
    std::uint32_t flag;
    std::string name;        // "CN", "TCN", "English", ...
    std::string displayKey;  // Simplified Chinese key of the display name in the table
};

// The seventeen languages in the order they are offered to the user.
const std::vector<LanguageRow>& LanguageList();

// The language name of a flag; a flag not in the list (or several flags) gives "English".
std::string LanguageNameOfFlag(std::uint32_t flag);

// The interface language of a locale name such as "zh_TW.UTF-8" or "pt-BR": Taiwan's Chinese
// is "TCN", every other Chinese is "CN"; languages without a translation give "English".
std::string LanguageNameOfLocale(const std::string& localeName);

// Whether the language is written from right to left, so that the interface is mirrored.
bool IsRightToLeftLanguage(const std::string& name);
