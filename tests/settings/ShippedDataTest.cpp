// Sweeps the data that ships: data.rs and the pictures in the built program folder, the
// embedded archives, and the driver simulator's catalogue.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/SysUtils.h"
#include "settings/DeviceCaps.h"
#include "settings/DeviceLayout.h"
#include "settings/EmbeddedResources.h"
#include "settings/JsonRead.h"
#include "settings/ResourcePack.h"
#include "settings/ZipArchive.h"

namespace {

// Empty when TABLET_PROGRAM_DIR is unset, in which case SetUp stops each fixture test.
std::string ProgramDir() {
    const char* dir = std::getenv("TABLET_PROGRAM_DIR");
    return dir != nullptr ? dir : "";
}

// TABLET_SOURCE_DIR is a macro naming the source tree.
std::string SourceDir() {
    return TABLET_SOURCE_DIR;
}

// Reads a PNG's size from its header. After the 8-byte signature the first chunk is IHDR, whose
// width and height are big-endian 32-bit numbers at offsets 16 and 20, so 24 bytes are the least
// needed. Bytes 00 00 01 F4 at offset 16 give a width of 500. Returns false for a missing, short
// or non-PNG file and then leaves width and height untouched.
bool PngSize(const std::string& path, int* width, int* height) {
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, &bytes) || bytes.size() < 24 ||
        std::string(bytes.begin(), bytes.begin() + 8) != "\x89PNG\r\n\x1a\n") {
        return false;
    }
    auto be32 = [&](std::size_t at) {
        return static_cast<int>((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) |
                                bytes[at + 3]);
    };
    *width = be32(16);
    *height = be32(20);
    return true;
}

// A rectangle is inside when it is non-empty and its right and bottom edges reach at most the
// picture's width and height: in a 100 x 50 picture, 0,0,100,50 is inside and 0,0,101,50 is not.
bool Inside(const LayoutRect& r, int width, int height) {
    return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height &&
           r.left < r.right && r.top < r.bottom;
}

// Edges are half-open, so rectangles that only touch, one's right equal to the other's left, do
// not overlap.
bool Overlap(const LayoutRect& a, const LayoutRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Reads and parses a JSON file and flags a failure of either step in the running test; the value
// is returned whatever happened.
Json::Value ReadJsonFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    Json::Value value;
    EXPECT_TRUE(ReadWholeFile(path, &bytes)) << path;
    EXPECT_TRUE(ParseJsonBytes(bytes, &value)) << path;
    return value;
}

// The same for an entry of the resource pack found beside the built program.
Json::Value PackJson(const char* entry) {
    std::vector<std::uint8_t> bytes;
    Json::Value value;
    EXPECT_TRUE(ExtractFromPack(ResourcePackPath(ProgramDir()), entry, &bytes)) << entry;
    EXPECT_TRUE(ParseJsonBytes(bytes, &value)) << entry;
    return value;
}

// What a shipped key function may hold: a known kind with its sub-function in range.
void ExpectUsefulFunction(const Json::Value& f, const std::string& where) {
    // An ASSERT here ends only this helper; the caller goes on with the next key.
    ASSERT_TRUE(f.isObject()) << where;
    // EKFunc is a bit set in which only bits 0x01 to 0x20 may be set. Each of 0x01, 0x02, 0x04,
    // 0x10 and 0x20 that is set has its own members checked below, so 0x11 checks KeyValue,
    // CombKeyMask and Multimedia.
    const std::uint32_t kinds = f["EKFunc"].asUInt();
    EXPECT_NE(kinds, 0u) << where << ": every shipped key does something";
    EXPECT_EQ(kinds & ~0x3Fu, 0u) << where;
    if (kinds & 0x01) {
        const int key = f["KeyValue"].asInt();
        EXPECT_TRUE((key >= 0x30 && key <= 0x5A) || key == 0x20 || key == 0x09 ||
                    (key >= 0xBA && key <= 0xDE))
            << where << ": key code " << key;
        // CombKeyMask may use only the low four bits.
        EXPECT_EQ(f["CombKeyMask"].asInt() & ~0x0F, 0) << where;
    }
    if (kinds & 0x02) {
        EXPECT_TRUE(f["MouseKeyFun"].asInt() >= 0 && f["MouseKeyFun"].asInt() <= 5) << where;
    }
    if (kinds & 0x04) {
        EXPECT_TRUE(f["SwitchFun"].asInt() >= 0 && f["SwitchFun"].asInt() <= 1) << where;
    }
    if (kinds & 0x10) {
        EXPECT_TRUE(f["Multimedia"].asInt() >= 0 && f["Multimedia"].asInt() <= 5) << where;
    }
    if (kinds & 0x20) {
        EXPECT_TRUE(f["ShowFunc"].asInt() >= 0 && f["ShowFunc"].asInt() <= 2) << where;
    }
    // 0x08 passes the mask above but is refused here.
    EXPECT_EQ(kinds & 0x08, 0u) << where << ": no program to start exists on every machine";
}

