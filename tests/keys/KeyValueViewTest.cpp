// The geometry and texts of the key value overlays, free of any window.
#include <gtest/gtest.h>

#include <json/json.h>

#include "keys/KeyValueView.h"
#include "settings/JsonRead.h"

namespace {

// Identity text mapping passed to every text-building call, so expected strings can be built with
// the same calls and compared directly.
std::string Plain(const std::string& source) {
    return source;
}

// Only kind and index are set. The other fields keep their defaults, so tests that compare
// geometry fill them in themselves.
KeyViewItem Key(int kind, int index) {
    KeyViewItem item;
    item.kind = kind;
    item.index = index;
    return item;
}

// Builds a keyboard-kind function with one key. It both fills the records and builds the expected
// values.
KeyFunction Keyboard(std::uint8_t key, std::uint16_t modifiers = 0) {
    KeyFunction f;
    f.kinds = keyfunc::kKeyboard;
    f.modifiers = modifiers;
    f.keys = {key};
    return f;
}

// The area runs from x 100 to 270. A line at 90 lies left of it, so a 60-wide text takes 100..160.
// A line at 300 lies right of it, giving 210..270. A line at 180 is inside, so the text is
// centred: 150..210. A line on an edge is also centred, which can push the text past the area
// (80..120).
TEST(KeyViewGeometryTest, LabelAreaFollowsTheSideTheLineArrivesFrom) {
    // The fields are left, top, right, bottom, as the fitted values show: 160 − 100 is the width
    // of 60.
    const LayoutRect area{100, 20, 270, 44};
    const struct {
        const char* what;
        std::int32_t lineX;
        std::int32_t width;
        LayoutRect fitted;
    } cases[] = {
        {"line from the left starts the text at the left edge", 90, 60, {100, 20, 160, 44}},
        {"line from the right ends it at the right edge", 300, 60, {210, 20, 270, 44}},
        {"line inside the area centres it on the line", 180, 60, {150, 20, 210, 44}},
        {"on the left edge counts as inside", 100, 40, {80, 20, 120, 44}},
        {"on the right edge counts as inside", 270, 40, {250, 20, 290, 44}},
        {"a text wider than the area grows from the left edge", 0, 400, {100, 20, 500, 44}},
        {"an empty text leaves a line-wide area", 90, 0, {100, 20, 100, 44}},
        {"a negative width is taken as none", 300, -5, {270, 20, 270, 44}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitLabelArea(area, c.lineX, c.width), c.fitted) << c.what;
    }
}

// The centre is (150, 120), and the anchor is picked by the larger of the raw offsets from it.
// From (110, 80) both offsets are 40, and a tie picks the left or right edge, not the top. From
// (140, 60) the vertical offset of 60 beats 10, so the top edge. A point on the centre gets the
// centre itself.
TEST(KeyViewGeometryTest, AnchorIsTheMiddleOfTheEdgeFacingTheLine) {
    const LayoutRect area{100, 100, 200, 140};  // centre (150, 120)
    const struct {
        const char* what;
        ViewPoint from;
        ViewPoint end;
    } cases[] = {
        {"left", {60, 118}, {100, 120}},
        {"right", {260, 125}, {200, 120}},
        {"above", {148, 40}, {150, 100}},
        {"below", {155, 200}, {150, 140}},
        {"coinciding with the centre", {150, 120}, {150, 120}},
        {"diagonal tie goes to the side", {110, 80}, {100, 120}},
        {"steep from the upper left goes to the top", {140, 60}, {150, 100}},
        {"level with the centre and far right", {900, 120}, {200, 120}},
        {"straight below", {150, 121}, {150, 140}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnchorPoint(area, c.from), c.end) << c.what;
    }
}

// Of ten array elements only the first two survive. Entries are left out for an unknown kind (4),
// a rectangle missing "bottom", a coordinate given as a string, a negative nNum, or a coordinate
// as large as 2000000000. Non-object elements are skipped too.
TEST(KeyViewItemsTest, ReadsTheShippedFormAndLeavesOutBrokenEntries) {
    Json::Value view;
    ASSERT_TRUE(ParseJsonText(R"([
      {"EKeyType":0,"nNum":1,"rcEKey":{"left":1,"top":2,"right":3,"bottom":4},
       "rcV":{"left":5,"top":6,"right":7,"bottom":8},"ptMid0":{"x":9,"y":10},"ptMid1":{"x":11,"y":12}},
      {"EKeyType":2,"nNum":0,"rcEKey":{"left":1,"top":2,"right":3,"bottom":4},
       "rcV":{"left":5,"top":6,"right":7,"bottom":8},"ptMid0":{"x":9,"y":10},"ptMid1":{"x":11,"y":12}},
      {"EKeyType":4,"nNum":0,"rcEKey":{"left":1,"top":2,"right":3,"bottom":4},
       "rcV":{"left":5,"top":6,"right":7,"bottom":8},"ptMid0":{"x":9,"y":10},"ptMid1":{"x":11,"y":12}},
      {"EKeyType":0,"nNum":2,"rcEKey":{"left":1,"top":2,"right":3},
       "rcV":{"left":5,"top":6,"right":7,"bottom":8},"ptMid0":{"x":9,"y":10},"ptMid1":{"x":11,"y":12}},
      {"EKeyType":0,"nNum":3,"rcEKey":{"left":1,"top":2,"right":3,"bottom":4},
       "rcV":{"left":5,"top":6,"right":7,"bottom":8},"ptMid0":{"x":"9","y":10},"ptMid1":{"x":11,"y":12}},
      {"EKeyType":0,"nNum":-1,"rcEKey":{"left":1,"top":2,"right":3,"bottom":4},
       "rcV":{"left":5,"top":6,"right":7,"bottom":8},"ptMid0":{"x":9,"y":10},"ptMid1":{"x":11,"y":12}},
      {"EKeyType":0,"nNum":4,"rcEKey":{"left":1,"top":2,"right":3,"bottom":4},
       "rcV":{"left":5,"top":6,"right":7,"bottom":2000000000},"ptMid0":{"x":9,"y":10},"ptMid1":{"x":11,"y":12}},
      "not an entry", 7, null
    ])",
                              &view));
    const auto items = ReadKeyViewItems(view);
    ASSERT_EQ(items.size(), 2u);
    // Kind 0 reads as a hard key, and the rectangles and points keep the JSON numbers unchanged.
    EXPECT_EQ(items[0],
              (KeyViewItem{kKeyKindHard, 1, {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10}, {11, 12}}));
    EXPECT_EQ(items[1].kind, kKeyKindMulti);
    // Input that is not an array, whether null or an object, yields no items rather than an error.
    EXPECT_TRUE(ReadKeyViewItems(Json::Value()).empty());
    EXPECT_TRUE(ReadKeyViewItems(Json::Value(Json::objectValue)).empty());
}

