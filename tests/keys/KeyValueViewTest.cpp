// The geometry and texts of the key value overlays, free of any window.
#include <gtest/gtest.h>

#include <json/json.h>

#include "keys/KeyValueView.h"
#include "settings/JsonRead.h"

namespace {

std::string Plain(const std::string& source) {
    return source;
}

KeyViewItem Key(int kind, int index) {
    KeyViewItem item;
    item.kind = kind;
    item.index = index;
    return item;
}

KeyFunction Keyboard(std::uint8_t key, std::uint16_t modifiers = 0) {
    KeyFunction f;
    f.kinds = keyfunc::kKeyboard;
    f.modifiers = modifiers;
    f.keys = {key};
    return f;
}

TEST(KeyViewGeometryTest, LabelAreaFollowsTheSideTheLineArrivesFrom) {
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
    EXPECT_EQ(items[0],
              (KeyViewItem{kKeyKindHard, 1, {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10}, {11, 12}}));
    EXPECT_EQ(items[1].kind, kKeyKindMulti);
    EXPECT_TRUE(ReadKeyViewItems(Json::Value()).empty());
    EXPECT_TRUE(ReadKeyViewItems(Json::Value(Json::objectValue)).empty());
}

class KeyViewTextsTest : public ::testing::Test {
protected:
    KeyViewTextsTest() {
        keys.hkeys["key0"] = Keyboard('B', keyfunc::kCtrl);
        keys.hkeys["key3"].kinds = keyfunc::kAbsentKey;
        MKeyRecord wheel;
        wheel.type = 4;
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
    std::string Text(const KeyFunction& f) { return KeyFunctionText(f, Plain); }
    ExpressKeyRecord keys;
};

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

TEST_F(KeyViewTextsTest, HardKeyLookupRefusesIndexesOutsideTheSlotsAndAbsentKeys) {
    KeyFunction f;
    EXPECT_TRUE(HardKeyFunction(keys, 0, &f));
    EXPECT_EQ(f, Keyboard('B', keyfunc::kCtrl));
    for (std::int32_t index : {-1, 1, 3, kKeySlots, 1 << 30}) {
        EXPECT_FALSE(HardKeyFunction(keys, index, &f)) << index;
    }
}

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

TEST(OverlayPlacementTest, CentredWithItsTopAFixedDistanceAboveTheBottom) {
    const platform::Rect screen{-1920, 0, 0, 1080};
    EXPECT_EQ(PlaceAboveBottom(screen, 237, 40, 50), (platform::Rect{-1079, 1030, -842, 1070}));
    EXPECT_EQ(PlaceAboveBottom({0, 0, 1280, 800}, 300, 130, 140),
              (platform::Rect{490, 660, 790, 790}));
}

TEST(OverlayProfileTest, AnApplicationWithoutAProfileUsesTheOneForAllApplications) {
    const std::vector<std::string> apps{"/usr/bin/paint", "/usr/bin/sketch"};
    EXPECT_EQ(ProfileOfApp(apps, "/usr/bin/sketch"), 1);
    EXPECT_EQ(ProfileOfApp(apps, "/usr/bin/other"), -1);
    EXPECT_EQ(ProfileOfApp(apps, ""), -1);
    EXPECT_EQ(ProfileOfApp({""}, ""), -1);
}

}  // namespace