// A key list holds exactly key0..key(count-1), each with a useful function.
void ExpectKeyList(const Json::Value& list, int count, const std::string& where) {
    // A missing name reads as null from the const list and fails the object check in
    // ExpectUsefulFunction; since the size must equal count, no other names can be present.
    ASSERT_TRUE(list.isObject()) << where;
    EXPECT_EQ(static_cast<int>(list.size()), count) << where;
    for (int i = 0; i < count; ++i) {
        const std::string name = "key" + std::to_string(i);
        ExpectUsefulFunction(list[name], where + "/" + name);
    }
}

// Gives the number of actions each group of a multi-function key holds for its MKeyType. Any other
// type gives -1, which no list size equals, so the factory check fails for it.
int ActionCount(int mkeyType) {
    switch (mkeyType) {
        case 1:
        case 2:
        case 4:
            return 2;
        case 32:
            return 13;
        default:
            return -1;
    }
}

// SetUp loads the capability and layout tables from the built program folder, the simulator
// catalogue from the source tree and the factory document from the resource pack. types takes the
// capability table's row names, and every test walks them as the list of models.
class ShippedDataTest : public ::testing::Test {
protected:
    // An ASSERT failing in SetUp keeps the test body from running.
    void SetUp() override {
        ASSERT_FALSE(ProgramDir().empty()) << "TABLET_PROGRAM_DIR is not set";
        ASSERT_TRUE(LoadCapabilityTable(ProgramDir()));
        ASSERT_TRUE(LoadLayoutTable(ProgramDir()));
        catalogue = ReadJsonFile(SourceDir() + "/data/sim/catalogue.json");
        factory = PackJson("EKeySetting.dt");
        for (const std::string& type : ZCapabilityTable::Instance().Rows().getMemberNames())
            types.push_back(type);
    }

    ZCapabilityTable::ScopedInstance scopedCaps;
    ZLayoutTable::ScopedInstance scopedLayouts;
    Json::Value catalogue;
    Json::Value factory;
    std::vector<std::string> types;
};