// Hard key 0 maps to Ctrl+B and key 3 is marked absent. The multi key's groups are inserted out of
// numeric order, including "group10", "key10" and a non-numeric "gruppe", so the ordering tests
// can tell numeric from string order.
class KeyViewTextsTest : public ::testing::Test {
protected:
    KeyViewTextsTest() {
        keys.hkeys["key0"] = Keyboard('B', keyfunc::kCtrl);
        keys.hkeys["key3"].kinds = keyfunc::kAbsentKey;
        MKeyRecord wheel;
        wheel.type = 4;
        // Group 1 (C, D) is the pair that the multi-key texts must show.
        wheel.curGroupIndex = 1;
        wheel.groups["group0"]["key0"] = Keyboard('A');
        wheel.groups["group0"]["key1"] = Keyboard('Z');
        wheel.groups["group1"]["key0"] = Keyboard('C');
        wheel.groups["group1"]["key1"] = Keyboard('D');
        wheel.groups["group10"]["key1"] = Keyboard('F');
        wheel.groups["group10"]["key0"] = Keyboard('E');
        wheel.groups["group2"]["key10"] = Keyboard('H');
        wheel.groups["group2"]["key2"] = Keyboard('G');
        wheel.groups["gruppe"]["key0"] = Keyboard('X');
        keys.mkeys["MKey0"] = wheel;
    }
    // Expected text for a function, built the same way the code under test builds it.
    std::string Text(const KeyFunction& f) { return KeyFunctionText(f, Plain); }
    ExpressKeyRecord keys;
};

