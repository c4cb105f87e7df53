/*
 * Checks which environment variables decide the interface locale name and the regional locale
 * name. Each variable is set or unset through ScopedEnv for the span of one case, so values do not
 * carry over. The interface name follows the gettext order, LANGUAGE, LC_ALL, LC_MESSAGES, LANG,
 * while the regional name ignores LANGUAGE.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/Locale.h"
#include "support/TempDir.h"

namespace {

using Env = std::optional<std::string>;

TEST(LocaleTest, InterfaceLocaleFollowsTheGettextOrder) {
    struct Case {
        Env language, lcAll, lcMessages, lang;
        const char* expected;
    };
    // From a LANGUAGE list only the first entry is taken, so pt_BR:pt:en gives pt_BR; an empty
    // variable counts as unset and the next in order decides; with none set the name is empty.
    const Case cases[] = {
        {"pt_BR:pt:en", "de_DE.UTF-8", "fr_FR", "ja_JP", "pt_BR"},
        {"", "de_DE.UTF-8", "fr_FR", "ja_JP", "de_DE.UTF-8"},
        {std::nullopt, std::nullopt, "fr_FR", "ja_JP", "fr_FR"},
        {std::nullopt, "", "", "zh_TW.UTF-8", "zh_TW.UTF-8"},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        ScopedEnv language("LANGUAGE", c.language);
        ScopedEnv lcAll("LC_ALL", c.lcAll);
        ScopedEnv lcMessages("LC_MESSAGES", c.lcMessages);
        ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(platform::UiLocaleName(), c.expected);
    }
}

TEST(LocaleTest, RegionalLocaleIgnoresTheLanguageList) {
    ScopedEnv language("LANGUAGE", "fr_FR");
    ScopedEnv lcAll("LC_ALL", std::nullopt);
    ScopedEnv noCtype("LC_CTYPE", std::nullopt);
    ScopedEnv lang("LANG", "zh_CN.UTF-8");
    EXPECT_EQ(platform::UserLocaleName(), "zh_CN.UTF-8");
    // LC_CTYPE, once set, outranks LANG for the regional name; LC_ALL is cleared above so it
    // cannot decide either check.
    ScopedEnv lcCtype("LC_CTYPE", "de_AT.UTF-8");
    EXPECT_EQ(platform::UserLocaleName(), "de_AT.UTF-8");
}

}  // namespace