// For each model, the capability row needs a layout whose picture has the layout's stated size and
// holds the work area. Each kind of key matches its count, and the layout has SKeyArea exactly
// when the model has soft keys. Every key lies in the picture, off the work area and apart from
// every other key, with each pair checked once.
TEST_F(ShippedDataTest, EveryModelHasALayoutAndPicturesThatFitIt) {
    ASSERT_GE(types.size(), 6u);
    for (const std::string& type : types) {
        SCOPED_TRACE(type);
        DeviceCaps caps;
        ASSERT_TRUE(GetDeviceCaps(type, &caps));
        DeviceLayout layout;
        ASSERT_TRUE(GetDeviceLayout(type, &layout)) << "capability row without a layout";
        int w = 0, h = 0;
        ASSERT_TRUE(PngSize(layout.picturePath, &w, &h)) << layout.picturePath;
        EXPECT_EQ(w, layout.width);
        EXPECT_EQ(h, layout.height);
        EXPECT_TRUE(Inside(layout.workArea, w, h));

        EXPECT_EQ(static_cast<int>(layout.hardKeys.size()), caps.hkeyNum);
        EXPECT_EQ(static_cast<int>(layout.multiKeys.size()), caps.mkeyNum);
        // A negative soft key count counts as none.
        EXPECT_EQ(static_cast<int>(layout.softKeys.size()), caps.skeyNum > 0 ? caps.skeyNum : 0);
        EXPECT_EQ(JsonHasMember(JsonMember(ZLayoutTable::Instance().Rows(), type), "SKeyArea"),
                  caps.skeyNum > 0);

        std::vector<LayoutKey> keys = layout.hardKeys;
        keys.insert(keys.end(), layout.softKeys.begin(), layout.softKeys.end());
        keys.insert(keys.end(), layout.multiKeys.begin(), layout.multiKeys.end());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_TRUE(Inside(keys[i].rect, w, h)) << keys[i].name;
            EXPECT_FALSE(Overlap(keys[i].rect, layout.workArea)) << keys[i].name;
            for (std::size_t j = i + 1; j < keys.size(); ++j) {
                EXPECT_FALSE(Overlap(keys[i].rect, keys[j].rect))
                    << keys[i].name << " " << keys[j].name;
            }
        }
        // Status pictures named by the layout exist at the size of their key.
        for (std::size_t i = 0; i < layout.hardKeys.size(); ++i) {
            // substr(4) drops the four-letter prefix of the key name, so HKey3 gives index 3; an
            // empty path means the key has no status picture and is skipped.
            const std::string n = layout.hardKeys[i].name.substr(4);
            const std::string path = GetStatusImage(type, kKeyKindHard, std::stoi(n));
            if (path.empty()) continue;
            int sw = 0, sh = 0;
            ASSERT_TRUE(PngSize(path, &sw, &sh)) << path;
            // A status picture must be exactly as large as its key's rectangle.
            EXPECT_EQ(sw, layout.hardKeys[i].rect.right - layout.hardKeys[i].rect.left) << path;
            EXPECT_EQ(sh, layout.hardKeys[i].rect.bottom - layout.hardKeys[i].rect.top) << path;
        }
        // Pictures for the multi-function keys and the soft key area need only be readable PNGs
        // when they are named; their size is not checked.
        for (int kind : {kKeyKindMulti, kKeyKindSoftArea}) {
            const std::string path = GetStatusImage(type, kind, 0);
            int sw = 0, sh = 0;
            if (!path.empty()) {
                EXPECT_TRUE(PngSize(path, &sw, &sh)) << path;
            }
        }
        EXPECT_FALSE(caps.ProductName.empty());
        EXPECT_FALSE(caps.ProductName_Abroad.empty());
        // The languages are a bit set that must be non-empty and use only the low seventeen bits,
        // 0x1FFFF.
        const std::int32_t langs = GetDeviceLangs(type);
        EXPECT_NE(langs, 0);
        EXPECT_EQ(langs & ~0x1FFFF, 0) << "only the seventeen language flags";
    }
}

// Each hard and multi-function key needs an item in the model's key view at its kind and index.
// The item's rcEKey must equal the key's rectangle, its rcV label must lie in the picture, and its
// two mid points must have integer coordinates. Multi-function names also lose four letters, so
// MKey0 gives 0.
TEST_F(ShippedDataTest, EveryKeyHasAKeyViewItemAtItsRectangle) {
    for (const std::string& type : types) {
        SCOPED_TRACE(type);
        DeviceLayout layout;
        ASSERT_TRUE(GetDeviceLayout(type, &layout));
        Json::Value view;
        GetKeyView(type, &view);
        ASSERT_TRUE(view.isArray());
        // An ASSERT inside the lambda leaves only the lambda, so the remaining keys are still
        // checked.
        auto check = [&](const LayoutKey& key, int kind, int index) {
            Json::Value item;
            ASSERT_TRUE(FindKeyViewItem(view, kind, index, &item)) << key.name;
            const LayoutRect ekey{item["rcEKey"]["left"].asInt(), item["rcEKey"]["top"].asInt(),
                                  item["rcEKey"]["right"].asInt(),
                                  item["rcEKey"]["bottom"].asInt()};
            EXPECT_EQ(ekey, key.rect) << key.name;
            const LayoutRect label{item["rcV"]["left"].asInt(), item["rcV"]["top"].asInt(),
                                   item["rcV"]["right"].asInt(), item["rcV"]["bottom"].asInt()};
            EXPECT_TRUE(Inside(label, layout.width, layout.height)) << key.name;
            for (const char* p : {"ptMid0", "ptMid1"}) {
                EXPECT_TRUE(item[p]["x"].isInt() && item[p]["y"].isInt()) << key.name << " " << p;
            }
        };
        for (const LayoutKey& k : layout.hardKeys)
            check(k, kKeyKindHard, std::stoi(k.name.substr(4)));
        for (const LayoutKey& k : layout.multiKeys)
            check(k, kKeyKindMulti, std::stoi(k.name.substr(4)));
    }
}