// A hard index with no record gives one undefined text. A multi key always yields two texts: the
// current group's key0 and key1. With a missing group or a missing MKey record, both texts are
// undefined.
TEST_F(KeyViewTextsTest, HardKeysShowTheirFunctionAndMultiKeysTheCurrentGroupsPair) {
    EXPECT_EQ(KeyViewTexts(Key(kKeyKindHard, 0), keys, Plain),
              std::vector<std::string>{Text(Keyboard('B', keyfunc::kCtrl))});
    EXPECT_EQ(KeyViewTexts(Key(kKeyKindHard, 7), keys, Plain),
              std::vector<std::string>{UndefinedKeyText(Plain)});
    EXPECT_EQ(KeyViewTexts(Key(kKeyKindMulti, 0), keys, Plain),
              (std::vector<std::string>{Text(Keyboard('C')), Text(Keyboard('D'))}));
    keys.mkeys["MKey0"].curGroupIndex = 42;  // a current group the key does not have
    EXPECT_EQ(KeyViewTexts(Key(kKeyKindMulti, 0), keys, Plain),
              (std::vector<std::string>(2, UndefinedKeyText(Plain))));
    EXPECT_EQ(KeyViewTexts(Key(kKeyKindMulti, 5), keys, Plain).size(), 2u);
}

// Index 1 has no record, and index 3 has a record marked absent, so both are refused. kSlots is
// the first index past the slots.
TEST_F(KeyViewTextsTest, HardKeyLookupRefusesIndexesOutsideTheSlotsAndAbsentKeys) {
    KeyFunction f;
    EXPECT_TRUE(HardKeyFunction(keys, 0, &f));
    EXPECT_EQ(f, Keyboard('B', keyfunc::kCtrl));
    for (std::int32_t index : {-1, 1, 3, kKeySlots, 1 << 30}) {
        EXPECT_FALSE(HardKeyFunction(keys, index, &f)) << index;
    }
}

// Groups come in numeric order 0, 1, 2, 10, and keys inside a group too (key2 before key10). Each
// group's texts are joined by " / ". The group named "gruppe" has no number and is left out. A
// multi index with no record gives an empty list.
TEST_F(KeyViewTextsTest, GroupListIsInGroupNumberOrderWithEachGroupsFunctions) {
    const auto texts = MuxGroupTexts(keys, 0, Plain);
    const std::string sep = " / ";
    EXPECT_EQ(texts, (std::vector<std::string>{
                         Text(Keyboard('A')) + sep + Text(Keyboard('Z')),
                         Text(Keyboard('C')) + sep + Text(Keyboard('D')),
                         Text(Keyboard('G')) + sep + Text(Keyboard('H')),
                         Text(Keyboard('E')) + sep + Text(Keyboard('F')),
                     }));
    EXPECT_TRUE(MuxGroupTexts(keys, 1, Plain).empty());
}

// The width is the text plus 50, at least 237 and at most the screen less 100. So text 187 stays
// at 237 while 188 gives 238, and 1771 stops at 1820. When the ceiling is below the floor, the
// ceiling wins (200 → 100), and a negative ceiling becomes 0 (50 → 0).
TEST(OverlayPlacementTest, WidthHasAFloorAndTheScreenLessAHundredAsCeiling) {
    const struct {
        std::int32_t text, screen, width;
    } cases[] = {
        {10, 1920, 237},  {0, 1920, 237},     {187, 1920, 237},   {188, 1920, 238},
        {900, 1920, 950}, {5000, 1920, 1820}, {1770, 1920, 1820}, {1771, 1920, 1820},
        {10, 200, 100},   {10, 50, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OverlayWidth(c.text, c.screen), c.width) << c.text << " on " << c.screen;
    }
}

