/*
 * Maps between the seventeen interface languages' flags, names and display keys, and turns a
 * locale string into a language name. LanguageList holds the one table of rows in the order they
 * are offered, and LanguageNameOfFlag searches it. LanguageNameOfLocale uses its own map of
 * language codes, kept apart from the rows. Any input that matches nothing comes out as "English".
 */
#include "i18n/LanguageNames.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

// Each byte goes through unsigned char because std::tolower and std::toupper are undefined for
// negative char values.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

// Built once on first call and then shared. Row order, not flag value, is the order offered to the
// user, so 0x8 comes before 0x4.
const std::vector<LanguageRow>& LanguageList() {
    static const std::vector<LanguageRow> rows = {
        {0x1, "CN", "简体中文"},
        {0x2, "TCN", "繁体中文"},
        {0x8, "Japan", "日语"},
        {0x4, "Korean", "韩语"},
        {0x10, "English", "英语"},
        {0x40, "French", "法语"},
        {0x20, "German", "德语"},
        {0x80, "Russian", "俄语"},
        {0x10000, "Swedish", "瑞典语"},
        {0x100, "Polish", "波兰语"},
        {0x200, "Dutch", "荷兰语"},
        {0x400, "Indonesia", "印尼语"},
        {0x800, "Italian", "意大利语"},
        {0x2000, "Portu", "葡萄牙语"},
        {0x1000, "Spaish", "西班牙语"},
        {0x4000, "Arabic", "阿拉伯语"},
        {0x8000, "Malaysian", "马来西亚语"},
    };
    return rows;
}

// Needs an exact match. A word with two flags set, such as 0x1 | 0x2 = 0x3, matches no row and
// gives "English", as does 0.
std::string LanguageNameOfFlag(std::uint32_t flag) {
    for (const LanguageRow& row : LanguageList()) {
        if (row.flag == flag) {
            return row.name;
        }
    }
    return "English";
}

std::string LanguageNameOfLocale(const std::string& localeName) {
    // language[_territory][.codeset][@modifier]; BCP 47 style "pt-BR" is taken as well.
    const std::string bare = localeName.substr(0, localeName.find_first_of(".@"));
    // For "zh_TW.UTF-8", bare is "zh_TW", the separator sits at 2, the language is "zh" and the
    // territory "TW", giving "TCN". "zh_HK" gives "CN", and an empty name or "C" finds no language
    // and gives "English".
    const auto separator = bare.find_first_of("_-");
    // Case is folded so "PT-br" and "pt_BR" agree. Only Chinese looks at the territory; "id" and
    // "in" both give "Indonesia".
    const std::string language = Lower(bare.substr(0, separator));
    const std::string territory =
        separator == std::string::npos ? std::string() : Upper(bare.substr(separator + 1));

    if (language == "zh") {
        return territory == "TW" ? "TCN" : "CN";
    }
    static const std::map<std::string, std::string> byLanguage = {
        {"en", "English"},   {"fr", "French"},  {"de", "German"},    {"id", "Indonesia"},
        {"in", "Indonesia"}, {"it", "Italian"}, {"ja", "Japan"},     {"ko", "Korean"},
        {"pl", "Polish"},    {"pt", "Portu"},   {"es", "Spaish"},    {"ru", "Russian"},
        {"ar", "Arabic"},    {"nl", "Dutch"},   {"ms", "Malaysian"}, {"sv", "Swedish"},
    };
    const auto found = byLanguage.find(language);
    return found == byLanguage.end() ? std::string("English") : found->second;
}

bool IsRightToLeftLanguage(const std::string& name) {
    // Arabic is the one right-to-left language of the table.
    return name == "Arabic";
}