// For each model, the factory section must give the right number of hard, soft, pen and
// multi-function keys, give each group of a multi-function key the number of actions its type
// allows, and hold the flags as JSON booleans.
TEST_F(ShippedDataTest, EveryFactorySectionGivesEachKeyAFunctionAndTheDefaultCurve) {
    ASSERT_TRUE(factory.isObject());
    std::map<std::string, Json::Value> described;
    // Catalogue entries are keyed by model name; a repeated name keeps the last entry.
    for (const Json::Value& device : catalogue) described[device["sDevType"].asString()] = device;
    for (const std::string& type : types) {
        SCOPED_TRACE(type);
        DeviceCaps caps;
        ASSERT_TRUE(GetDeviceCaps(type, &caps));
        const Json::Value& section = factory[type];
        ASSERT_TRUE(section.isObject()) << "no factory section";
        ASSERT_TRUE(described.count(type)) << "not in the simulator catalogue";
        const Json::Value& device = described[type];

        ExpectKeyList(section["HKeys"], caps.hkeyNum, "HKeys");
        ExpectKeyList(section["SKeys"], caps.skeyNum, "SKeys");
        ExpectKeyList(section["PenKeys"], caps.PenKeyCount + 1, "PenKeys");  // key0 is the tip
        const Json::Value& mkeys = section["MKeys"];
        // Multi-function keys are paired by position: the section's MKey<n> with the catalogue's
        // n-th MKeyCfg entry.
        ASSERT_EQ(static_cast<int>(mkeys.size()), caps.mkeyNum);
        for (int n = 0; n < caps.mkeyNum; ++n) {
            const Json::Value& mkey = mkeys["MKey" + std::to_string(n)];
            const int type4 = mkey["MKeyType"].asInt();
            EXPECT_EQ(type4, device["MKeyCfg"][n]["MKeyType"].asInt())
                << "driver and factory agree";
            const int groups = mkey["FuncGroupCount"].asInt();
            ASSERT_GE(groups, 1);
            for (int g = 0; g < groups; ++g) {
                ExpectKeyList(mkey["group" + std::to_string(g)], ActionCount(type4),
                              "MKey" + std::to_string(n) + "/group" + std::to_string(g));
            }
        }
        for (const char* flag :
             {"EnableHKey", "EnableSKey", "EnableMKey", "EnableMultimedia", "EnableHKeyTouch",
              "EnableTouchMonitor", "DisablePenKey0", "WinInk", "GameMode", "AbsoluteMode"}) {
            EXPECT_TRUE(section[flag].isBool()) << flag;
        }
        const int maxP = device["maxP"].asInt();
        // The default curve is derived from the model's maximum pressure and truncated: with maxP
        // 8191, Ctr0X and Ctr0Y are 819, Ctr1X is 7289 and Ctr1Y is 7371.
        EXPECT_EQ(section["Ctr0X"].asInt(), static_cast<int>(maxP * 0.1));
        EXPECT_EQ(section["Ctr0Y"].asInt(), static_cast<int>(maxP * 0.1));
        EXPECT_EQ(section["Ctr1X"].asInt(), static_cast<int>(maxP * 0.89));
        EXPECT_EQ(section["Ctr1Y"].asInt(), static_cast<int>(maxP * 0.9));
        EXPECT_GE(section["MouseSpeed"].asInt(), 1);
        EXPECT_DOUBLE_EQ(section["ScreenMapAreaRight"].asDouble(), 1.0);
        EXPECT_DOUBLE_EQ(section["Bottom"].asDouble(), 1.0);
    }
    // Every model's section was found above, so an equal size leaves no section under a name
    // outside the tables.
    EXPECT_EQ(factory.size(), types.size()) << "no factory section without a model";
}

