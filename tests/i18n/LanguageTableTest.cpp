/*
 * Tests how the language table picks its start-up language from the locale, Lang.cfg and a stored
 * choice. They also check how it falls back from the pack to the built-in copy and from a
 * translation to the source text, and how recorded control texts are set again on a language
 * switch. The JSON object index, the flag bits and the language list are tested on their own. Each
 * fixture serves its Lang.json bytes from in-memory strings through Bytes and keeps Lang.cfg in a
 * temporary program folder. Only the environment test reads the real locale variables, and it sets
 * them itself.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/SysUtils.h"
#include "i18n/JsonObjectIndex.h"
#include "i18n/LanguageTable.h"
#include "support/TempDir.h"

namespace {

const std::string kSettings = "\xE8\xAE\xBE\xE7\xBD\xAE";  // 设置
const std::string kSave = "\xE4\xBF\x9D\xE5\xAD\x98";      // 保存

// Serves content only under the name Lang.json. A null pointer makes the source report nothing,
// which is how the tests model a missing pack or built-in copy.
EntrySource Bytes(const std::string* content) {
    return [content](const std::string& name, std::vector<std::uint8_t>* bytes) {
        if (content == nullptr || name != "Lang.json") {
            return false;
        }
        bytes->assign(content->begin(), content->end());
        return true;
    };
}

class LanguageTableTest : public ::testing::Test {
protected:
    TempDir program;
    // The German and English members are ordinary translations. kSettings has an empty Japan
    // member, and kSave has a CN member, both used by the fallback tests below.
    std::string pack = R"({")" + kSettings +
                       R"(": {"English": "Settings", "German": "Einstellungen", "Japan": ""},
                           ")" +
                       kSave + R"(": {"English": "Save", "CN": "保存!"}})";
    std::string builtIn = R"({")" + kSettings + R"(": {"English": "Built-in settings"}})";

    LanguageSources Sources(const std::string& locale, const std::string* packBytes,
                            const std::string* builtInBytes) {
        // The values go to the pack source, the built-in source, Lang.cfg in the temporary program
        // folder and the locale, in the order LanguageSources declares them.
        return LanguageSources{Bytes(packBytes), Bytes(builtInBytes), program / "Lang.cfg", locale};
    }
};

TEST_F(LanguageTableTest, StartUpLanguageFromTheLocale) {
    // zh_TW gives TCN, but every other zh locale, HK included, gives CN. A locale with no row
    // (fi_FI), C and the empty name give English. Suffixes after '_', '-', '.' or '@' do not
    // change the result, e.g. de-AT gives German.
    const std::pair<const char*, const char*> cases[] = {
        {"zh_TW.UTF-8", "TCN"},
        {"zh_HK.UTF-8", "CN"},
        {"zh_CN.GB18030", "CN"},
        {"zh_SG", "CN"},
        {"ja_JP.UTF-8", "Japan"},
        {"pt_BR", "Portu"},
        {"es_MX.UTF-8", "Spaish"},
        {"ms_MY", "Malaysian"},
        {"id_ID", "Indonesia"},
        {"sv_SE.UTF-8", "Swedish"},
        {"nl_BE@euro", "Dutch"},
        {"ar_EG", "Arabic"},
        {"ko", "Korean"},
        {"de-AT", "German"},
        {"fi_FI.UTF-8", "English"},
        {"C", "English"},
        {"", "English"},
    };
    for (const auto& [locale, language] : cases) {
        LanguageTable table;
        // No Lang.cfg has been written in this test, so the locale alone decides.
        EXPECT_TRUE(table.Load(Sources(locale, &pack, nullptr)));
        EXPECT_EQ(table.CurrentLanguage(), language) << locale;
    }
}

TEST_F(LanguageTableTest, ProgramSourcesTakeTheLocaleFromTheEnvironment) {
    // With LANGUAGE unset, ProgramLanguageSources takes the locale from LC_ALL, and an empty
    // Lang.cfg object leaves its TCN in place.
    ScopedEnv language("LANGUAGE", std::nullopt);
    ScopedEnv lcAll("LC_ALL", "zh_TW.UTF-8");
    ASSERT_TRUE(WriteWholeFile(program / "Lang.cfg", "{}"));
    LanguageTable table;
    EXPECT_TRUE(table.Load(ProgramLanguageSources(program.Path(), Bytes(&pack), {})));
    EXPECT_EQ(table.CurrentLanguage(), "TCN");

    // Reloading the same table after Lang.cfg in the program folder gains a LangType lets that
    // value replace the environment's choice.
    ASSERT_TRUE(WriteWholeFile(program / "Lang.cfg", R"({"LangType": "Russian"})"));
    table.Load(ProgramLanguageSources(program.Path(), Bytes(&pack), {}));
    EXPECT_EQ(table.CurrentLanguage(), "Russian") << "Lang.cfg is looked for in the program folder";
}

TEST_F(LanguageTableTest, LangCfgOverridesTheLocaleUnlessBlankOrBroken) {
    // Only a string LangType that is not blank after trimming overrides the fr_FR locale, and a
    // leading byte-order mark is accepted. A number, another member, an array or truncated JSON
    // all leave French.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"LangType": " Korean "})", "Korean"},
        {"\xEF\xBB\xBF{\"LangType\": \"Polish\"}", "Polish"},
        {R"({"LangType": "   "})", "French"},
        {R"({"LangType": 3})", "French"},
        {R"({"Other": "Korean"})", "French"},
        {R"(["Korean"])", "French"},
        {R"({"LangType": )", "French"},
    };
    for (const auto& [cfg, language] : cases) {
        ASSERT_TRUE(WriteWholeFile(program / "Lang.cfg", cfg));
        LanguageTable table;
        table.Load(Sources("fr_FR.UTF-8", &pack, nullptr));
        EXPECT_EQ(table.CurrentLanguage(), language) << cfg;
    }
}

TEST_F(LanguageTableTest, StoredLanguageWinsOverLangCfg) {
    ASSERT_TRUE(WriteWholeFile(program / "Lang.cfg", R"({"LangType": "Korean"})"));
    LanguageTable table;
    table.Load(Sources("fr_FR", &pack, nullptr));
    // An empty stored language is ignored, so the Lang.cfg choice made at Load stays; a non-empty
    // one replaces it.
    table.SetCurrentLanguage("");  // nothing stored: Lang.cfg stays
    EXPECT_EQ(table.CurrentLanguage(), "Korean");
    table.SetCurrentLanguage("German");
    EXPECT_EQ(table.CurrentLanguage(), "German");
}

TEST_F(LanguageTableTest, PackFirstThenBuiltInCopy) {
    const std::string broken = "{\"";
    const std::string notAnObject = "[1]";
    struct Case {
        const std::string* pack;
        const std::string* builtIn;
        bool loaded;
        const char* settings;
    };
    // The built-in copy is used when the pack is missing, broken or not an object. With neither
    // usable, Load fails and Translate returns the source text itself.
    const Case cases[] = {
        {&pack, &builtIn, true, "Settings"},
        {nullptr, &builtIn, true, "Built-in settings"},
        {&broken, &builtIn, true, "Built-in settings"},
        {&notAnObject, &builtIn, true, "Built-in settings"},
        {nullptr, nullptr, false, nullptr},
        {&broken, &broken, false, nullptr},
    };
    for (const Case& c : cases) {
        LanguageTable table;
        EXPECT_EQ(table.Load(Sources("en_US", c.pack, c.builtIn)), c.loaded);
        EXPECT_EQ(table.Translate(kSettings), c.settings == nullptr ? kSettings : c.settings);
    }
}

TEST_F(LanguageTableTest, TranslateFallsBackToTheSource) {
    LanguageTable table;
    ASSERT_TRUE(table.Load(Sources("en_US", &pack, nullptr)));
    struct Case {
        const char* language;
        std::string text;
        std::string expected;
    };
    // Each case sets the language before Translate, so one loaded table serves all of them.
    const Case cases[] = {
        {"German", kSettings, "Einstellungen"},
        {"CN", kSettings, kSettings},  // no CN member: the source is the Simplified Chinese text
        {"CN", kSave, "保存!"},
        {"Japan", kSettings, kSettings},  // empty translation
        {"English", "not in the table", "not in the table"},
        {"English", "", ""},
    };
    for (const Case& c : cases) {
        table.SetCurrentLanguage(c.language);
        EXPECT_EQ(table.Translate(c.text), c.expected) << c.language << " " << c.text;
    }
}

TEST_F(LanguageTableTest, EscapedKeysDuplicatesAndLenientTablesTranslateAsTheWholeParse) {
    // Every form below must give what a parse of the whole text gives: the quick index for
    // strict JSON, the whole table kept for what only the lenient parser takes.
    const struct {
        const char* name;
        std::string json;
        std::string text;
        const char* expected;
    } cases[] = {
        {"plain", R"({"a": {"English": "A"}})", "a", "A"},
        {"escaped key", R"({"\u8bbe\u7f6e": {"English": "Settings"}})", kSettings, "Settings"},
        {"surrogate pair", R"({"\ud83d\ude00": {"English": "Smile"}})", "\xF0\x9F\x98\x80",
         "Smile"},
        {"quote and slash", R"({"a\"b\/c\\d": {"English": "Q"}})", "a\"b/c\\d", "Q"},
        {"control escapes", R"({"x\ty\n": {"English": "T"}})", "x\ty\n", "T"},
        {"later duplicate wins", R"({"a": {"English": "first"}, "a": {"English": "second"}})",
         "a", "second"},
        {"entry not an object", R"({"a": "plain", "b": {"English": "B"}})", "a", "a"},
        {"nested values skipped", R"({"n": [1, -2.5e3, true, null, {"x": [[]]}], "a": {"English": "A"}})",
         "a", "A"},
        {"byte order mark", "\xEF\xBB\xBF{\"a\": {\"English\": \"A\"}}", "a", "A"},
        {"comments (lenient)", "{ // the table\n \"a\": {\"English\": \"A\"} /* end */ }", "a",
         "A"},
        {"raw tab in a string (lenient)", "{\"a\tb\": {\"English\": \"AB\"}}", "a\tb", "AB"},
        {"trailing comma (lenient)", "{\"a\": {\"English\": \"A\"},}", "a", "A"},
    };
    // Besides the translation, SourceTexts must list at least one source text, whichever way the
    // table was read.
    for (const auto& c : cases) {
        LanguageTable table;
        EXPECT_TRUE(table.Load(Sources("en_US", &c.json, nullptr))) << c.name;
        EXPECT_EQ(table.Translate(c.text), c.expected) << c.name;
        EXPECT_FALSE(table.SourceTexts(10).empty()) << c.name;
    }
}