// The third argument is the height and the fourth is how far the top sits above the bottom: 1080 −
// 50 gives top 1030 and bottom 1070. Centring on the negative screen gives (−1920 − 237) / 2 =
// −1078.5, which must come out as −1079.
TEST(OverlayPlacementTest, CentredWithItsTopAFixedDistanceAboveTheBottom) {
    const platform::Rect screen{-1920, 0, 0, 1080};
    EXPECT_EQ(PlaceAboveBottom(screen, 237, 40, 50), (platform::Rect{-1079, 1030, -842, 1070}));
    EXPECT_EQ(PlaceAboveBottom({0, 0, 1280, 800}, 300, 130, 140),
              (platform::Rect{490, 660, 790, 790}));
}

// A path that is listed gives its index. Any other path gives −1, and so does an empty path, even
// when the list holds an empty entry.
TEST(OverlayProfileTest, AnApplicationWithoutAProfileUsesTheOneForAllApplications) {
    const std::vector<std::string> apps{"/usr/bin/paint", "/usr/bin/sketch"};
    EXPECT_EQ(ProfileOfApp(apps, "/usr/bin/sketch"), 1);
    EXPECT_EQ(ProfileOfApp(apps, "/usr/bin/other"), -1);
    EXPECT_EQ(ProfileOfApp(apps, ""), -1);
    EXPECT_EQ(ProfileOfApp({""}, ""), -1);
}

}  // namespace

#include "keys/KeyMapEntries.h"

namespace {

// A small model: hard keys 0..3 (1 absent, 2 without a control, 3 missing from the key view),
// one soft key and a touch pad whose first group holds thirteen functions.
struct KeyMapFixture {
    // Rectangles are left, top, right, bottom, as in the key view.
    DeviceLayout layout;
    std::vector<KeyViewItem> view;
    ExpressKeyRecord keys;

    KeyMapFixture() {
        for (int i = 0; i < 4; ++i) {
            // Key i spans y 10+40i to 40+40i, so HKey3 is {10, 130, 50, 160} and its fallback
            // centre is (30, 145).
            layout.hardKeys.push_back({"HKey" + std::to_string(i), {10, 10 + 40 * i, 50, 40 + 40 * i}});
        }
        layout.softKeys.push_back({"SKey0", {100, 200, 160, 220}});
        layout.multiKeys.push_back({"MKey0", {200, 10, 300, 110}});
        KeyViewItem hard0 = Key(kKeyKindHard, 0);
        hard0.key = {10, 10, 50, 40};
        hard0.label = {400, 10, 600, 34};
        hard0.mid0 = {60, 25};
        hard0.mid1 = {380, 22};
        view.push_back(hard0);
        KeyViewItem pad = Key(kKeyKindMulti, 0);
        pad.key = {200, 10, 300, 110};
        pad.label = {400, 100, 600, 300};
        view.push_back(pad);
        KeyViewItem stray = Key(kKeyKindHard, 2);  // drawn nowhere: the key has no control
        view.push_back(stray);

        keys.hkeys["key0"] = Keyboard(0x41);
        keys.hkeys["key1"].kinds = keyfunc::kAbsentKey;
        keys.hkeys["key2"].kinds = 0x80000000u;
        keys.hkeys["key3"] = Keyboard(0x42);
        keys.skeys["key0"] = Keyboard(0x43);
        MKeyRecord pad0;
        pad0.type = 32;  // a touch pad
        pad0.curGroupIndex = 0;
        for (int i = 0; i < 13; ++i) {
            pad0.groups["group0"]["key" + std::to_string(i)] = Keyboard(0x30 + i % 10);
        }
        // The only function outside group 0. Its text is what the touch-pad check looks for, to
        // catch a wrong group.
        pad0.groups["group1"]["key0"] = Keyboard(0x5A);
        keys.mkeys["MKey0"] = pad0;
    }
};

// Entries follow the layout: hard keys, then soft keys, then multi keys. HKey1 (absent) and HKey2
// (the unusual kinds value) are dropped even though HKey2 has a view item.
TEST(KeyMapEntriesTest, EveryShownKeyIsDrawnAndAbsentOrHiddenOnesAreNot) {
    const KeyMapFixture f;
    const std::vector<KeyMapEntry> entries = KeyMapEntries(f.layout, f.view, f.keys, Plain);
    std::vector<std::string> names;
    for (const KeyMapEntry& e : entries) {
        names.push_back(e.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"HKey0", "HKey3", "SKey0", "MKey0"}));