// Checks each catalogue entry against the capability table: key counts, flags, product names, the
// work area's proportions, the pen's layout and model, and the multimedia keys.
TEST_F(ShippedDataTest, SimulatorCatalogueDescribesTheModelsAsTheTablesDo) {
    ASSERT_TRUE(catalogue.isArray());
    EXPECT_EQ(catalogue.size(), types.size());
    std::set<std::string> uuids;
    std::set<std::string> pens;
    for (const Json::Value& device : catalogue) {
        const std::string type = device["sDevType"].asString();
        SCOPED_TRACE(type);
        DeviceCaps caps;
        ASSERT_TRUE(GetDeviceCaps(type, &caps));
        // insert's second member is false for a UUID already seen.
        EXPECT_TRUE(uuids.insert(device["UUID"].asString()).second) << "UUIDs are unique";
        EXPECT_EQ(device["hbtnNum"].asInt(), caps.hkeyNum);
        EXPECT_EQ(device["sbtnNum"].asInt(), caps.skeyNum);
        EXPECT_EQ(device["pbtnNum"].asInt(), caps.PenKeyCount);
        EXPECT_EQ(static_cast<int>(device["MKeyCfg"].size()), caps.mkeyNum);
        const struct {
            const char* member;
            bool value;
        } flags[] = {{"bMonitor", caps.isMonitor},
                     {"bOSD", caps.bOSD},
                     {"bHasTitl", caps.hasTitl},
                     {"bPassive", caps.passive},
                     {"bWireless", caps.wireless},
                     {"bBluetooth", caps.bluetooth},
                     {"bDongle", caps.dongle},
                     {"bBattery", caps.battery},
                     {"bLED", caps.LED},
                     {"bMultimedia", caps.bMultimedia},
                     {"bIsTouchHKey", caps.IsTouchHKey},
                     {"bIsTouchMonitor", caps.isTouchMonitor}};
        for (const auto& f : flags) EXPECT_EQ(device[f.member].asBool(), f.value) << f.member;
        EXPECT_EQ(device["sProductName"].asString(), caps.ProductName);
        EXPECT_EQ(device["sProductName_Abroad"].asString(), caps.ProductName_Abroad);

        // The active area on the picture has the tablet's proportions.
        DeviceLayout layout;
        ASSERT_TRUE(GetDeviceLayout(type, &layout));
        const double pictureRatio =
            static_cast<double>(layout.workArea.right - layout.workArea.left) /
            (layout.workArea.bottom - layout.workArea.top);
        // The work area's width over height must be within 0.02 of maxX over maxY; a 400 x 250
        // area gives 1.6, so maxX over maxY must lie between 1.58 and 1.62.
        EXPECT_NEAR(pictureRatio, device["maxX"].asDouble() / device["maxY"].asDouble(), 0.02);

        // The pen: a layout whose buttons (after the tip) match the model's pen key count.
        const std::string pen = device["sPenType"].asString();
        pens.insert(pen);
        DeviceLayout penLayout;
        ASSERT_TRUE(GetDeviceLayout(pen, &penLayout)) << pen;
        // The pen layout's first hard key is the tip, so its key count minus one is the button
        // count.
        EXPECT_EQ(static_cast<int>(penLayout.hardKeys.size()) - 1, caps.PenKeyCount) << pen;
        int w = 0, h = 0;
        ASSERT_TRUE(PngSize(penLayout.picturePath, &w, &h)) << pen;
        for (const LayoutKey& k : penLayout.hardKeys)
            EXPECT_TRUE(Inside(k.rect, w, h)) << pen << " " << k.name;
        // The pen model is the part of the pen type after its last underscore, so A_B gives B; a
        // type with no underscore gives the whole name, since npos plus one is 0.
        EXPECT_EQ(pen.substr(pen.rfind('_') + 1), caps.penModel);

        // Multimedia keys name hard keys of the model, and only models with such keys have them.
        const Json::Value& media = device["Multimedia"];
        EXPECT_EQ(media.isObject(), caps.bMultimedia);
        // isObject in the condition keeps a model without multimedia from reading a KeyCount; each
        // multimedia key must name a hard key by an index below the hard key count.
        for (int i = 0; media.isObject() && i < media["KeyCount"].asInt(); ++i) {
            const Json::Value& key = media["Key" + std::to_string(i)];
            EXPECT_LT(key["KeyCode"].asInt(), caps.hkeyNum);
            EXPECT_TRUE(key["FuncType"].asInt() >= 0 && key["FuncType"].asInt() <= 5);
        }
    }
    // All models together use exactly two distinct pen types.
    EXPECT_EQ(pens.size(), 2u);
}