// Only strict JSON with an object on top is indexed. Every rejected case must leave members empty
// rather than half-filled.
TEST(JsonObjectIndexTest, OnlyStrictJsonWithAnObjectOnTopIsIndexed) {
    const struct {
        const char* text;
        bool indexed;
    } cases[] = {
        {R"({})", true},
        {R"( { "a" : 1 , "b" : [ ] } )", true},
        {R"({"a": 01})", false},        // leading zero
        {R"({"a": 1.})", false},
        {R"({"a": -})", false},
        {R"({"a": tru})", false},
        {R"({"a": "\x"})", false},      // unknown escape
        {R"({"a": "\ud800"})", false},  // a high surrogate alone
        {R"({"a": "\udc00"})", false},  // a low surrogate alone
        {R"({"a": "\u12G4"})", false},
        {R"({"a": 1} x)", false},       // trailing text
        {R"({"a": 1)", false},
        {R"({"a" 1})", false},
        {R"({a: 1})", false},
        {R"([1])", false},
        {R"("a")", false},
        {"", false},
    };
    for (const auto& c : cases) {
        std::unordered_map<std::string, JsonSpan> members;
        EXPECT_EQ(IndexJsonObject(c.text, &members), c.indexed) << c.text;
        if (!c.indexed) {
            EXPECT_TRUE(members.empty()) << c.text;
        }
    }
    // The spans are the values' text.
    std::unordered_map<std::string, JsonSpan> members;
    const std::string text = R"({"k": {"English": "v"} , "n": [1, 2]})";
    ASSERT_TRUE(IndexJsonObject(text, &members));
    // The offset and length mark the value's exact text. The spaces and comma after k's object are
    // not in its span.
    EXPECT_EQ(text.substr(members["k"].offset, members["k"].length), R"({"English": "v"})");
    EXPECT_EQ(text.substr(members["n"].offset, members["n"].length), "[1, 2]");

    // Nesting is bounded.
    const std::string deep = "{\"a\": " + std::string(5000, '[') + std::string(5000, ']') + "}";
    // 5000 nested arrays are refused while 50 are indexed, so the nesting limit lies between the
    // two.
    EXPECT_FALSE(IndexJsonObject(deep, &members));
    const std::string shallow = "{\"a\": " + std::string(50, '[') + std::string(50, ']') + "}";
    EXPECT_TRUE(IndexJsonObject(shallow, &members));
}