    EXPECT_FALSE(entries[0].fallback);
    EXPECT_EQ(entries[0].item, f.view[0]);
    // A lone keyboard key with no modifiers reads as its letter under the identity mapping.
    EXPECT_EQ(entries[0].texts, std::vector<std::string>{"A"});

    // Keys the view leaves out fall back to their own rectangle and its centre.
    for (const std::size_t i : {std::size_t{1}, std::size_t{2}}) {
        const LayoutRect rect = i == 1 ? f.layout.hardKeys[3].rect : f.layout.softKeys[0].rect;
        EXPECT_TRUE(entries[i].fallback) << entries[i].name;
        EXPECT_EQ(entries[i].item.key, rect);
        EXPECT_EQ(entries[i].item.label, rect);
        EXPECT_EQ(entries[i].item.mid0, RectCentre(rect));
        EXPECT_EQ(entries[i].item.mid1, RectCentre(rect));
    }
    EXPECT_EQ(entries[1].texts, std::vector<std::string>{"B"});
    EXPECT_EQ(entries[2].texts, std::vector<std::string>{"C"});

    // The touch pad shows every function of its current group, not two of them.
    ASSERT_EQ(entries[3].texts.size(), 13u);
    for (const std::string& text : entries[3].texts) {
        EXPECT_EQ(text.find('Z'), std::string::npos) << "another group's function: " << text;
    }
}

// Unlike KeyViewTexts, a multi key with no record here gives one undefined text, not two.
TEST(KeyMapEntriesTest, AKeyTheProfileDoesNotHoldShowsUndefined) {
    KeyMapFixture f;
    f.keys.hkeys.erase("key3");
    f.keys.mkeys.clear();
    const std::vector<KeyMapEntry> entries = KeyMapEntries(f.layout, f.view, f.keys, Plain);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1].texts, std::vector<std::string>{UndefinedKeyText(Plain)});
    EXPECT_EQ(entries[3].texts, std::vector<std::string>{UndefinedKeyText(Plain)});
}

// Texts fill columns of `rows` entries in reading order: 13 in rows of 6 gives 6, 6, 1. No texts
// give no columns, and zero rows put each text in a column of its own.
TEST(KeyMapEntriesTest, LongListsWrapIntoColumns) {
    const struct {
        std::size_t texts;
        std::size_t rows;
        std::vector<std::size_t> columns;
    } cases[] = {
        {1, 6, {1}}, {6, 6, {6}}, {7, 6, {6, 1}}, {13, 6, {6, 6, 1}}, {0, 6, {}}, {3, 0, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < c.texts; ++i) {
            texts.push_back(std::to_string(i));
        }
        const auto columns = TextColumns(texts, c.rows);
        std::vector<std::size_t> sizes;
        std::vector<std::string> flat;
        for (const auto& column : columns) {
            sizes.push_back(column.size());
            flat.insert(flat.end(), column.begin(), column.end());
        }
        EXPECT_EQ(sizes, c.columns) << c.texts << " in rows of " << c.rows;
        // Joining the columns back must give the input unchanged, so wrapping neither drops nor
        // reorders texts.
        EXPECT_EQ(flat, texts) << "in reading order";
    }
}

}  // namespace