// The four sources a connected device is seen through name the same models and agree on
// each model's keys: the driver's description (the simulator catalogue), TabletCfg.dt,
// TabletLayout.dt and the factory EKeySetting.dt.
TEST_F(ShippedDataTest, CatalogueTablesAndFactoryCopyAgreeOnEveryModel) {
    // Member names as a set, so the comparisons ignore order.
    auto names = [](const Json::Value& object) {
        const std::vector<std::string> members = object.getMemberNames();
        return std::set<std::string>(members.begin(), members.end());
    };
    std::set<std::string> described;
    std::set<std::string> pens;
    for (const Json::Value& device : catalogue) {
        described.insert(device["sDevType"].asString());
        pens.insert(device["sPenType"].asString());
    }
    const Json::Value& layoutRows = ZLayoutTable::Instance().Rows();
    const std::set<std::string> tables(types.begin(), types.end());
    std::set<std::string> laidOut = names(layoutRows);
    // EKeyView holds the key views, not a model, so it is set aside before the names are compared.
    laidOut.erase("EKeyView");
    std::set<std::string> tabletsAndPens = tables;
    tabletsAndPens.insert(pens.begin(), pens.end());
    EXPECT_EQ(described, tables) << "catalogue and TabletCfg.dt";
    EXPECT_EQ(names(factory), tables) << "factory EKeySetting.dt and TabletCfg.dt";
    EXPECT_EQ(laidOut, tabletsAndPens) << "TabletLayout.dt holds the models and their pens";
    EXPECT_EQ(names(layoutRows["EKeyView"]), tables) << "key views";

    for (const Json::Value& device : catalogue) {
        const std::string type = device["sDevType"].asString();
        SCOPED_TRACE(type);
        DeviceCaps caps;
        DeviceLayout layout;
        DeviceLayout pen;
        ASSERT_TRUE(GetDeviceCaps(type, &caps));
        ASSERT_TRUE(GetDeviceLayout(type, &layout));
        ASSERT_TRUE(GetDeviceLayout(device["sPenType"].asString(), &pen));
        const Json::Value& row = layoutRows[type];
        const Json::Value& section = factory[type];
        // For each key kind, the counts seen through the catalogue, the capability table, the
        // layout's keys, the layout's members and the factory section; each must equal the
        // catalogue's driver count. Without SKeyArea both layout counts for soft keys are 0, so a
        // model whose driver reports soft keys then fails.
        const struct {
            const char* keys;
            int driver, table, layoutKeys, layoutMembers, factoryKeys;
        } counts[] = {
            {"hard", device["hbtnNum"].asInt(), caps.hkeyNum,
             static_cast<int>(layout.hardKeys.size()), static_cast<int>(row["HKeys"].size()),
             static_cast<int>(section["HKeys"].size())},
            {"soft", device["sbtnNum"].asInt(), caps.skeyNum,
             row.isMember("SKeyArea") ? static_cast<int>(layout.softKeys.size()) : 0,
             row.isMember("SKeyArea") ? caps.skeyNum : 0,
             static_cast<int>(section["SKeys"].size())},
            {"multi-function", static_cast<int>(device["MKeyCfg"].size()), caps.mkeyNum,
             static_cast<int>(layout.multiKeys.size()), static_cast<int>(row["MKeys"].size()),
             static_cast<int>(section["MKeys"].size())},
            // The pen layout and the factory list also hold the tip as key0.
            {"pen", device["pbtnNum"].asInt(), caps.PenKeyCount,
             static_cast<int>(pen.hardKeys.size()) - 1,
             static_cast<int>(layoutRows[device["sPenType"].asString()]["HKeys"].size()) - 1,
             static_cast<int>(section["PenKeys"].size()) - 1},
        };
        for (const auto& c : counts) {
            EXPECT_EQ(c.table, c.driver) << c.keys << " keys: TabletCfg.dt and the catalogue";
            EXPECT_EQ(c.layoutKeys, c.driver) << c.keys << " keys: TabletLayout.dt";
            EXPECT_EQ(c.layoutMembers, c.driver) << c.keys << " keys: members in TabletLayout.dt";
            EXPECT_EQ(c.factoryKeys, c.driver) << c.keys << " keys: factory EKeySetting.dt";
        }
        // Each multi-function key's type must be the same JSON value in the factory section as in
        // the catalogue.
        for (Json::ArrayIndex n = 0; n < device["MKeyCfg"].size(); ++n) {
            EXPECT_EQ(section["MKeys"]["MKey" + std::to_string(n)]["MKeyType"],
                      device["MKeyCfg"][n]["MKeyType"])
                << "MKey" << n;
        }
    }
}