TEST(LanguageNamesTest, FlagsAndList) {
    // Both a flag with two bits (0x3) and one with no bit (0) come back as English.
    EXPECT_EQ(LanguageNameOfFlag(0x3), "English");
    EXPECT_EQ(LanguageNameOfFlag(0), "English");
    EXPECT_EQ(LanguageNameOfFlag(0x2), "TCN");
    EXPECT_EQ(LanguageNameOfFlag(0x10000), "Swedish");
    EXPECT_EQ(LanguageNameOfFlag(0x8000), "Malaysian");

    const auto& list = LanguageList();
    ASSERT_EQ(list.size(), 17u);
    std::vector<std::string> names;
    std::uint32_t flags = 0;
    for (const LanguageRow& row : list) {
        names.push_back(row.name);
        // No two rows share a bit: each flag is checked against all the bits seen before it.
        EXPECT_EQ(flags & row.flag, 0u) << "one bit per language";
        flags |= row.flag;
        EXPECT_EQ(LanguageNameOfFlag(row.flag), row.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"CN", "TCN", "Japan", "Korean", "English", "French",
                                               "German", "Russian", "Swedish", "Polish", "Dutch",
                                               "Indonesia", "Italian", "Portu", "Spaish", "Arabic",
                                               "Malaysian"}));
    // The second row is TCN. Its display key is the source text the language list shows for it.
    EXPECT_EQ(list[1].displayKey, "繁体中文");
}

