/*
 * Tests the KeyFunction record: reading and writing its JSON members, turning it into display text
 * with KeyComboText and KeyFunctionText, the key-name table, multi-function action names and the
 * multimedia key lookup. Parse and Read push text through ParseJsonText into KeyFunctionFromJson
 * starting from a fresh record. Combo builds keyboard-only records, and Tagged wraps each source
 * text in angle brackets so the expected strings show which parts went through translation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/JsonFields.h"
#include "settings/KeyFunction.h"
#include "settings/KeyNames.h"

namespace {

Json::Value Parse(const std::string& text) {
    Json::Value v;
    // A parse failure is reported but not fatal, so the caller still gets whatever v holds.
    EXPECT_TRUE(ParseJsonText(text, &v)) << text;
    return v;
}

KeyFunction Read(const std::string& text) {
    KeyFunction fn;
    KeyFunctionFromJson(Parse(text), &fn);
    return fn;
}

TEST(KeyFunctionJson, FreshRecordShowsTheKeyValueViewAndHoldsNoKeys) {
    const KeyFunction fresh;
    EXPECT_EQ(fresh.kinds, 0u);
    // A fresh record has showFunc 2, while reading JSON without ShowFunc gives 0.
    EXPECT_EQ(fresh.showFunc, 2);
    EXPECT_TRUE(fresh.keys.empty());
}

TEST(KeyFunctionJson, ReadsEveryMember) {
    const KeyFunction fn = Read(R"({"EKFunc":63,"MouseKeyFun":5,"SwitchFun":1,"Multimedia":4,
        "ShowFunc":1,"CombKeyMask":9,"KeyValue":65,"mekIndex":7,
        "AppPath":"C:\\Art\\paint.exe","CustomName":"\u753b\u7b14"})");
    EXPECT_EQ(fn.kinds, 63u);
    EXPECT_EQ(fn.mouseFunc, 5);
    EXPECT_EQ(fn.switchFunc, 1);
    EXPECT_EQ(fn.multimedia, 4);
    EXPECT_EQ(fn.showFunc, 1);
    EXPECT_EQ(fn.modifiers, 9);
    EXPECT_EQ(fn.keys, std::vector<std::uint8_t>{65});
    EXPECT_EQ(fn.mekIndex, 7);
    EXPECT_EQ(fn.appPath, "C:\\Art\\paint.exe");
    EXPECT_EQ(fn.customName, "画笔");
}

TEST(KeyFunctionJson, MissingMembersReadZeroAndAMissingKeyValueIsKeyCodeZero) {
    KeyFunction fn;
    fn.keys = {0x41, 0x42};
    fn.customName = "old";
    // Reading overwrites every field, including ones already set: keys becomes {0}, not empty, and
    // customName is cleared.
    KeyFunctionFromJson(Parse(R"({"EKFunc":2})"), &fn);
    EXPECT_EQ(fn.keys, std::vector<std::uint8_t>{0});
    EXPECT_EQ(fn.showFunc, 0) << "a missing ShowFunc reads 0, not the fresh default";
    EXPECT_EQ(fn.customName, "");
}

TEST(KeyFunctionJson, OddValuesReadWithoutFailing) {
    // Bit 31 as the driver may store it (negative), wide numbers cut to the field, and members
    // of the wrong type read like missing ones.
    EXPECT_EQ(Read(R"({"EKFunc":-2147483648})").kinds, 0x80000000u);
    // Bit 31 is read the same whether written as the signed -2147483648 or the unsigned
    // 2147483648.
    EXPECT_EQ(Read(R"({"EKFunc":2147483648})").kinds, 0x80000000u);
    // 65539 is 0x10003, so keeping the low 16 bits gives 3; KeyValue 321 is 0x141 and keeps the
    // low byte 0x41.
    EXPECT_EQ(Read(R"({"CombKeyMask":65539,"KeyValue":321})").modifiers, 3);
    EXPECT_EQ(Read(R"({"KeyValue":321})").keys.front(), 321 & 0xFF);
    // A string, an array or a number where another type is expected reads as missing, while 1.9 is
    // cut to 1.
    const KeyFunction odd = Read(R"({"EKFunc":"1","MouseKeyFun":[1],"AppPath":5,"ShowFunc":1.9})");
    EXPECT_EQ(odd.kinds, 0u);
    EXPECT_EQ(odd.mouseFunc, 0);
    EXPECT_EQ(odd.appPath, "");
    EXPECT_EQ(odd.showFunc, 1);
    // A non-object root reads like an empty object, so keys is still {0}.
    EXPECT_EQ(Read("[1,2]").keys, std::vector<std::uint8_t>{0});
}

TEST(KeyFunctionJson, WritesAllTenMembersAndReadsBackTheSame) {
    KeyFunction fn;
    fn.kinds = 0x80000000u | 0x11;
    fn.mouseFunc = 3;
    fn.multimedia = 5;
    fn.showFunc = 0;
    fn.modifiers = 0x0F;
    fn.keys = {0x70};
    fn.mekIndex = 12;
    fn.appPath = "/opt/draw/bin/draw";
    fn.customName = "Zoom";
    const Json::Value json = KeyFunctionToJson(fn);
    // getMemberNames lists names sorted, so this checks that all ten members are written and no
    // others.
    EXPECT_EQ(json.getMemberNames(),
              (std::vector<std::string>{"AppPath", "CombKeyMask", "CustomName", "EKFunc",
                                        "KeyValue", "MouseKeyFun", "Multimedia", "ShowFunc",
                                        "SwitchFun", "mekIndex"}));
    EXPECT_EQ(json["EKFunc"].asUInt(), 0x80000011u);
    KeyFunction back;
    KeyFunctionFromJson(json, &back);
    // Writing then reading gives back an equal record, bit 31 included.
    EXPECT_EQ(back, fn);

    KeyFunction noKeys;
    // Empty keys are written as KeyValue 0, the same value a missing KeyValue reads as.
    EXPECT_EQ(KeyFunctionToJson(noKeys)["KeyValue"].asInt(), 0);
}

KeyFunction Combo(std::uint16_t mask, std::vector<std::uint8_t> keys) {
    KeyFunction fn;
    // Only the keyboard kind is set, so the text comes from the modifiers and keys alone.
    fn.kinds = keyfunc::kKeyboard;
    fn.modifiers = mask;
    fn.keys = std::move(keys);
    return fn;
}

// The mask bits read Ctrl 0x01, Shift 0x02, Alt 0x04, Win 0x08 and come first in that order. Every
// named key adds a trailing space, a key outside the accepted set adds nothing, and key code 0
// gives an empty string.
TEST(KeyComboText, ModifiersInFixedOrderThenNamedKeys) {
    struct Case {
        std::uint16_t mask;
        std::vector<std::uint8_t> keys;
        std::string text;
    } cases[] = {
        {0x03, {0x41}, "Ctrl+Shift+A "},
        {0x0F, {0x5A}, "Ctrl+Shift+Alt+Win+Z "},
        {0x0C, {0x09}, "Alt+Win+Tab "},
        {0x00, {0x67}, "7 "},  // Numpad7 shows without "Numpad"
        {0x01, {0x6B}, "Ctrl++ "},
        {0x01, {0x7C}, "Ctrl+"},        // F13 is outside the accepted keys
        {0x00, {0x6C}, "ErrKeyCode "},  // accepted but unnamed
        {0x00, {0x41, 0x25}, "A \u2190 "},
        {0x00, {0x00}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyComboText(Combo(c.mask, c.keys)), c.text) << "mask " << c.mask;
    }
}

std::string Tagged(const std::string& source) {
    return "<" + source + ">";
}

TEST(KeyFunctionText, JoinsTheKindsAndTranslatesTheirTexts) {
    // Builds a record with the given kinds bits and lets fill set the other fields.
    auto make = [](std::uint32_t kinds, auto&& fill) {
        KeyFunction fn;
        fn.kinds = kinds;
        fill(fn);
        return fn;
    };
    // Fills nothing, for cases where only the kinds bits matter.
    auto none = [](KeyFunction&) {};
    struct Case {
        const char* what;
        KeyFunction fn;
        std::string text;
    } cases[] = {
        {"ctrl shift a", Combo(0x03, {0x41}), "Ctrl+Shift+A"},
        {"mouse and media",
         make(0x02 | 0x10,
              [](KeyFunction& f) {
                  f.mouseFunc = 1;
                  f.multimedia = 4;
              }),
         "<鼠标中键>;<暂停/播放>"},
        {"nothing", make(0, none), "<未定义>"},
        {"bit 31", make(0x80000000u | 0x02, none), ""},
        {"custom name",
         make(0x02,
              [](KeyFunction& f) {
                  // mouseFunc 0 is a valid code, so the mouse text appears after the trimmed name
                  // in parentheses.
                  f.mouseFunc = 0;
                  f.customName = " Brush ";
              }),
         "(Brush)<鼠标左键>"},
        {"show window first",
         make(0x20 | 0x01,
              [](KeyFunction& f) {
                  // The show-window part always comes before the key text, joined with ";".
                  f.showFunc = 1;
                  f.keys = {0x20};
              }),
         "<显示硬快捷键功能>;Space"},
        {"application title",
         make(0x08, [](KeyFunction& f) { f.appPath = "C:\\Art\\paint.v2.exe"; }), "paint.v2"},
        {"unix application", make(0x08, [](KeyFunction& f) { f.appPath = "/opt/x/draw"; }), "draw"},
        {"switch brush", make(0x04, [](KeyFunction& f) { f.switchFunc = 1; }), "<切换笔刷>"},
        {"codes out of range",
         make(0x02 | 0x04 | 0x10,
              [](KeyFunction& f) {
                  // All three codes lie outside their tables, so no kind adds text and the result
                  // falls back to the undefined text.
                  f.mouseFunc = 6;
                  f.switchFunc = -1;
                  f.multimedia = 9;
              }),
         "<未定义>"},
        {"name on undefined", make(0, [](KeyFunction& f) { f.customName = "Mine"; }),
         "(Mine)<未定义>"},
    };
    for (const Case& c : cases) {
        // Tagged stands in for translation, so every translated part appears between angle
        // brackets.
        EXPECT_EQ(KeyFunctionText(c.fn, Tagged), c.text) << c.what;
    }
    // With no translator given, the undefined text appears bare, without brackets.
    EXPECT_EQ(KeyFunctionText(KeyFunction{}), "未定义") << "no translation shows the source text";
}

// A run-program entry shows the program's file name; only an ending that marks a program is
// dropped, so version numbers and other dotted names survive.
TEST(KeyFunctionText, RunProgramDropsOnlyAProgramExtension) {
    // Only .exe, .AppImage (any case), .sh, .bat and .py are dropped. Other dotted endings stay,
    // and a name that is all extension or ends in a bare dot is kept whole.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/gimp-2.10", "gimp-2.10"},
        {"/opt/blender-4.1.1/blender", "blender"},
        {"/home/me/Apps/Krita-5.2.AppImage", "Krita-5.2"},
        {"/home/me/Apps/tool.appimage", "tool"},
        {"C:\\Program Files\\Art\\paint.v2.exe", "paint.v2"},
        {"C:\\Tools\\SETUP.EXE", "SETUP"},
        {"/home/me/bin/backup.sh", "backup"},
        {"/home/me/bin/start.bat", "start"},
        {"/home/me/bin/convert.py", "convert"},
        {"/home/me/bin/archive.tar.gz", "archive.tar.gz"},
        {"/usr/bin/python3.11", "python3.11"},
        {"/home/me/.sh", ".sh"},
        {"/home/me/bin/trailing.", "trailing."},
        {"draw", "draw"},
    };
    for (const auto& [path, shown] : cases) {
        KeyFunction fn;
        fn.kinds = 0x08;
        fn.appPath = path;
        EXPECT_EQ(KeyFunctionText(fn), shown) << path;
    }
}

TEST(KeyNames, TableHas104EntriesAndNamesUnknownCodesErrKeyCode) {
    // KeyName returns the code paired with its name; a code without a table entry gets
    // "ErrKeyCode", even one that IsNameableKey accepts, such as 0x10 or 0x6C.
    EXPECT_EQ(KeyNameCount(), 104u);
    const std::pair<std::uint8_t, const char*> cases[] = {
        {0x30, "0"},          {0x5A, "Z"},      {0x70, "F1"},         {0x87, "F24"},
        {0x0D, "Enter"},      {0x2E, "Delete"}, {0x60, "Numpad0"},    {0x6F, "Numpad/"},
        {0xDC, "\\"},         {0xE2, "<"},      {0x10, "ErrKeyCode"}, {0x6C, "ErrKeyCode"},
        {0xFF, "ErrKeyCode"},
    };
    for (const auto& [code, name] : cases) {
        EXPECT_EQ(KeyName(code), std::make_pair(code, std::string(name))) << int(code);
    }
}

TEST(KeyNames, NameableKeysAreTheNamedRangesAndTheModifiers) {
    // The accepted codes include the modifier codes 0x10 to 0x12 and 0xA0 to 0xA5 as well as the
    // named ranges.
    const std::uint8_t yes[] = {0x08, 0x09, 0x0D, 0x10, 0x12, 0x1B, 0x20, 0x21, 0x28,
                                0x2C, 0x2E, 0x30, 0x39, 0x41, 0x5A, 0x5B, 0x5C, 0x60,
                                0x6C, 0x6F, 0x70, 0x7B, 0xA0, 0xA5, 0xBA, 0xE2};
    const std::uint8_t no[] = {0x00, 0x07, 0x0A, 0x13, 0x1C, 0x29, 0x2F, 0x3A, 0x40,
                               0x5D, 0x7C, 0x87, 0x9F, 0xA6, 0xB9, 0xE3, 0xFF};
    for (const std::uint8_t code : yes) EXPECT_TRUE(IsNameableKey(code)) << int(code);
    for (const std::uint8_t code : no) EXPECT_FALSE(IsNameableKey(code)) << int(code);
}

TEST(KeyNames, MultiFunctionActionNamesByTypeAndAction) {
    // Only types 1, 2, 4 and 32 have names. Type 32 takes actions 0 through 12, type 4 has none at
    // action 2, and a negative action gives an empty name.
    EXPECT_EQ(MultiFunctionActionName(4, 0), "顺时针旋转");
    EXPECT_EQ(MultiFunctionActionName(2, 1), "逆时针旋转");
    EXPECT_EQ(MultiFunctionActionName(1, 1), "下划");
    EXPECT_EQ(MultiFunctionActionName(32, 0), "单指单击");
    EXPECT_EQ(MultiFunctionActionName(32, 12), "四指单击");
    EXPECT_EQ(MultiFunctionActionName(32, 13), "");
    EXPECT_EQ(MultiFunctionActionName(4, 2), "");
    EXPECT_EQ(MultiFunctionActionName(3, 0), "");
    EXPECT_EQ(MultiFunctionActionName(1, -1), "");
}

TEST(MultimediaKeyFunction, FirstMatchingKeyCodeWinsAndAMissLeavesTheOutput) {
    // Only Key0 through Key(KeyCount-1) are searched, lowest index first, so Key1 wins over Key2
    // for code 179 and Key3 is never read.
    const Json::Value media = Parse(R"({"KeyCount":3,
        "Key0":{"KeyCode":173,"FuncType":1},
        "Key1":{"KeyCode":179,"FuncType":4},
        "Key2":{"KeyCode":179,"FuncType":9},
        "Key3":{"KeyCode":176,"FuncType":5}})");
    std::int32_t type = -7;
    EXPECT_TRUE(MultimediaKeyFunction(media, 179, &type));
    EXPECT_EQ(type, 4);
    type = -7;
    EXPECT_FALSE(MultimediaKeyFunction(media, 176, &type)) << "Key3 lies beyond KeyCount";
    // A miss leaves the output exactly as it was.
    EXPECT_EQ(type, -7);
    EXPECT_FALSE(MultimediaKeyFunction(Json::Value(), 173, &type));
    // A null or array description returns false without touching the output.
    EXPECT_FALSE(MultimediaKeyFunction(Parse("[1]"), 173, &type));
    EXPECT_EQ(type, -7);
}

// The count comes from the driver's device description: a huge one costs no more than the
// members present, and only members named the way the driver writes them count.
TEST(MultimediaKeyFunction, AHugeKeyCountLooksOnlyAtTheKeysPresent) {
    // Only names that are "Key" followed by a plain decimal index below KeyCount count. Leading
    // zeros, signs, an index too large for an int and a bare "Key" are ignored, and Key3 beats
    // Key12 for code 179 because its index is lower.
    const Json::Value media = Parse(R"({"KeyCount":2147483647,
        "Key07":{"KeyCode":170,"FuncType":1},
        "Key-1":{"KeyCode":171,"FuncType":1},
        "Key+2":{"KeyCode":172,"FuncType":1},
        "Key99999999999":{"KeyCode":174,"FuncType":1},
        "Key2147483646":{"KeyCode":173,"FuncType":6},
        "Key12":{"KeyCode":179,"FuncType":3},
        "Key3":{"KeyCode":179,"FuncType":8},
        "Key":{"KeyCode":175,"FuncType":1}})");
    struct Case {
        std::int32_t keyCode;
        bool found;
        std::int32_t type;
    };
    for (const Case& c :
         {Case{179, true, 8}, Case{173, true, 6}, Case{170, false, -7}, Case{171, false, -7},
          Case{172, false, -7}, Case{174, false, -7}, Case{175, false, -7}}) {
        // -7 lets each case see whether the lookup wrote the output.
        std::int32_t type = -7;
        EXPECT_EQ(MultimediaKeyFunction(media, c.keyCode, &type), c.found) << c.keyCode;
        EXPECT_EQ(type, c.type) << c.keyCode;
    }
}

}  // namespace