// Together the models show every feature the pages have.
TEST_F(ShippedDataTest, ModelsCoverEveryFeatureOfThePages) {
    // Each feature needs only one model that has it; the wheel counts only when type 4, at least
    // two groups and eight hard keys come together on the same model.
    bool wheel = false, touchPad = false, softKeys = false, display = false, wireless = false,
         keyboard = false;
    for (const Json::Value& device : catalogue) {
        const std::string type = device["sDevType"].asString();
        DeviceCaps caps;
        ASSERT_TRUE(GetDeviceCaps(type, &caps));
        const Json::Value& mkeys = factory[type]["MKeys"];
        wheel |= mkeys["MKey0"]["MKeyType"].asInt() == 4 &&
                 mkeys["MKey0"]["FuncGroupCount"].asInt() >= 2 && caps.hkeyNum == 8;
        touchPad |= mkeys["MKey0"]["MKeyType"].asInt() == 32;
        softKeys |= caps.skeyNum > 0;
        display |= caps.isMonitor && caps.bOSD && caps.IsTouchHKey && caps.bMultimedia &&
                   caps.isTouchMonitor;
        wireless |= caps.wireless && caps.battery && caps.bluetooth;
        // rfind at position 0 is a prefix test on the model name.
        keyboard |= type.rfind("VELTRA_K", 0) == 0;
    }
    EXPECT_TRUE(wheel && touchPad && softKeys && display && wireless && keyboard);
}