// The control keys are addresses of int members, used only as distinct identities. shown keeps
// what each setter last put on screen for a control, and the table is loaded for de_DE, so it
// starts in German.
class TextRegistryTest : public LanguageTableTest {
protected:
    LanguageTable table;
    std::map<std::string, std::string> shown;  // control name -> text on screen
    int labelKey = 0, buttonKey = 0, editKey = 0, plainKey = 0;

    TextSetter Show(const std::string& control) {
        return [this, control](const std::string& text) { shown[control] = text; };
    }
    void SetUp() override { ASSERT_TRUE(table.Load(Sources("de_DE", &pack, nullptr))); }
};

TEST_F(TextRegistryTest, TextsAreTranslatedWhenSetAndAgainOnSwitch) {
    table.SetControlText(&buttonKey, ControlKind::Normal, kSave, Show("button"));
    table.SetControlText(&labelKey, ControlKind::Normal, kSave, Show("label"));
    // A second text for the same control replaces its record, so the registry ends with 3 entries:
    // button, label and plain.
    table.SetControlText(&labelKey, ControlKind::Normal, kSettings, Show("label"));  // replaces
    table.SetControlText(&plainKey, ControlKind::PlainLabel, kSettings, Show("plain"));
    table.SetControlText(&editKey, ControlKind::Edit, kSettings, Show("edit"));
    // kSave has no German member, so the button shows the source. The Edit text is shown exactly
    // as passed.
    EXPECT_EQ(shown, (std::map<std::string, std::string>{{"button", kSave},
                                                         {"label", "Einstellungen"},
                                                         {"plain", "Einstellungen"},
                                                         {"edit", kSettings}}));
    EXPECT_EQ(table.Registry().Size(), 3u) << "edit texts are not recorded";
    ASSERT_NE(table.Registry().Find(&labelKey), nullptr);
    EXPECT_EQ(table.Registry().Find(&labelKey)->source, kSettings);

    // 0x10 is English's flag. The Normal controls are set again, while the plain label keeps its
    // German text.
    table.SwitchLanguage(0x10);
    EXPECT_EQ(table.CurrentLanguage(), "English");
    EXPECT_EQ(shown, (std::map<std::string, std::string>{{"button", "Save"},
                                                         {"label", "Settings"},
                                                         {"plain", "Einstellungen"},
                                                         {"edit", kSettings}}))
        << "plain labels keep their text and edits are never touched";

    // 0x1 switches to CN: kSave has a CN member, while kSettings falls back to its source text.
    table.SwitchLanguage(0x1);
    EXPECT_EQ(shown["button"], "保存!");
    EXPECT_EQ(shown["label"], kSettings);
}

