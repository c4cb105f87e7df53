// The decisions of the express key pages without widgets: switch rows per model, enabled keys
// under switch words, keys without a control, multi-function lists and "MuxKeyDown".
#include <gtest/gtest.h>

#include <json/reader.h>

#include <map>

#include "keys/ExpressKeyPageRules.h"

namespace {

// The reader's success flag is dropped, so a parse failure goes unreported. Every payload here is
// well-formed JSON, including "null" and "[1]", which parse to a null value and an array.
Json::Value Parse(const std::string& text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

// The model kinds the pages tell apart, as the driver describes them.
ZDevInfo Wheel() {  // eight hard keys and a wheel
    ZDevInfo d;
    d.sDevType = "WHEEL";
    d.hbtnNum = 8;
    d.mkeyCount = 1;
    // RecordFor copies this kind into MKey0's record, where MultiKeyKind can read it back. The
    // wheel uses 4, the pad 32 and the dial 2.
    d.MKeyType[0] = 4;
    return d;
}
ZDevInfo Pad() {  // soft keys and a touch pad
    ZDevInfo d;
    d.sDevType = "PAD";
    d.sbtnNum = 3;
    d.mkeyCount = 1;
    d.MKeyType[0] = 32;
    return d;
}
ZDevInfo MediaDisplay() {  // hard keys 2 and 3 are media keys; touch screen
    ZDevInfo d;
    d.sDevType = "DISPLAY";
    d.hbtnNum = 4;
    // The Multimedia object names hard keys 2 and 3 as media keys. With the multimedia switch on,
    // only H0 and H1 stay enabled (the 0x11 case).
    d.flags = kDevMultimedia | kDevIsTouchMonitor;
    d.Multimedia = Parse(R"({"KeyCount":2,"Key0":{"KeyCode":2,"FuncType":0},
                            "Key1":{"KeyCode":3,"FuncType":1}})");
    return d;
}
ZDevInfo Dial() {  // hard keys and a dial (kind 2)
    ZDevInfo d;
    d.sDevType = "DIAL";
    d.hbtnNum = 2;
    d.mkeyCount = 1;
    d.MKeyType[0] = 2;
    return d;
}

// Builds keys named HKeyN, SKeyN and MKeyN. Hard keys are stacked 30 apart downwards, so HKey1 is
// {10, 40, 40, 65}. Soft keys step 20 to the right, and all multi keys share one rect.
DeviceLayout LayoutOf(int hard, int soft, int multi) {
    DeviceLayout layout;
    layout.deviceType = "L";
    for (int i = 0; i < hard; ++i) {
        layout.hardKeys.push_back({"HKey" + std::to_string(i), {10, 10 + 30 * i, 40, 35 + 30 * i}});
    }
    for (int i = 0; i < soft; ++i) {
        layout.softKeys.push_back(
            {"SKey" + std::to_string(i), {100 + 20 * i, 0, 120 + 20 * i, 20}});
    }
    for (int i = 0; i < multi; ++i) {
        layout.multiKeys.push_back({"MKey" + std::to_string(i), {200, 50, 260, 110}});
    }
    return layout;
}

DeviceLayout LayoutFor(const ZDevInfo& d) {
    return LayoutOf(d.hbtnNum, d.sbtnNum, static_cast<int>(d.mkeyCount));
}

// Only MKey0 gets an entry, and only its type. Hard and soft keys have no records at all, so no
// key of these devices is marked absent.
ExpressKeyRecord RecordFor(const ZDevInfo& d) {
    ExpressKeyRecord record;
    if (d.mkeyCount > 0) {
        record.mkeys["MKey0"].type = d.MKeyType[0];
    }
    return record;
}

// "H0 H1 ... S0 ... M0" of the enabled keys.
std::string EnabledKeys(const ZDevInfo& d, std::uint32_t flags) {
    const ExpressKeyRecord record = RecordFor(d);
    std::string out;
    for (const PageKey& key : PageKeys(LayoutFor(d), record)) {
        // The multi-key kind comes from the device and the record for this key's layout index. A
        // multi key is judged by the type stored for it, not by the switch word alone.
        if (KeyEnabled(key, flags, d, MultiKeyKind(d, record, key.index))) {
            // Takes the first letter plus everything from position 4 on, so "HKey7" becomes "H7"
            // and "HKey10" would become "H10".
            out += (out.empty() ? "" : " ") + key.name.substr(0, 1) + key.name.substr(4);
        }
    }
    return out;
}

TEST(ExpressKeyPageRulesTest, EnabledKeysBySwitchWordAndModelKind) {
    const struct {
        const char* model;
        ZDevInfo device;
        std::uint32_t flags;
        const char* enabled;
    } cases[] = {
        {"wheel", Wheel(), 0x00, ""},
        {"wheel", Wheel(), 0x01, "H0 H1 H2 H3 H4 H5 H6 H7 M0"},
        // The wheel switch gives the wheel to the system: its own functions are off.
        {"wheel", Wheel(), 0x05, "H0 H1 H2 H3 H4 H5 H6 H7"},
        {"wheel", Wheel(), 0x04, ""},
        {"wheel", Wheel(), 0x72, ""},
        {"pad", Pad(), 0x00, ""},
        {"pad", Pad(), 0x02, "S0 S1 S2"},
        {"pad", Pad(), 0x05, "M0"},
        {"pad", Pad(), 0x01, ""},
        {"pad", Pad(), 0x07, "S0 S1 S2 M0"},
        {"pad", Pad(), 0x06, "S0 S1 S2"},
        {"dial", Dial(), 0x05, "H0 H1 M0"},
        {"dial", Dial(), 0x01, "H0 H1"},
        {"media display", MediaDisplay(), 0x01, "H0 H1 H2 H3"},
        // Multimedia on takes the media keys from the user.
        {"media display", MediaDisplay(), 0x11, "H0 H1"},
        {"media display", MediaDisplay(), 0x10, ""},
        {"media display", MediaDisplay(), 0x7F, "H0 H1"},
    };
    // For the pad and the dial, switch 0x04 turns the multi key on (pad 0x05 gives M0, 0x01 gives
    // nothing). For the wheel the same bit turns it off, so 0x01 alone gives M0 and 0x05 drops it.
    for (const auto& c : cases) {
        EXPECT_EQ(EnabledKeys(c.device, c.flags), c.enabled) << c.model << " " << c.flags;
    }
}

// Hidden views are left out. Each shown view prints its control name, then "+" if checked or "-"
// if not, then "(off)" when it is disabled.
std::string Switches(const ZDevInfo& d, std::uint32_t flags) {
    std::string out;
    for (const SwitchView& view : ShowSwitches(flags, d, LayoutFor(d))) {
        if (!view.visible) {
            continue;
        }
        out += std::string(out.empty() ? "" : " ") + view.control + (view.checked ? "+" : "-") +
               (view.enabled ? "" : "(off)");
    }
    return out;
}

TEST(ExpressKeyPageRulesTest, TheSwitchRowShowsWhatTheModelHas) {
    const struct {
        const char* model;
        ZDevInfo device;
        std::uint32_t flags;
        const char* shown;
    } cases[] = {
        {"wheel", Wheel(), 0x05, "COptionUI_HardShortcutKey+ COptionUI_UsingComplexKey+"},
        {"wheel", Wheel(), 0x04, "COptionUI_HardShortcutKey- COptionUI_UsingComplexKey+(off)"},
        {"pad", Pad(), 0x02, "COptionUI_SoftShortcutKey+ COptionUI_UsingComplexKey-(off)"},
        {"media display", MediaDisplay(), 0x51,
         "COptionUI_HardShortcutKey+ COptionUI_Multimedia+ COptionUI_UsingTouchMonitor+"},
        {"media display", MediaDisplay(), 0x00,
         "COptionUI_HardShortcutKey- COptionUI_Multimedia- COptionUI_UsingTouchMonitor-"},
    };
    // In these cases switch 0x04 is enabled only when 0x01 is set. The wheel at 0x04 shows it
    // checked but off, and the pad at 0x02 shows it unchecked and off.
    for (const auto& c : cases) {
        EXPECT_EQ(Switches(c.device, c.flags), c.shown) << c.model << " " << c.flags;
    }
    // The touch hint is never shown but follows the express keys like the wheel switch.
    for (const SwitchView& view : ShowSwitches(0x20, MediaDisplay(), LayoutFor(MediaDisplay()))) {
        if (view.bit == 0x20) {
            EXPECT_FALSE(view.visible);
            EXPECT_TRUE(view.checked);
            EXPECT_FALSE(view.enabled);
        }
    }
    // The wheel's switch is named for it; a touch pad's is the touch switch.
    const auto text = [](const ZDevInfo& d) {
        for (const SwitchView& view : ShowSwitches(0, d, LayoutFor(d))) {
            if (view.bit == 0x04) {
                return std::string(view.text);
            }
        }
        return std::string();
    };
    EXPECT_EQ(text(Wheel()), "启用轮盘");
    EXPECT_EQ(text(Pad()), "启用触摸");
    EXPECT_EQ(text(Dial()), "启用触摸");
}

TEST(ExpressKeyPageRulesTest, KeysMarkedAbsentGetNoOptionAndKeysWithoutFunctionShowNoFunction) {
    // Record members are named "keyN" and matched by index to the layout's HKeyN and SKeyN. Here
    // HKey1 and SKey0 carry an absent marker.
    const DeviceLayout layout = LayoutOf(3, 2, 1);
    ExpressKeyRecord record;
    record.hkeys["key1"].kinds = 0x40000000;
    record.skeys["key0"].kinds = 0x80000000;
    record.hkeys["key2"].kinds = 0xC0000000;  // a bit set, no marker
    std::vector<std::string> names;
    for (const PageKey& key : PageKeys(layout, record)) {
        names.push_back(key.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"HKey0", "HKey2", "SKey1", "MKey0"}));
    // The index keeps the layout position. HKey2 is second in the list, but its index is still 2.
    EXPECT_EQ(PageKeys(layout, record)[1].index, 2);

