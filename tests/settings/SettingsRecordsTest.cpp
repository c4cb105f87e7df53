/*
 * Checks the readers and writers of settings records against small JSON texts. Each Read fills a
 * record from a device section and, where it takes one, a profile, and reads missing or wrongly
 * typed members as their defaults. Each Write puts the record back and keeps stored number forms
 * and members it does not know. Records are preset with other values before a read, so a passing
 * test shows that the read resets what it covers instead of merging into it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/JsonFields.h"
#include "settings/SettingsRecords.h"

namespace {

// A text that does not parse is flagged in the running test together with the text; the value is
// returned either way.
Json::Value Parse(const std::string& text) {
    Json::Value v;
    EXPECT_TRUE(ParseJsonText(text, &v)) << text;
    return v;
}

// The preset 0xFF shows that a read clears the bits it owns; only the touch monitor bit survives,
// because a missing EnableTouchMonitor reads as set.
TEST(ExpressKeyFlags, MissingTouchMonitorReadsSetAndEveryOtherFlagCleared) {
    ExpressKeyRecord record;
    record.flags = 0xFF;
    ReadExpressKeys(Parse("{}"), Parse("{}"), &record);
    EXPECT_EQ(record.flags, ekflag::kTouchMonitor);

    ReadExpressKeys(Parse(R"({"EnableTouchMonitor":false,"EnableHKey":true,"EnableSKey":true,
        "EnableMKey":true,"EnableMultimedia":true,"EnableHKeyTouch":true})"),
                    Parse("{}"), &record);
    // The five other members set to true give five bits; no member sets 0x08, so that bit stays
    // clear.
    EXPECT_EQ(record.flags, 0x01u | 0x02 | 0x04 | 0x10 | 0x20);

    ReadExpressKeys(Parse(R"({"EnableTouchMonitor":null})"), Parse("{}"), &record);
    EXPECT_EQ(record.flags, 0u) << "a stored null reads false";
}

// 0x08 is set but written nowhere. The six booleans go to the section and the key lists to the
// profile, which gets SKeys and MKeys as objects even though both maps are empty.
TEST(ExpressKeyFlags, WriteStoresSixBooleansInTheSectionAndListsInTheProfile) {
    ExpressKeyRecord record;
    record.flags = ekflag::kHKey | ekflag::kMultimedia | 0x08;
    record.hkeys["key2"].kinds = 1;
    Json::Value section = Parse("{}");
    Json::Value profile = Parse("{}");
    WriteExpressKeys(record, &section, &profile);
    EXPECT_EQ(section.size(), 6u) << "bit 0x08 has no member";
    EXPECT_TRUE(section["EnableHKey"].asBool());
    EXPECT_FALSE(section["EnableTouchMonitor"].asBool());
    EXPECT_TRUE(profile["HKeys"]["key2"].isObject());
    EXPECT_TRUE(profile["SKeys"].isObject());
    EXPECT_TRUE(profile["MKeys"].isObject());
}

// Zero, negative, missing and text values all fall back to 10, and 1 is the smallest value kept;
// the preset 99 shows that the fallback is written rather than the old value left.
TEST(PenRecordFields, MouseSpeedBelowOneOrMissingReadsTen) {
    const std::pair<const char*, std::int32_t> cases[] = {
        {"{}", 10},
        {R"({"MouseSpeed":0})", 10},
        {R"({"MouseSpeed":-4})", 10},
        {R"({"MouseSpeed":1})", 1},
        {R"({"MouseSpeed":17})", 17},
        {R"({"MouseSpeed":"fast"})", 10},
    };
    for (const auto& [section, speed] : cases) {
        PenRecord record;
        record.mouseSpeed = 99;
        ReadPen(Parse(section), Parse("{}"), &record);
        EXPECT_EQ(record.mouseSpeed, speed) << section;
    }
}

// mouseMode 1 is written as AbsoluteMode false, and reading the section and profile back yields a
// record equal to the one written.
TEST(PenRecordFields, MouseModeIsStoredAsTheInverseOfAbsoluteMode) {
    PenRecord record;
    record.mouseMode = 1;
    record.winInk = 1;
    Json::Value section = Parse("{}");
    Json::Value profile = Parse("{}");
    WritePen(record, &section, &profile);
    EXPECT_FALSE(section["AbsoluteMode"].asBool());
    EXPECT_TRUE(section["WinInk"].asBool());
    PenRecord back;
    ReadPen(section, profile, &back);
    EXPECT_EQ(back.mouseMode, 1);
    EXPECT_EQ(back, record);

    // A section without AbsoluteMode reads as mouse mode.
    PenRecord fresh;
    ReadPen(Parse("{}"), Parse("{}"), &fresh);
    EXPECT_EQ(fresh.mouseMode, 1) << "a section without AbsoluteMode is in mouse mode";
}

// The profile has Ctr0X and Ctr1Y but not Ctr0Y or Ctr1X. Ctr0Y still reads 0 rather than the
// section's 2, because the curve comes from the profile as a whole. GameMode is taken from the
// section, and the pen keys only from the profile.
TEST(PenRecordFields, CurveAndPenKeysComeFromTheProfileAndTheRestFromTheSection) {
    const Json::Value section = Parse(R"({"Ctr0X":1,"Ctr0Y":2,"Ctr1X":3,"Ctr1Y":4,"GameMode":true,
        "PenKeys":{"key0":{"EKFunc":2}}})");
    const Json::Value app = Parse(R"({"Ctr0X":10,"Ctr1Y":40,"PenKeys":{"key1":{"EKFunc":1}}})");
    PenRecord record;
    ReadPen(section, app, &record);
    EXPECT_EQ(record.ctr0X, 10);
    EXPECT_EQ(record.ctr0Y, 0) << "all four values come from the same profile";
    EXPECT_EQ(record.ctr1Y, 40);
    EXPECT_EQ(record.gameMode, 1);
    EXPECT_EQ(record.penKeys.count("key0"), 0u);
    EXPECT_EQ(record.penKeys.count("key1"), 1u);
}

// An empty section gives the default record even over a preset screenNum of 5. The write then
// keeps the stored 1 as an integer and 0.0 as a real, and writes the missing Bottom as a real.
TEST(MappingRecordFields, MissingAreaReadsTheWholeAreaAndWritesKeepTheStoredNumberForm) {
    MappingRecord record;
    record.screenNum = 5;
    ReadMapping(Parse("{}"), &record);
    EXPECT_EQ(record, MappingRecord{});

    Json::Value section =
        Parse(R"({"ScreenMapAreaRight":1,"Left":0.0,"Top":0.1,"RotateAngle":270})");
    ReadMapping(section, &record);
    EXPECT_DOUBLE_EQ(record.tabletTop, 0.1);
    EXPECT_EQ(record.rotateAngle, 270);
    WriteMapping(record, &section);
    EXPECT_EQ(section["ScreenMapAreaRight"].type(), Json::intValue) << "stored 1 stays 1";
    EXPECT_EQ(section["Left"].type(), Json::realValue) << "stored 0.0 stays 0.0";
    EXPECT_EQ(section["Top"].asDouble(), 0.1);
    EXPECT_EQ(section["Bottom"].type(), Json::realValue);
}

// key0 and key49 are kept. key50 is past the range, Key1 differs in case and other is no key name,
// so these three are dropped along with the preset stale entry. A list instead of an object
// empties the map.
TEST(KeyLists, OnlySlotsKey0ToKey49AreRead) {
    KeyMap keys;
    keys["stale"] = KeyFunction{};
    ReadKeyList(Parse(R"({"key0":{"EKFunc":1},"key49":{"EKFunc":2},"key50":{"EKFunc":4},
        "Key1":{"EKFunc":8},"other":1})"),
                &keys);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys["key0"].kinds, 1u);
    EXPECT_EQ(keys["key49"].kinds, 2u);
    ReadKeyList(Parse("[]"), &keys);
    EXPECT_TRUE(keys.empty());
}

// MKey0 has no count, so group0 to group9 are scanned: group9 is read and group10 is not. MKey1
// has count 2, so group1 is read and group2 lies past it. MKey2's count of 0 scans ten groups
// again. MKey10 is dropped, and MKey0 keeps index 0 from its name although its Number is 7.
TEST(MultiFunctionKeys, GroupsAreScannedUpToTheStoredCountOrTen) {
    const Json::Value mkeys = Parse(R"({
        "MKey0":{"MKeyType":4,"CurGroupIndex":2,"Number":7,
                 "group0":{"key0":{"EKFunc":1}},"group9":{"key1":{"EKFunc":2}},
                 "group10":{"key0":{"EKFunc":4}}},
        "MKey1":{"MKeyType":32,"FuncGroupCount":2,"group1":{},"group2":{"key0":{}}},
        "MKey2":{"FuncGroupCount":0,"group8":{}},
        "MKey10":{"MKeyType":1}})");
    MKeyMap keys;
    ReadMKeys(mkeys, &keys);
    ASSERT_EQ(keys.size(), 3u) << "MKey10 is ignored";
    const MKeyRecord& wheel = keys["MKey0"];
    EXPECT_EQ(wheel.index, 0) << "the index comes from the name, not Number";
    EXPECT_EQ(wheel.type, 4);
    EXPECT_EQ(wheel.curGroupIndex, 2);
    EXPECT_EQ(wheel.groups.size(), 2u);
    EXPECT_EQ(wheel.groups.count("group9"), 1u);
    EXPECT_EQ(keys["MKey1"].groups.size(), 1u);
    EXPECT_EQ(keys["MKey1"].groups.count("group1"), 1u);
    EXPECT_EQ(keys["MKey2"].groups.count("group8"), 1u) << "a count below 1 scans ten groups";
}

// A count from an imported file bounds the group numbers, never the work: the groups present
// are read whatever the count says, and only under the names the program writes.
TEST(MultiFunctionKeys, AHugeGroupCountReadsOnlyTheGroupsPresent) {
    // A count of 2147483647 lets group2147483646 through, since it is below the count. group012
    // (leading zero), group-1, group and groups are not names the program writes and are skipped.
    // MKey1 with count 3 reads group2 but not group3, as 3 is not below 3.
    const Json::Value mkeys = Parse(R"({
        "MKey0":{"FuncGroupCount":2147483647,"group0":{"key0":{"EKFunc":1}},
                 "group2147483646":{"key1":{"EKFunc":2}},"group012":{},"group-1":{},
                 "group":{},"groups":{}},
        "MKey1":{"FuncGroupCount":3,"group2":{},"group3":{}}})");
    MKeyMap keys;
    ReadMKeys(mkeys, &keys);
    std::vector<std::string> groups;
    for (const auto& [name, list] : keys["MKey0"].groups) groups.push_back(name);
    EXPECT_EQ(groups, (std::vector<std::string>{"group0", "group2147483646"}));
    EXPECT_EQ(keys["MKey0"].groups["group2147483646"].count("key1"), 1u);
    EXPECT_EQ(keys["MKey1"].groups.size(), 1u);
    EXPECT_EQ(keys["MKey1"].groups.count("group2"), 1u) << "group3 lies beyond the count";
}

// First write: the count of 2 still covers group0 and group1, so it stays. Number comes from the
// index, CurGroupIndex from the record, and the unknown Extra is kept.
TEST(MultiFunctionKeys, WriteKeepsAStoredCountOnlyWhileItCoversEveryGroup) {
    Json::Value mkeys = Parse(R"({"MKey0":{"MKeyType":32,"FuncGroupCount":2,"Extra":1,
        "group0":{},"group1":{}}})");
    MKeyMap keys;
    ReadMKeys(mkeys, &keys);
    keys["MKey0"].curGroupIndex = 1;
    WriteMKeys(keys, &mkeys);
    EXPECT_EQ(mkeys["MKey0"]["FuncGroupCount"].asInt(), 2);
    EXPECT_EQ(mkeys["MKey0"]["Number"].asInt(), 0);
    EXPECT_EQ(mkeys["MKey0"]["CurGroupIndex"].asInt(), 1);
    EXPECT_EQ(mkeys["MKey0"]["Extra"].asInt(), 1);

    // group4 lies past the stored count of 2, so the second write drops FuncGroupCount; the reread
    // then scans ten groups and finds group4 again.
    KeyFunction& added = keys["MKey0"].groups["group4"]["key0"];
    added.kinds = 1;
    added.keys = {0x41};
    WriteMKeys(keys, &mkeys);
    EXPECT_FALSE(mkeys["MKey0"].isMember("FuncGroupCount"));
    MKeyMap back;
    ReadMKeys(mkeys, &back);
    EXPECT_EQ(back, keys) << "a new group past the old count must read back";
}

// HKey<n> and SKey<n> address the hard and soft key maps, MKey and bare key names are refused, and
// the lookup is case-sensitive. A pen record takes only HKey names, and only the slot that was set
// is found.
TEST(ControlNames, HKeyAndSKeyNamesAddressTheirMaps) {
    ExpressKeyRecord record;
    KeyFunction fn;
    fn.kinds = keyfunc::kMouse;
    EXPECT_TRUE(SetExpressKey(&record, "HKey3", fn));
    fn.kinds = keyfunc::kSwitch;
    EXPECT_TRUE(SetExpressKey(&record, "SKey3", fn));
    EXPECT_FALSE(SetExpressKey(&record, "MKey3", fn));
    EXPECT_FALSE(SetExpressKey(&record, "key3", fn));
    EXPECT_EQ(record.hkeys.size(), 1u);
    EXPECT_EQ(record.skeys.size(), 1u);

    KeyFunction out;
    ASSERT_TRUE(FindExpressKey(record, "HKey3", &out));
    EXPECT_EQ(out.kinds, keyfunc::kMouse);
    ASSERT_TRUE(FindExpressKey(record, "SKey3", &out));
    EXPECT_EQ(out.kinds, keyfunc::kSwitch);
    EXPECT_FALSE(FindExpressKey(record, "HKey4", &out));
    EXPECT_FALSE(FindExpressKey(record, "hkey3", &out));

    PenRecord pen;
    EXPECT_TRUE(SetPenKey(&pen, "HKey1", fn));
    EXPECT_FALSE(SetPenKey(&pen, "SKey1", fn));
    EXPECT_TRUE(FindPenKey(pen, "HKey1", &out));
    EXPECT_FALSE(FindPenKey(pen, "HKey0", &out));
    EXPECT_EQ(pen.penKeys.size(), 1u);
}

// Every member here has the wrong type. The touch monitor flag reads as set, as if missing; HKeys
// 5 gives no keys; MouseSpeed {} gives 10; ScreenNum [2] gives 0; Right "wide" gives 1.0. MKey0
// still gives one entry although its value is a number.
TEST(RecordReads, MembersOfTheWrongTypeReadAsMissing) {
    const Json::Value section = Parse(R"({"EnableTouchMonitor":"no","MouseSpeed":{},"ScreenNum":[2],
        "Right":"wide","WinInk":3,"HKeys":5,"MKeys":{"MKey0":7}})");
    ExpressKeyRecord express;
    PenRecord pen;
    MappingRecord mapping;
    ReadExpressKeys(section, section, &express);
    ReadPen(section, section, &pen);
    ReadMapping(section, &mapping);
    EXPECT_EQ(express.flags, ekflag::kTouchMonitor);
    EXPECT_TRUE(express.hkeys.empty());
    EXPECT_EQ(express.mkeys.size(), 1u);
    EXPECT_EQ(pen.mouseSpeed, 10);
    EXPECT_EQ(pen.winInk, 1);
    EXPECT_EQ(mapping.screenNum, 0);
    EXPECT_DOUBLE_EQ(mapping.tabletRight, 1.0);
}

}  // namespace