TEST_F(TextRegistryTest, DestroyedControlsAreForgotten) {
    table.SetControlText(&buttonKey, ControlKind::Normal, kSave, Show("button"));
    table.SetControlText(&labelKey, ControlKind::Normal, kSave, Show("label"));
    // A forgotten control is not set by the next switch, while the other one still is.
    table.ForgetControl(&buttonKey);
    shown.clear();
    table.SwitchLanguage(0x10);
    EXPECT_EQ(shown, (std::map<std::string, std::string>{{"label", "Save"}}));
}

TEST_F(TextRegistryTest, SetterMayDestroyControlsDuringASwitch) {
    // Whichever control is set first during the switch closes the window that holds both.
    bool switching = false;
    int calls = 0;
    const TextSetter closeWindow = [&](const std::string&) {
        // switching is false while the texts are first set, so the setter does nothing then.
        if (!switching) {
            return;
        }
        // Forgetting both controls inside the first call must stop the walk from calling the
        // second control's setter.
        ++calls;
        table.ForgetControl(&buttonKey);
        table.ForgetControl(&labelKey);
    };
    table.SetControlText(&buttonKey, ControlKind::Normal, kSave, closeWindow);
    table.SetControlText(&labelKey, ControlKind::Normal, kSettings, closeWindow);
    switching = true;
    table.SwitchLanguage(0x10);
    EXPECT_EQ(calls, 1) << "a control destroyed during the walk is not set";
    EXPECT_EQ(table.Registry().Size(), 0u);
}

TEST(LanguageTableInstanceTest, FreeFunctionsUseTheInstalledTable) {
    // The scoped instance installs a table for the free functions. With nothing loaded, the
    // language starts empty and Translate returns its input.
    LanguageTable::ScopedInstance scoped;
    EXPECT_EQ(GetCurrentLanguage(), "");
    // The name is trimmed when stored, as the next line checks.
    SetCurrentLanguage("  Italian ");
    EXPECT_EQ(GetCurrentLanguage(), "Italian");
    // 0x4 is Korean's flag.
    SwitchLanguage(0x4);
    EXPECT_EQ(scoped.Table().CurrentLanguage(), "Korean");
    EXPECT_EQ(Translate("x"), "x");
}

}  // namespace

namespace {

TEST(LanguageNamesTest, OnlyArabicIsMirrored) {
    // Every row is checked, so Arabic must be the only language reported as right to left.
    for (const LanguageRow& row : LanguageList()) {
        EXPECT_EQ(IsRightToLeftLanguage(row.name), row.name == "Arabic") << row.name;
    }
    EXPECT_FALSE(IsRightToLeftLanguage(""));
    EXPECT_FALSE(IsRightToLeftLanguage("arabic")) << "names are compared exactly";
}

}  // namespace