    // HKey0 has no record entry, so it reads as a default KeyFunction. Its text is the no-function
    // word, which the translator below maps to "None".
    const KeyFunction none = StoredKeyFunction(record, "HKey0");
    EXPECT_EQ(none, KeyFunction{});
    EXPECT_EQ(KeyFunctionText(none), "未定义");
    record.hkeys["key0"].kinds = 0x02;
    record.hkeys["key0"].mouseFunc = 2;
    // A value stored under "key0" is found by the layout name "HKey0", so the lookup maps a layout
    // name onto the record's keyN member.
    EXPECT_EQ(StoredKeyFunction(record, "HKey0").mouseFunc, 2);
}

// Three groups, group0 to group2. Each holds key0 with mouse function 3 and key1 with mouse
// function 4. The expected texts below show these as "Up" and "Down".
MKeyRecord WheelKey() {
    MKeyRecord key;
    key.type = 4;
    key.curGroupIndex = 1;
    for (int g = 0; g < 3; ++g) {
        for (int f = 0; f < 2; ++f) {
            KeyFunction fn;
            fn.kinds = 0x02;
            fn.mouseFunc = f == 0 ? 3 : 4;
            key.groups["group" + std::to_string(g)]["key" + std::to_string(f)] = fn;
        }
    }
    return key;
}

