/*
 * Exercises the two device tables read from JSON bytes. The capability table maps an exact device
 * type to flags, key counts and names, and the layout table turns a type's rectangles into a
 * DeviceLayout. The layout table takes multi-function and soft key counts from a capability table
 * passed to it, or from the process-wide one. Successful lookups are cached per type, failed
 * lookups leave the caller's output as it was, and a failed load leaves a table with no rows. The
 * last test loads both process-wide tables from data.rs in a program folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SysUtils.h"
#include "settings/DeviceCaps.h"
#include "settings/DeviceLayout.h"
#include "settings/ZipBuilder.h"
#include "support/TempDir.h"

namespace {

// Three rows: VT_FULL sets every member, VT_BARE sets only a soft key count of zero, and VT_ODD
// gives members of the wrong JSON types.
const char* kCapsTable = R"({
  "VT_FULL": {"EnablePenKey0": true, "IsTouchHKey": true, "LED": true, "bOSD": true, "battery": true,
              "bluetooth": true, "dongle": true, "hasTitl": true, "isMonitor": true, "passive": true,
              "wireless": true, "isTouchMonitor": true, "bMultimedia": true, "hkeyNum": 3, "skeyNum": 3,
              "PenKeyCount": 2, "mkeyNum": 2, "penModel": "P1", "ProductName": "\u7ed8\u753b\u677f",
              "ProductName_Abroad": "Pad", "Langs": 17},
  "VT_BARE": {"skeyNum": 0},
  "VT_ODD": {"hkeyNum": "4", "LED": "yes", "ProductName": 5, "Langs": [1]}
})";

// Rows are named by device type, plus an EKeyView member that holds key view items per type.
// VT_FULL has hard key slots up to key50 and three multi-function keys, PEN_X has no capability
// row, and VT_BROKEN gives members of the wrong types.
const char* kLayoutTable = R"({
  "VT_FULL": {
    "Size": {"width": 300, "height": 200},
    "WorkArea": {"Pos": {"left": 50, "top": 40, "right": 290, "bottom": 190}},
    "HKeys": {"key0": {"Pos": {"left": 5, "top": 5, "right": 25, "bottom": 15}, "StatuImg": "h0.png"},
              "key2": {"Pos": {"left": 5, "top": 25, "right": 25, "bottom": 35}},
              "key49": {"Pos": {"left": 5, "top": 45, "right": 25, "bottom": 55}},
              "key50": {"Pos": {"left": 5, "top": 65, "right": 25, "bottom": 75}}},
    "MKeys": {"key0": {"Pos": {"left": 5, "top": 80, "right": 45, "bottom": 120}, "StatuImg": "m0.png"},
              "key1": {"Pos": {"left": 5, "top": 130, "right": 45, "bottom": 170}},
              "key2": {"Pos": {"left": 5, "top": 175, "right": 45, "bottom": 195}}},
    "SKeyArea": {"Pos": {"left": 100, "top": 10, "right": 200, "bottom": 30}, "StatuImg": "s.png"}
  },
  "VT_BARE": {
    "Size": {"width": 100, "height": 120},
    "WorkArea": {"Pos": {"left": 30, "top": 0, "right": 100, "bottom": 120}},
    "SKeyArea": {"Pos": {"left": 0, "top": 10, "right": 20, "bottom": 110}}
  },
  "PEN_X": {"Size": {"width": 80, "height": 20},
            "HKeys": {"key0": {"Pos": {"left": 0, "top": 5, "right": 10, "bottom": 15}},
                      "key1": {"Pos": {"left": 30, "top": 5, "right": 40, "bottom": 15}}}},
  "VT_BROKEN": {"Size": 7, "HKeys": [1, 2], "SKeyArea": "x"},
  "EKeyView": {
    "VT_FULL": [
      {"EKeyType": 0, "nNum": 2, "rcEKey": {"left": 1, "top": 2, "right": 3, "bottom": 4},
       "rcV": {"left": 60, "top": 20, "right": 160, "bottom": 40}, "ptMid0": {"x": 30, "y": 30},
       "ptMid1": {"x": 55, "y": 30}},
      {"EKeyType": 2, "nNum": 0, "rcEKey": {"left": 5, "top": 80, "right": 45, "bottom": 120}},
      {"EKeyType": 2, "nNum": 0, "rcEKey": {"left": 0, "top": 0, "right": 0, "bottom": 0}}
    ]
  }
})";

std::vector<std::uint8_t> Bytes(const char* text) {
    return ToBytes(text);
}

TEST(DeviceCapsTest, RowsAreFoundByExactTypeAndFillEveryField) {
    ZCapabilityTable table;
    ASSERT_TRUE(table.Load(Bytes(kCapsTable)));

    DeviceCaps caps;
    caps.hkeyNum = 77;  // the caller's value survives a failed lookup
    // Type names compare exactly: a lower-case name and one with a trailing blank both miss, and a
    // miss is not cached.
    EXPECT_FALSE(table.GetDeviceCaps("vt_full", &caps));
    EXPECT_FALSE(table.GetDeviceCaps("VT_FULL ", &caps));
    EXPECT_EQ(caps.hkeyNum, 77);
    EXPECT_FALSE(table.IsCached("vt_full"));

    ASSERT_TRUE(table.GetDeviceCaps("VT_FULL", &caps));
    DeviceCaps expected{true,
                        true,
                        true,
                        true,
                        true,
                        true,
                        true,
                        true,
                        true,
                        true,
                        true,
                        true,
                        true,
                        3,
                        3,
                        2,
                        2,
                        "P1",
                        "\xE7\xBB\x98\xE7\x94\xBB\xE6\x9D\xBF",
                        "Pad"};
    EXPECT_EQ(caps, expected);
    // A successful lookup caches the row, and a second lookup into a fresh DeviceCaps gives the
    // same values.
    EXPECT_TRUE(table.IsCached("VT_FULL"));
    DeviceCaps again;
    ASSERT_TRUE(table.GetDeviceCaps("VT_FULL", &again));
    EXPECT_EQ(again, expected);

    ASSERT_TRUE(table.GetDeviceCaps("VT_BARE", &caps));
    EXPECT_EQ(caps, DeviceCaps{}) << "missing members read as false, 0 and empty";
    // Langs is not part of DeviceCaps; GetDeviceLangs reads it on its own and gives 0 both for a
    // row without it and for an unknown type.
    EXPECT_EQ(table.GetDeviceLangs("VT_FULL"), 17);
    EXPECT_EQ(table.GetDeviceLangs("VT_BARE"), 0);
    EXPECT_EQ(table.GetDeviceLangs("VT_NONE"), 0);
}

TEST(DeviceCapsTest, MembersOfTheWrongTypeReadAsDefaultsAndBadTablesLoadEmpty) {
    ZCapabilityTable table;
    ASSERT_TRUE(table.Load(Bytes(kCapsTable)));
    DeviceCaps caps;
    ASSERT_TRUE(table.GetDeviceCaps("VT_ODD", &caps));
    // VT_ODD's members are present but of the wrong types (text for a count, a number for a name,
    // an array for Langs), and each one reads as if it were missing.
    EXPECT_EQ(caps, DeviceCaps{});
    EXPECT_EQ(table.GetDeviceLangs("VT_ODD"), 0);

    // Each bad text (an array, a cut-off object, nothing at all, a bare string) is loaded over a
    // good table whose VT_FULL row was already read and cached. This shows that a failed load
    // drops both the rows and the cache.
    for (const char* bad : {"[1, 2]", "{\"VT\": ", "", "\"text\""}) {
        ASSERT_TRUE(table.Load(Bytes(kCapsTable)));
        ASSERT_TRUE(table.GetDeviceCaps("VT_FULL", &caps));
        EXPECT_FALSE(table.Load(Bytes(bad))) << bad;
        EXPECT_FALSE(table.GetDeviceCaps("VT_FULL", &caps))
            << "a failed load leaves no rows: " << bad;
        EXPECT_FALSE(table.IsCached("VT_FULL")) << bad;
    }
    // The row VT has no members yet is still found, so an empty row counts as a row.
    EXPECT_TRUE(table.Load(Bytes("\xEF\xBB\xBF{\"VT\": {}}"))) << "a byte-order mark is skipped";
    EXPECT_TRUE(table.GetDeviceCaps("VT", &caps));
}

// Worked: {0,0,100,20} by 3 is wider than tall, so it splits along x; 100/3 is 33 with remainder
// 1, which makes the first band 34 wide: 0-34, 34-67, 67-100. A count of 0 or less returns the
// whole area as one band. {10,10,30,110} is taller than wide and splits along y into four bands of
// 25. The square splits along x. For {5,0,8,1} by 5, 3/5 is 0 with remainder 3, giving three
// 1-pixel bands and two empty ones at the right edge.
TEST(SoftKeyAreaTest, BandsTileTheAreaWithTheFirstBandsOnePixelLonger) {
    const struct {
        LayoutRect area;
        int count;
        std::vector<LayoutRect> bands;
    } cases[] = {
        {{0, 0, 100, 20}, 3, {{0, 0, 34, 20}, {34, 0, 67, 20}, {67, 0, 100, 20}}},
        {{0, 0, 20, 100}, 0, {{0, 0, 20, 100}}},
        {{0, 0, 20, 100}, -3, {{0, 0, 20, 100}}},
        {{10, 10, 30, 110},
         4,
         {{10, 10, 30, 35}, {10, 35, 30, 60}, {10, 60, 30, 85}, {10, 85, 30, 110}}},
        {{0, 0, 10, 10},
         3,
         {{0, 0, 4, 10}, {4, 0, 7, 10}, {7, 0, 10, 10}}},  // square: side by side
        {{5, 0, 8, 1}, 5, {{5, 0, 6, 1}, {6, 0, 7, 1}, {7, 0, 8, 1}, {8, 0, 8, 1}, {8, 0, 8, 1}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitSoftKeyArea(c.area, c.count), c.bands)
            << c.area.left << "," << c.area.top << "," << c.area.right << "," << c.area.bottom
            << " / " << c.count;
    }
}

TEST(DeviceLayoutTest, LayoutTakesPresentKeysAndCountsFromTheCapabilityTable) {
    ZCapabilityTable caps;
    ASSERT_TRUE(caps.Load(Bytes(kCapsTable)));
    ZLayoutTable layouts(&caps);
    // The layout table takes this capability table for key counts and "/opt/app" as the root that
    // picture paths are built under.
    ASSERT_TRUE(layouts.Load(Bytes(kLayoutTable), "/opt/app"));

    DeviceLayout layout;
    ASSERT_TRUE(layouts.GetDeviceLayout("VT_FULL", &layout));
    EXPECT_EQ(layout.width, 300);
    EXPECT_EQ(layout.height, 200);
    EXPECT_EQ(layout.workArea, (LayoutRect{50, 40, 290, 190}));
    EXPECT_EQ(layout.deviceType, "VT_FULL");
    // The path is built as root + "/res/DevImg/" + type + "/" + type + ".png".
    EXPECT_EQ(layout.picturePath, "/opt/app/res/DevImg/VT_FULL/VT_FULL.png");
    EXPECT_EQ(layout.hardKeys, (std::vector<LayoutKey>{{"HKey0", {5, 5, 25, 15}},
                                                       {"HKey2", {5, 25, 25, 35}},
                                                       {"HKey49", {5, 45, 25, 55}}}))
        << "slots key0..key49 only; gaps keep the key's own number";
    EXPECT_EQ(layout.multiKeys,
              (std::vector<LayoutKey>{{"MKey0", {5, 80, 45, 120}}, {"MKey1", {5, 130, 45, 170}}}))
        << "key2 lies beyond mkeyNum 2";
    // SKeyArea {100,10,200,30} with skeyNum 3 splits as SplitSoftKeyArea does, into widths 34, 33
    // and 33 from x 100 to 200, named SKey0 to SKey2.
    EXPECT_EQ(layout.softKeys, (std::vector<LayoutKey>{{"SKey0", {100, 10, 134, 30}},
                                                       {"SKey1", {134, 10, 167, 30}},
                                                       {"SKey2", {167, 10, 200, 30}}}));
    EXPECT_TRUE(layouts.IsCached("VT_FULL"));

    ASSERT_TRUE(layouts.GetDeviceLayout("VT_BARE", &layout));
    EXPECT_EQ(layout.softKeys, (std::vector<LayoutKey>{{"SKey0", {0, 10, 20, 110}}}))
        << "skeyNum 0: one band";
    EXPECT_TRUE(layout.hardKeys.empty());

    // With no capability row, PEN_X still yields both of its hard keys; having no SKeyArea, it
    // gets no soft keys.
    ASSERT_TRUE(layouts.GetDeviceLayout("PEN_X", &layout)) << "pens have no capability row";
    EXPECT_EQ(layout.hardKeys.size(), 2u);
    EXPECT_TRUE(layout.softKeys.empty());

    // VT_BROKEN's Size, HKeys and SKeyArea are a number, an array and a string; the row is still
    // found, with width 0 and no hard keys.
    ASSERT_TRUE(layouts.GetDeviceLayout("VT_BROKEN", &layout))
        << "members of the wrong type read empty";
    EXPECT_EQ(layout.width, 0);
    EXPECT_TRUE(layout.hardKeys.empty());

    // Width is seeded with 5 so that failed lookups (a lower-case type, a type not in the table)
    // are seen to leave the layout alone and cache nothing.
    layout.width = 5;
    EXPECT_FALSE(layouts.GetDeviceLayout("vt_full", &layout));
    EXPECT_FALSE(layouts.GetDeviceLayout("EKeyView_missing", &layout));
    EXPECT_EQ(layout.width, 5);
    EXPECT_FALSE(layouts.IsCached("vt_full"));
}

// Counts in the capability table bound the keys looked for, not the work: a huge count finds
// the keys present, and no more soft keys than the settings keep slots for.
TEST(DeviceLayoutTest, HugeKeyCountsTakeOnlyTheKeysPresentAndAtMostFiftySoftKeys) {
    // The counts are 2147483647, the largest 32-bit int. Of the three MKeys, key1 and
    // key2147483646 are taken, while key01 is left out even though it reads as 1.
    ZCapabilityTable caps;
    ASSERT_TRUE(caps.Load(Bytes(R"({"VT_HUGE": {"mkeyNum": 2147483647, "skeyNum": 2147483647}})")));
    ZLayoutTable layouts(&caps);
    ASSERT_TRUE(layouts.Load(Bytes(R"({"VT_HUGE": {
        "MKeys": {"key1": {"Pos": {"left": 1, "top": 2, "right": 3, "bottom": 4}},
                  "key01": {"Pos": {"left": 9, "top": 9, "right": 9, "bottom": 9}},
                  "key2147483646": {"Pos": {"left": 5, "top": 6, "right": 7, "bottom": 8}}},
        "SKeyArea": {"Pos": {"left": 0, "top": 0, "right": 1000, "bottom": 20}}}})"),
                             "/opt/app"));
    DeviceLayout layout;
    ASSERT_TRUE(layouts.GetDeviceLayout("VT_HUGE", &layout));
    EXPECT_EQ(layout.multiKeys,
              (std::vector<LayoutKey>{{"MKey1", {1, 2, 3, 4}}, {"MKey2147483646", {5, 6, 7, 8}}}));
    // Soft keys stop at 50, so the 1000-wide area splits into 50 bands of exactly 20 each, from
    // 0-20 up to 980-1000.
    ASSERT_EQ(layout.softKeys.size(), 50u);
    EXPECT_EQ(layout.softKeys.front(), (LayoutKey{"SKey0", {0, 0, 20, 20}}));
    EXPECT_EQ(layout.softKeys.back(), (LayoutKey{"SKey49", {980, 0, 1000, 20}}));
}

TEST(DeviceLayoutTest, StatusPicturesByKindAndIndex) {
    ZCapabilityTable caps;
    ZLayoutTable layouts(&caps);
    // The capability table is left empty, since status pictures need no key counts.
    ASSERT_TRUE(layouts.Load(Bytes(kLayoutTable), "/opt/app"));
    const struct {
        const char* type;
        int kind;
        int index;
        std::string path;
    } cases[] = {
        {"VT_FULL", kKeyKindHard, 0, "/opt/app/res/DevImg/VT_FULL/h0.png"},
        {"VT_FULL", kKeyKindMulti, 0, "/opt/app/res/DevImg/VT_FULL/m0.png"},
        {"VT_FULL", kKeyKindSoftArea, 9, "/opt/app/res/DevImg/VT_FULL/s.png"},
        {"VT_FULL", kKeyKindHard, 2, ""},  // key without a status picture
        {"VT_FULL", kKeyKindHard, 7, ""},  // no such key
        {"VT_FULL", 1, 0, ""},             // unknown kind
        {"VT_FULL", 3, 0, ""},
        {"VT_NONE", kKeyKindHard, 0, ""},
        {"VT_BROKEN", kKeyKindSoftArea, 0, ""},
    };
    // The soft area answers for any index (9 here). Unknown kinds 1 and 3, keys without StatuImg,
    // absent keys, absent types and a wrong-typed SKeyArea all give "".
    for (const auto& c : cases) {
        EXPECT_EQ(layouts.GetStatusImage(c.type, c.kind, c.index), c.path)
            << c.type << " " << c.kind << " " << c.index;
    }
}

TEST(DeviceLayoutTest, KeyViewItemsAreFoundByKindAndNumber) {
    // Built without a capability table, because key views come from the EKeyView member and do not
    // use counts.
    ZLayoutTable layouts;
    ASSERT_TRUE(layouts.Load(Bytes(kLayoutTable), "/opt/app"));
    Json::Value view(42);
    layouts.GetKeyView("VT_NONE", &view);
    EXPECT_TRUE(view.isNull()) << "cleared even when nothing is found";
    layouts.GetKeyView("VT_FULL", &view);
    ASSERT_TRUE(view.isArray());
    ASSERT_EQ(view.size(), 3u);

    Json::Value item;
    // An item matches when its EKeyType equals the kind and its nNum equals the number.
    // kKeyKindHard with 2 picks the EKeyType 0, nNum 2 item, and kKeyKindMulti with 0 picks the
    // first of the two EKeyType 2, nNum 0 items.
    ASSERT_TRUE(FindKeyViewItem(view, kKeyKindHard, 2, &item));
    EXPECT_EQ(item["rcV"]["right"].asInt(), 160);
    ASSERT_TRUE(FindKeyViewItem(view, kKeyKindMulti, 0, &item));
    EXPECT_EQ(item["rcEKey"]["bottom"].asInt(), 120) << "the first matching item wins";
    EXPECT_FALSE(FindKeyViewItem(view, kKeyKindHard, 0, &item));
    EXPECT_FALSE(FindKeyViewItem(view, kKeyKindMulti, 2, &item));
    // A view that is not an array never matches, and neither do array elements that are not
    // objects.
    EXPECT_FALSE(FindKeyViewItem(Json::Value(Json::objectValue), 0, 2, &item));
    Json::Value mixed(Json::arrayValue);
    mixed.append(7);
    mixed.append("x");
    EXPECT_FALSE(FindKeyViewItem(mixed, 0, 0, &item));
}

TEST(DeviceTablesTest, ProcessWideTablesLoadFromThePackInTheProgramFolder) {
    TempDir dir;
    ZipFixture pack;
    pack.entries = {{"TabletCfg.dt", kCapsTable, 8}, {"TabletLayout.dt", kLayoutTable, 8}};
    ASSERT_TRUE(WriteWholeFile(dir / "data.rs", BuildZip(pack)));

    ZCapabilityTable::ScopedInstance scopedCaps;
    ZLayoutTable::ScopedInstance scopedLayouts;
    // Both loads read data.rs from the given folder. Layout lookups then take counts from the
    // process-wide capability table and root picture paths at this folder.
    ASSERT_TRUE(LoadCapabilityTable(dir.Path()));
    ASSERT_TRUE(LoadLayoutTable(dir.Path()));
    DeviceLayout layout;
    ASSERT_TRUE(GetDeviceLayout("VT_FULL", &layout));
    EXPECT_EQ(layout.multiKeys.size(), 2u) << "counts come from the process-wide capability table";
    EXPECT_EQ(layout.picturePath, dir.Path() + "/res/DevImg/VT_FULL/VT_FULL.png");
    EXPECT_EQ(GetDeviceLangs("VT_FULL"), 17);
    EXPECT_EQ(GetStatusImage("VT_FULL", kKeyKindHard, 0),
              dir.Path() + "/res/DevImg/VT_FULL/h0.png");

    TempDir empty;
    // Loading from a folder without data.rs fails, and the rows loaded earlier do not survive:
    // both lookups miss afterwards.
    EXPECT_FALSE(LoadCapabilityTable(empty.Path()));
    EXPECT_FALSE(LoadLayoutTable(empty.Path()));
    DeviceCaps caps;
    EXPECT_FALSE(GetDeviceCaps("VT_FULL", &caps)) << "without a pack the tables stay empty";
    EXPECT_FALSE(GetDeviceLayout("VT_FULL", &layout));
}

}  // namespace
