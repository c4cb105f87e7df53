// The shipped language table is data the whole interface depends on: every source text must
// carry all sixteen translations, none of them blank.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SysUtils.h"
#include "i18n/LanguageNames.h"
#include "settings/JsonFile.h"

namespace {

// The path is built from TABLET_SOURCE_DIR, so the test reads the table in the source tree's
// data/pack folder.
const std::string kLangJson = std::string(TABLET_SOURCE_DIR) + "/data/pack/Lang.json";

TEST(LangJsonDataTest, EveryEntryHasAllSixteenLanguages) {
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(kLangJson, &bytes));
    // Passes only when the first three bytes are not the UTF-8 byte-order mark; compare also
    // returns nonzero for a file shorter than three bytes.
    EXPECT_NE(bytes.compare(0, 3, "\xEF\xBB\xBF"), 0)
        << "Lang.json is written without a byte-order mark";
    Json::Value table;
    ASSERT_TRUE(ParseJsonBytes(bytes, kJsonUtf8, &table)) << "Lang.json does not parse";
    ASSERT_TRUE(table.isObject());
    ASSERT_FALSE(table.empty());

    // CN is left out because its text is the source text itself; the other 16 rows must each have
    // a translation.
    std::vector<std::string> translated;  // every language but the source language
    for (const LanguageRow& row : LanguageList()) {
        if (row.name != "CN") {
            translated.push_back(row.name);
        }
    }
    ASSERT_EQ(translated.size(), 16u);

    for (const std::string& source : table.getMemberNames()) {
        const Json::Value& entry = table[source];
        ASSERT_TRUE(entry.isObject()) << source;
        for (const std::string& language : translated) {
            const Json::Value& text = entry[language];
            // A translation of only spaces fails too, since it is trimmed before the emptiness
            // check.
            EXPECT_TRUE(text.isString() && !Trim(text.asString()).empty())
                << "\"" << source << "\" has no " << language << " translation";
        }
        // This is the reverse check: a member naming no row of LanguageList fails, while CN counts
        // as known.
        for (const std::string& language : entry.getMemberNames()) {
            bool known = false;
            for (const LanguageRow& row : LanguageList()) {
                known = known || row.name == language;
            }
            EXPECT_TRUE(known) << "\"" << source << "\" has the unknown language \"" << language
                               << "\"";
        }
    }

    // Each language's display key must itself be a source text of the table.
    for (const LanguageRow& row : LanguageList()) {
        EXPECT_TRUE(table.isMember(row.displayKey))
            << "the display name of " << row.name << " is not in the table";
    }
}

}  // namespace