TEST(ExpressKeyPageRulesTest, TheListHasOneEntryPerFunctionOfEveryGroup) {
    // Maps only the words the list uses and returns any other text unchanged. This is why the
    // pad's gesture labels below come back untranslated.
    const TranslateFn english = [](const std::string& text) {
        static const std::map<std::string, std::string> words = {
            {"第%1组", "Group %1"}, {"顺时针旋转", "Clockwise"}, {"逆时针旋转", "Counter"},
            {"向前滚轮", "Up"},     {"向后滚轮", "Down"},        {"未定义", "None"}};
        const auto it = words.find(text);
        return it != words.end() ? it->second : text;
    };
    // Entries are {function index, group index, text}, in group-major order. Group numbers in the
    // text are one-based, so group 0 reads "Group 1", with two blanks before the function label.
    const std::vector<MultiFunctionEntry> entries = MultiFunctionEntries(WheelKey(), english);
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0], (MultiFunctionEntry{0, 0, "Group 1  Clockwise: Up"}));
    EXPECT_EQ(entries[5], (MultiFunctionEntry{1, 2, "Group 3  Counter: Down"}));
    // The user data stores the group as EKIndex and the function as FuncIndex. ParseEntryUserData
    // returns them through its first and second pointers. It rejects empty text, a non-object, a
    // string index and a missing member.
    EXPECT_EQ(EntryUserData(entries[3]), R"({"EKIndex":1,"FuncIndex":1})");
    std::int32_t func = -1;
    std::int32_t group = -1;
    ASSERT_TRUE(ParseEntryUserData(EntryUserData(entries[3]), &func, &group));
    EXPECT_EQ(func, 1);
    EXPECT_EQ(group, 1);
    for (const char* bad :
         {"", "{}", "[1,2]", R"({"FuncIndex":"1","EKIndex":0})", R"({"FuncIndex":1})"}) {
        EXPECT_FALSE(ParseEntryUserData(bad, &func, &group)) << bad;
    }
    // Two functions a group: group g begins at entry g × 2.
    EXPECT_EQ(EntryOfGroup(entries, 0), 0);
    EXPECT_EQ(EntryOfGroup(entries, 2), 4);
    // Group 3 does not exist among three groups, so the result is -1 rather than a computed
    // position.
    EXPECT_EQ(EntryOfGroup(entries, 3), -1);
    EXPECT_EQ(GroupCount(WheelKey()), 3);
    // The functions of a group are joined with " / ". All three groups hold the same functions, so
    // this does not show which group is used.
    EXPECT_EQ(MultiKeyText(WheelKey(), english), "Up / Down");

    // A touch pad with one group: no group number, functions in number order (key10 after
    // key2), and a group with another number of functions still starts where it starts.
    MKeyRecord pad;
    pad.type = 32;
    // Functions are ordered by their number, not their name, so key10 comes after key2 and entry 3
    // has function index 10. A single group gets no "Group" prefix.
    for (int f : {0, 1, 2, 10}) {
        pad.groups["group0"]["key" + std::to_string(f)] = KeyFunction{};
    }
    const auto padEntries = MultiFunctionEntries(pad, english);
    ASSERT_EQ(padEntries.size(), 4u);
    EXPECT_EQ(padEntries[2].text, "双指左划: None");
    EXPECT_EQ(padEntries[3].funcIndex, 10);
    EXPECT_EQ(padEntries[0].text, "单指单击: None");

    MKeyRecord uneven = WheelKey();
    uneven.groups["group0"].erase("key1");
    // With key1 removed, group 0 has one entry, so group 1 starts at entry 1. EntryOfGroup finds
    // the first entry of the group instead of multiplying.
    EXPECT_EQ(EntryOfGroup(MultiFunctionEntries(uneven, english), 1), 1);
}

