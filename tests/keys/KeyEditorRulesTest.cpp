/*
 * Checks the key editor's rules without widgets: which tab page a stored kind word opens, and how
 * control choices are read from a KeyFunction and written back. ChoiceFromRecord and
 * ReadChoiceIntoRecord form that round trip. Fields the editor's controls cannot show, such as
 * captured keys, modifiers and mekIndex, must pass through unchanged. The file also covers the
 * keys field text, the custom-name length rule, and where a key's label is placed: beside its key,
 * clear of other keys and inside the room.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "keys/KeyEditorRules.h"
#include "keys/KeyLabelPlacement.h"

namespace {

TEST(KeyEditorPageTest, FirstKindBitInTheEditorsOrderChoosesThePage) {
    const struct {
        std::uint32_t kinds;
        KeyEditorPage page;
    } cases[] = {
        {0x00, KeyEditorPage::NoFunction},
        {0x01, KeyEditorPage::Keyboard},
        {0x02, KeyEditorPage::Mouse},
        {0x04, KeyEditorPage::Switch},
        {0x08, KeyEditorPage::RunApp},
        {0x10, KeyEditorPage::Multimedia},
        {0x20, KeyEditorPage::Show},
        {0x3F, KeyEditorPage::Keyboard},
        {0x3E, KeyEditorPage::Mouse},
        {0x2C, KeyEditorPage::Switch},
        // run program is tested last, after multimedia and show
        {0x18, KeyEditorPage::Multimedia},
        {0x28, KeyEditorPage::Show},
        // bits no page stands for, and the absent-key markers, open no function page
        {0x40, KeyEditorPage::NoFunction},
        {0x40000000, KeyEditorPage::NoFunction},
        {0x80000000, KeyEditorPage::NoFunction},
        {0x80000008, KeyEditorPage::RunApp},
    };
    // Bits are tested in the order keyboard, mouse, switch, multimedia, show, and run program
    // last. The 0x40000000 and 0x80000000 markers are ignored, so 0x80000008 still opens the
    // run-program page.
    for (const auto& c : cases) {
        EXPECT_EQ(PageForKinds(c.kinds), c.page) << std::hex << c.kinds;
    }
}

TEST(KeyEditorPageTest, PagesAreNumberedAsTheirTabsAndWriteOneKind) {
    const auto& pages = KeyEditorPageOptions();
    ASSERT_EQ(pages.size(), static_cast<std::size_t>(kKeyEditorPageCount));
    const std::uint32_t kinds[] = {0x01, 0x02, 0x04, 0x10, 0x20, 0x08, 0x00};
    // The page's enum value equals its tab index. The kinds table follows the tab order: keyboard,
    // mouse, switch, multimedia, show, run program, then no function with 0.
    for (int i = 0; i < kKeyEditorPageCount; ++i) {
        EXPECT_EQ(static_cast<int>(pages[i].page), i);
        EXPECT_EQ(pages[i].kinds, kinds[i]) << pages[i].name;
        // a page opened for its own kind is the same page
        EXPECT_EQ(PageForKinds(pages[i].kinds), pages[i].page) << pages[i].name;
    }
}

TEST(KeyEditorOptionsTest, FunctionOptionsShowTheTextOfTheirCode) {
    const auto& options = KeyEditorFunctionOptions();
    ASSERT_EQ(options.size(), 16u);
    std::set<std::string> names;
    for (const KeyEditorFunctionOption& option : options) {
        EXPECT_TRUE(names.insert(option.name).second) << option.name;
        KeyFunction record;
        // The option's field says which KeyFunction member its code belongs in, and which kind bit
        // turns that member on.
        switch (option.field) {
            case KeyEditorField::Mouse:
                record.kinds = keyfunc::kMouse;
                record.mouseFunc = option.code;
                break;
            case KeyEditorField::Switch:
                record.kinds = keyfunc::kSwitch;
                record.switchFunc = option.code;
                break;
            case KeyEditorField::Multimedia:
                record.kinds = keyfunc::kMultimedia;
                record.multimedia = option.code;
                break;
            case KeyEditorField::Show:
                record.kinds = keyfunc::kShowWindow;
                record.showFunc = option.code;
                break;
        }
        // the option and a key showing the chosen function use the same words
        EXPECT_EQ(KeyFunctionText(record), option.text) << option.name;
    }
}

// The controls of a record, read back: what a commit without touching anything stores.
KeyFunction RoundTrip(const KeyFunction& record) {
    // The page comes from the kinds word, as when the editor opens. out starts as a copy, so any
    // field the choice does not write keeps its stored value.
    KeyEditorChoice choice = ChoiceFromRecord(record);
    choice.page = PageForKinds(record.kinds);
    KeyFunction out = record;
    ReadChoiceIntoRecord(choice, &out);
    return out;
}

TEST(KeyEditorChoiceTest, ReadingTheControlsWritesEveryFieldWithTheEditorsDefaults) {
    KeyFunction record;
    record.mekIndex = 7;
    record.modifiers = 3;
    record.keys = {0x41};
    record.showFunc = 2;
    KeyEditorChoice choice;
    choice.page = KeyEditorPage::Mouse;
    choice.appPath = "/usr/bin/krita";
    choice.customName = "  Brush \t";
    // Writes only the selected page's kind bit. It overwrites the mouse, switch, multimedia and
    // show codes with the chosen value or its default, stores the path, and trims blanks and tabs
    // from both ends of the custom name.
    ReadChoiceIntoRecord(choice, &record);
    EXPECT_EQ(record.kinds, keyfunc::kMouse);
    EXPECT_EQ(record.mouseFunc, 0);   // left button when nothing is chosen
    EXPECT_EQ(record.switchFunc, 1);  // switch brush when nothing is chosen
    EXPECT_EQ(record.multimedia, 0);
    EXPECT_EQ(record.showFunc, 0);
    EXPECT_EQ(record.appPath, "/usr/bin/krita");
    EXPECT_EQ(record.customName, "Brush");
    // only key capture changes these
    EXPECT_EQ(record.keys, std::vector<std::uint8_t>{0x41});
    EXPECT_EQ(record.modifiers, 3);
    EXPECT_EQ(record.mekIndex, 7);

    choice.page.reset();
    // With no page selected, the kinds word becomes 0.
    ReadChoiceIntoRecord(choice, &record);
    EXPECT_EQ(record.kinds, 0u);
}

TEST(KeyEditorChoiceTest, ValuesOfPagesNotSelectedAreKept) {
    KeyFunction record;
    record.kinds = keyfunc::kKeyboard;
    record.mouseFunc = 4;
    record.switchFunc = 0;
    record.multimedia = 5;
    record.showFunc = 0;
    record.appPath = "/opt/app";
    // Switch code 0 and show code 0 have options and survive. Only codes with no option fall back
    // to the defaults.
    EXPECT_EQ(RoundTrip(record), record);
}

KeyFunction Fields(std::uint32_t kinds, std::int32_t mouse, std::int32_t switchFunc,
                   std::int32_t show) {
    KeyFunction record;
    record.kinds = kinds;
    record.mouseFunc = mouse;
    record.switchFunc = switchFunc;
    record.showFunc = show;
    return record;
}

TEST(KeyEditorChoiceTest, CodesNoOptionStandsForSelectNothingAndReadBackAsTheDefaults) {
    const struct {
        const char* what;
        KeyFunction record;
        KeyFunction expected;
    } cases[] = {
        {"mouse out of range", Fields(2, 9, 0, 2), Fields(2, 0, 0, 2)},
        {"negative switch", Fields(4, 0, -1, 2), Fields(4, 0, 1, 2)},
        {"show code 1", Fields(0x20, 0, 0, 1), Fields(0x20, 0, 0, 0)},
        {"unknown kind bits", Fields(0x41, 0, 0, 2), Fields(1, 0, 0, 2)},
    };
    // A code with no option (mouse 9, switch -1, show 1) leaves its control unselected and reads
    // back as the default: mouse 0, switch 1, show 0. Unknown kind bits are lost, because the
    // keyboard page writes only 0x01, so 0x41 comes back as 1.
    for (const auto& c : cases) {
        const KeyEditorChoice choice = ChoiceFromRecord(c.record);
        if (c.record.mouseFunc == 9) {
            EXPECT_FALSE(choice.mouse.has_value()) << c.what;
        }
        if (c.record.showFunc == 1) {
            EXPECT_FALSE(choice.show.has_value()) << c.what;
        }
        EXPECT_EQ(RoundTrip(c.record), c.expected) << c.what;
    }
}

TEST(KeyEditorChoiceTest, KeyCodesTheEditorCannotCaptureAreWrittenBackUnchanged) {
    KeyFunction record;
    record.kinds = keyfunc::kKeyboard;
    record.keys = {0x7C, 0x41};  // F13 and a second key: neither can be captured here
    record.modifiers = 0xF0;     // bits beyond the four modifiers
    record.mekIndex = -3;
    // The choice never touches keys, modifiers or mekIndex, so values the capture could not
    // produce come back as stored.
    const KeyFunction back = RoundTrip(record);
    EXPECT_EQ(back.keys, record.keys);
    EXPECT_EQ(back.modifiers, record.modifiers);
    EXPECT_EQ(back.mekIndex, record.mekIndex);
}

TEST(KeyEditorChoiceTest, KeysFieldShowsTheCombinationWithoutATrailingBlank) {
    const struct {
        std::uint16_t modifiers;
        std::vector<std::uint8_t> keys;
        const char* text;
    } cases[] = {
        {3, {0x41}, "Ctrl+Shift+A"}, {4, {0}, "Alt+"},          {0, {}, ""}, {0, {0x67}, "7"},
        {8, {0x7C}, "Win+"},         {1, {0x20}, "Ctrl+Space"},
    };
    // Modifier names come first, Ctrl before Shift, each followed by "+", then the key's name. Key
    // 0 or a key with no name leaves just the trailing "+". No keys and no modifiers give an empty
    // string.
    for (const auto& c : cases) {
        KeyFunction record;
        record.modifiers = c.modifiers;
        record.keys = c.keys;
        EXPECT_EQ(KeysFieldText(record), c.text);
    }
}

TEST(KeyEditorCustomNameTest, NamesGrowOnlyUpToFifteenCharactersButLongerOnesMayShrink) {
    const struct {
        std::size_t oldChars;
        std::size_t newChars;
        bool allowed;
    } cases[] = {
        {0, 15, true},  {14, 15, true}, {15, 16, false}, {0, 16, false},
        {18, 18, true}, {18, 17, true}, {18, 19, false}, {17, 16, true},
    };
    // Growing is allowed only when the new length is at most 15. Shrinking or keeping the length
    // is always allowed, so a name of 18 may stay at 18 or drop to 17, but not reach 19.
    for (const auto& c : cases) {
        EXPECT_EQ(CustomNameEditAllowed(c.oldChars, c.newChars), c.allowed)
            << c.oldChars << " -> " << c.newChars;
    }
}

TEST(KeyLabelPlacementTest, LabelSitsRightOfTheKeyAndIsAtLeast152Wide) {
    const struct {
        KeyRect option;
        int areaLeft;
        int textWidth;
        KeyRect label;
    } cases[] = {
        {{100, 40, 30, 20}, 10, 50, {140, 82, 152, 36}},
        {{100, 40, 30, 20}, 0, 200, {150, 82, 240, 36}},
        {{0, 0, 40, 60}, 0, 112, {60, 62, 152, 36}},
        {{0, 0, 40, 60}, 0, 113, {60, 62, 153, 36}},
    };
    for (const auto& c : cases) {
        // The width is the text width plus 40, but at least 152: 50 gives 152, and 113 gives 153.
        // Left is the key's right edge plus 20 minus areaLeft, so 100 + 30 + 20 - 10 = 140.
        EXPECT_EQ(KeyLabelGeometry(c.option, c.areaLeft, 36, c.textWidth), c.label)
            << c.option.x << "," << c.option.y << " text " << c.textWidth;
    }
}

// A label goes to the right of its key unless that covers a key or leaves the room; then to
// the left, below, above, and finally where it covers the least.
TEST(KeyLabelPlacementTest, LabelTakesTheFirstSideThatCoversNoKey) {
    const KeyRect room{0, 0, 600, 400};
    const KeyRect key{200, 180, 40, 40};
    const struct {
        const char* what;
        std::vector<KeyRect> others;
        KeyRect label;
    } cases[] = {
        {"free: right of the key", {}, {254, 182, 100, 36}},
        {"a key to the right: left", {{300, 170, 40, 60}}, {86, 182, 100, 36}},
        {"keys either side: below", {{300, 170, 40, 60}, {100, 170, 40, 60}}, {170, 234, 100, 36}},
        {"a column of keys: above",
         {{300, 170, 40, 60}, {100, 170, 40, 60}, {190, 230, 60, 60}},
         {170, 130, 100, 36}},
    };
    for (const auto& c : cases) {
        std::vector<KeyRect> keys = c.others;
        keys.push_back(key);
        // The key's own rect is in the list and must not count as covered. With a 14 gap: right x
        // = 200 + 40 + 14 = 254, y = centre 200 - 18 = 182. Left x = 200 - 14 - 100 = 86. Below y
        // = 180 + 40 + 14 = 234, above y = 180 - 14 - 36 = 130, both at x = 220 - 50 = 170.
        EXPECT_EQ(PlaceKeyLabel(key, keys, room, 100, 36, 14), c.label) << c.what;
    }
    // At the room's right edge the right side does not fit: the label stays inside, left of it.
    const KeyRect edge{560, 10, 30, 30};
    const KeyRect placed = PlaceKeyLabel(edge, {edge}, room, 100, 36, 14);
    // The right side would start at 560 + 30 + 14 = 604, past the room's 600. The left gives 560 -
    // 14 - 100 = 446, and y is centre 25 - 18 = 7.
    EXPECT_EQ(placed, (KeyRect{446, 7, 100, 36}));
    // Boxed in on every side: the place that covers the least, still inside the room.
    std::vector<KeyRect> crowd;
    // A grid of 45-pixel keys 50 apart, 12 across and 8 down, leaves no free spot for a 100-wide
    // label. crowd[30] is at (300, 100), and only staying inside the room is checked.
    for (int y = 0; y < 400; y += 50) {
        for (int x = 0; x < 600; x += 50) {
            crowd.push_back({x, y, 45, 45});
        }
    }
    const KeyRect crowded = PlaceKeyLabel(crowd[30], crowd, room, 100, 36, 14);
    EXPECT_GE(crowded.x, 0);
    EXPECT_LE(crowded.x + crowded.width, 600);
    EXPECT_GE(crowded.y, 0);
    EXPECT_LE(crowded.y + crowded.height, 400);
}

}  // namespace