// For the cfg and skin archives built into the program, each regular file of the matching data
// folder is looked up under its relative path written with forward slashes. Notes whose names
// start with README and .sh or .py scripts must be absent, empty files are skipped, and every
// other entry must hold the file's exact bytes.
TEST(EmbeddedResourcesTest, ArchivesHoldEveryFileOfTheirDataFolder) {
    const struct {
        const char* type;
        int id;
        const char* folder;
    } archives[] = {{kResourceZipCfg, kResourceZipCfgId, "data/cfg"},
                    {kResourceZipSkin, kResourceZipSkinId, "data/skin"}};
    for (const auto& a : archives) {
        std::size_t files = 0;
        const std::filesystem::path root = SourceDir() + "/" + a.folder;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            // Counts every regular file, skipped ones included, so the check below only proves
            // that the folder is not empty.
            ++files;
            const std::string name = std::filesystem::relative(entry.path(), root).generic_string();
            // Notes and the generator scripts of a data folder are not packed.
            const std::string file = entry.path().filename().string();
            const std::string ext = entry.path().extension().string();
            if (file.rfind("README", 0) == 0 || ext == ".sh" || ext == ".py") {
                std::vector<std::uint8_t> packed;
                EXPECT_FALSE(ExtractFromResourceArchive(a.type, a.id, name, &packed))
                    << name << " must stay out of " << a.type;
                continue;
            }
            std::vector<std::uint8_t> expected;
            ASSERT_TRUE(ReadWholeFile(entry.path().string(), &expected));
            std::vector<std::uint8_t> out;
            // Placed after the read, so an empty file that cannot be read still fails the ASSERT
            // above.
            if (expected.empty()) continue;  // empty entries are not extracted
            EXPECT_TRUE(ExtractFromResourceArchive(a.type, a.id, name, &out))
                << a.type << " " << name;
            EXPECT_EQ(out, expected) << a.type << " " << name;
        }
        EXPECT_GT(files, 0u) << a.folder;
    }
    std::vector<std::uint8_t> lang;
    std::vector<std::uint8_t> source;
    // The language table resource must equal data/pack/Lang.json byte for byte.
    ASSERT_TRUE(LoadResourceArchive(kResourceJson, kResourceLangTableId, &lang));
    ASSERT_TRUE(ReadWholeFile(SourceDir() + "/data/pack/Lang.json", &source));
    EXPECT_EQ(lang, source);

    // Starts with one byte, so the check after the failed load shows that the output is cleared.
    std::vector<std::uint8_t> none{1};
    // The cfg type with the skin archive's id finds nothing, and so do the type name "zip_cfg" and
    // a missing entry.
    EXPECT_FALSE(LoadResourceArchive(kResourceZipCfg, kResourceZipSkinId, &none));
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(LoadResourceArchive("zip_cfg", kResourceZipCfgId, &none));
    EXPECT_FALSE(
        ExtractFromResourceArchive(kResourceZipCfg, kResourceZipCfgId, "no/such/entry", &none));
}

}  // namespace

#include "keys/ExpressKeyPageRules.h"
#include "keys/KeyLabelPlacement.h"

namespace {

// On every model, the function label of any key (as wide as the shortest and as a long
// function text) finds a place beside the key that covers no key, within the page's room
// around the picture.
TEST_F(ShippedDataTest, AKeysFunctionLabelCoversNoKeyOnAnyModel) {
    // For each model, the page keys built for a default record are turned into x, y, width and
    // height. Beside every key, a label of the smallest width and one 320 wide are placed, and
    // neither may cover any key, its own included.
    for (const std::string& type : types) {
        DeviceLayout layout;
        ASSERT_TRUE(GetDeviceLayout(type, &layout)) << type;
        std::vector<KeyRect> keys;
        for (const PageKey& key : PageKeys(layout, ExpressKeyRecord{})) {
            keys.push_back({key.rect.left, key.rect.top, key.rect.right - key.rect.left,
                            key.rect.bottom - key.rect.top});
        }
        // The page body leaves at least this much room around the picture at 1000 x 600.
        const KeyRect room{-150, -40, layout.width + 300, layout.height + 80};
        // The room starts 150 left of and 40 above the picture and is 300 wider and 80 higher,
        // leaving 150 and 40 on the far sides too: for a 500 x 300 picture it runs from -150,-40
        // to 650,340.
        for (const KeyRect& key : keys) {
            for (const int width : {kKeyLabelMinWidth, 320}) {
                const KeyRect label = PlaceKeyLabel(key, keys, room, width, 36, 14);
                for (const KeyRect& other : keys) {
                    // The same half-open overlap as Overlap, on x, y, width and height, so a label
                    // that ends where a key begins does not cover it.
                    const bool covers = label.x < other.x + other.width &&
                                        other.x < label.x + label.width &&
                                        label.y < other.y + other.height &&
                                        other.y < label.y + label.height;
                    EXPECT_FALSE(covers) << type << ": a label " << width << " wide beside the key at "
                                         << key.x << "," << key.y << " covers the key at "
                                         << other.x << "," << other.y;
                }
            }
        }
    }
}

}  // namespace