TEST(ExpressKeyPageRulesTest, AKeyWithoutFunctionListsHasAnEmptyList) {
    MKeyRecord bare;
    bare.type = 4;
    // No groups: an empty list, a count of 0 and the no-function word. An empty translator is
    // passed, so the text is used as stored.
    EXPECT_TRUE(MultiFunctionEntries(bare, {}).empty());
    EXPECT_EQ(GroupCount(bare), 0);
    EXPECT_EQ(MultiKeyText(bare, {}), "未定义");
    bare.groups["groupX"]["key0"] = KeyFunction{};
    bare.groups["group1"]["keyA"] = KeyFunction{};
    EXPECT_TRUE(MultiFunctionEntries(bare, {}).empty()) << "members with other names are skipped";
}

TEST(ExpressKeyPageRulesTest, MuxKeyDownSelectsAGroupOfTheShownProfileOnly) {
    const std::vector<std::string> profiles = {"/usr/bin/krita", "/usr/bin/gimp"};
    const struct {
        const char* payload;
        std::int32_t shown;
        std::optional<std::int32_t> group;
    } cases[] = {
        {R"({"appPath":"/usr/bin/krita","groupNum":1})", 0, 1},
        {R"({"appPath":"/usr/bin/gimp","groupNum":1})", 0, std::nullopt},
        // An application without its own profile uses the default one.
        {R"({"appPath":"/usr/bin/inkscape","groupNum":2})", -1, 2},
        {R"({"appPath":"","groupNum":0})", -1, 0},
        {R"({"appPath":"/usr/bin/krita","groupNum":1})", -1, std::nullopt},
        {R"({"appPath":"","groupNum":3})", -1, std::nullopt},
        {R"({"appPath":"","groupNum":-1})", -1, std::nullopt},
        {R"({"appPath":"","groupNum":"1"})", -1, std::nullopt},
        {R"({"groupNum":1})", -1, std::nullopt},
        {R"({"appPath":""})", -1, std::nullopt},
        {R"({})", -1, std::nullopt},
        {"null", -1, std::nullopt},
        {"[1]", -1, std::nullopt},
    };
    for (const auto& c : cases) {
        // The arguments are the payload, the shown profile index (-1 for the default profile), the
        // profiles' application paths and the group count. The default profile accepts an empty
        // path or a path with no profile of its own, but not krita, which has one. A group is
        // taken only if it is an integer below the count and not negative.
        EXPECT_EQ(MuxKeyGroup(Parse(c.payload), c.shown, profiles, 3), c.group) << c.payload;
    }
    // Zero groups reject even group 0.
    EXPECT_EQ(MuxKeyGroup(Parse(R"({"appPath":"","groupNum":0})"), -1, {}, 0), std::nullopt)
        << "a key without groups";
}

}  // namespace
