// The express key switches: which driver options a stored switch word sends, what a device
// hears when it becomes current, and the document operations of the key pages (any switch,
// one multi-function entry, the keyboard light).
#include <gtest/gtest.h>

#include "DocumentTestSupport.h"
#include "settings/ExpressKeySwitches.h"
#include "settings/ZExpressKeySync.h"

namespace {

using Cmds = std::vector<DriverOptionCommand>;

// Each command pairs the number sent to the driver with the text written to the log.
const DriverOptionCommand kWheelOn{26, "EnableOption(WindowsWheel,1)"};
const DriverOptionCommand kWheelOff{27, "EnableOption(WindowsWheel,0)"};
const DriverOptionCommand kMediaOn{25, "EnableOption(Multimedia,16)"};
const DriverOptionCommand kMediaOff{24, "EnableOption(Multimedia,0)"};
const DriverOptionCommand kTouchOn{28, "EnableOption(TouchMonitor,64)"};
const DriverOptionCommand kTouchOff{29, "EnableOption(TouchMonitor,0)"};

// The wheel command (bits 0x01 and 0x04) is on only when both bits are set, as in 0x05 = 0x01 |
// 0x04, and it is sent only when the first multi-function key's type is 4. Media (0x10) and touch
// (0x40) follow their own bit whatever the key type: 0x5F has 0x10 set, while 0x4F does not.
TEST(ExpressKeySwitchesTest, EverySwitchSendsWhatItsBitAndTheFirstKeyCall) {
    const struct {
        std::uint32_t bit;
        std::uint32_t flags;  // after the change
        std::int32_t mkey0Type;
        Cmds expected;
    } cases[] = {
        {0x01, 0x05, 4, {kWheelOn}},
        {0x01, 0x04, 4, {kWheelOff}},
        {0x01, 0x01, 4, {kWheelOff}},
        {0x04, 0x05, 4, {kWheelOn}},
        {0x04, 0x01, 4, {kWheelOff}},
        {0x01, 0x05, 2, {}},   // a dial is no mouse wheel
        {0x04, 0x05, 32, {}},  // nor a touch pad
        {0x04, 0x05, 0, {}},   // no multi-function key at all
        {0x10, 0x10, 0, {kMediaOn}},
        {0x10, 0x5F, 4, {kMediaOn}},
        {0x10, 0x4F, 4, {kMediaOff}},
        {0x40, 0x40, 0, {kTouchOn}},
        {0x40, 0x3F, 4, {kTouchOff}},
        {0x02, 0x7F, 4, {}},  // soft keys and the touch hint are the driver's to read
        {0x20, 0x7F, 4, {}},
        {0x08, 0x7F, 4, {}},  // no switch uses 0x08
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SwitchCommands(c.bit, c.flags, c.mkey0Type), c.expected)
            << "bit " << c.bit << " flags " << c.flags << " type " << c.mkey0Type;
    }
}

// Facts are {wheel, media, touch}, and commands go out in that order. Wheel follows bits 0x01 and
// 0x04 together, media follows 0x10, and touch follows 0x40 only when the model has no media keys.
// For "everything" at 0x45: 0x01 and 0x04 are set, so the wheel is on; 0x10 is clear, so media is
// off; touch is skipped.
TEST(ExpressKeySwitchesTest, AConnectedDeviceHearsEveryOptionItsModelHas) {
    const struct {
        const char* model;
        std::uint32_t flags;
        SwitchSyncModel facts;
        Cmds expected;
    } cases[] = {
        {"plain tablet", 0x7F, {}, {}},
        {"wheel tablet, wheel mode", 0x05, {true, false, false}, {kWheelOn}},
        {"wheel tablet, own functions", 0x01, {true, false, false}, {kWheelOff}},
        {"wheel tablet, keys off", 0x04, {true, false, false}, {kWheelOff}},
        {"media display", 0x10, {false, true, false}, {kMediaOn}},
        {"touch display", 0x00, {false, false, true}, {kTouchOff}},
        // A display with media keys and touch: the media option only, whatever the touch bit.
        {"media touch display", 0x50, {false, true, true}, {kMediaOn}},
        {"media touch display, touch only", 0x40, {false, true, true}, {kMediaOff}},
        {"media touch display, both off", 0x01, {false, true, true}, {kMediaOff}},
        {"everything", 0x45, {true, true, true}, {kWheelOn, kMediaOff}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SyncCommands(c.flags, c.facts), c.expected) << c.model;
    }
}

TEST(ExpressKeySwitchesTest, TheSixSwitchesAreFoundByTheirControls) {
    ASSERT_EQ(ExpressKeySwitches().size(), 6u);
    std::uint32_t bits = 0;
    for (const ExpressKeySwitch& entry : ExpressKeySwitches()) {
        // Lookup by control returns the address of the table entry itself.
        EXPECT_EQ(FindExpressKeySwitch(entry.control), &entry);
        bits |= entry.bit;
    }
    // 0x77 is 0x01|0x02|0x04|0x10|0x20|0x40: six distinct bits, one per switch, with 0x08 unused.
    EXPECT_EQ(bits, 0x77u);
    EXPECT_EQ(FindExpressKeySwitch("COptionUI_Nothing"), nullptr);
    EXPECT_TRUE(IsKeyboardDeviceType("VELTRA_K900"));
    EXPECT_TRUE(IsKeyboardDeviceType("ORVEX_K20"));
    EXPECT_FALSE(IsKeyboardDeviceType("VELTRA_T860W"));
    EXPECT_FALSE(IsKeyboardDeviceType("veltra_k900")) << "types compare exactly";
}

class ExpressKeyDocumentTest : public ::testing::Test, public DocumentTestBase {
protected:
    // Each call writes a user file holding the single section "T", loads it into a new document
    // and makes "T" current. It then clears the driver, log and hub records, so a case sees only
    // its own effects.
    std::unique_ptr<ZSettingsDocument> Load(const std::string& section) {
        PutUserFile(R"({"T":)" + section + "}");
        auto doc = Make();
        EXPECT_TRUE(doc->LoadSettingsDocument());
        device.type = "T";
        driver.sent.clear();
        logLines.clear();
        Posted();
        return doc;
    }
};

TEST_F(ExpressKeyDocumentTest, SwitchesWithoutDriverOptionAreStoredAndAnnouncedOnly) {
    // Each pair is a switch bit and the section member it is stored under.
    for (const auto& [bit, member] : {std::pair{0x02u, "EnableSKey"}, {0x20u, "EnableHKeyTouch"}}) {
        auto doc = Load(R"({"MKeys":{"MKey0":{"MKeyType":4}}})");
        ASSERT_TRUE(doc->SetExpressKeySwitch(bit, true));
        EXPECT_TRUE(ParseOrNull(UserFileText())["T"][member].asBool()) << member;
        EXPECT_TRUE(driver.sent.empty()) << member;
        EXPECT_TRUE(logLines.empty()) << member;
        EXPECT_EQ(Posted(), std::vector<std::string>{"UIConfigChanged"});
    }
}

TEST_F(ExpressKeyDocumentTest, TheSyncSendsTheStoredWordAndNeedsASection) {
    auto doc = Load(R"({"EnableHKey":true,"EnableMKey":true,"EnableMultimedia":true})");
    // With all three facts, 26 is wheel on and 25 is media on; each command sent is also logged by
    // its text.
    ASSERT_TRUE(doc->SyncExpressKeySwitches({true, true, true}));
    // A model with multimedia keys hears no touch screen option, whatever is stored.
    EXPECT_EQ(driver.sent, (std::vector<int>{26, 25}));
    EXPECT_EQ(logLines, (std::vector<std::string>{"EnableOption(WindowsWheel,1)",
                                                  "EnableOption(Multimedia,16)"}));
    driver.sent.clear();
    logLines.clear();
    ASSERT_TRUE(doc->SyncExpressKeySwitches({false, false, true}));
    // EnableTouchMonitor is missing and reads as on.
    EXPECT_EQ(driver.sent, (std::vector<int>{28}));
    EXPECT_EQ(logLines, (std::vector<std::string>{"EnableOption(TouchMonitor,64)"}));
    EXPECT_TRUE(Posted().empty()) << "nothing was changed";

    // When the current type has no section, the sync fails before any command is sent.
    device.type = "absent";
    driver.sent.clear();
    EXPECT_FALSE(doc->SyncExpressKeySwitches({true, true, true}));
    EXPECT_TRUE(driver.sent.empty());
}

TEST_F(ExpressKeyDocumentTest, TheSyncHandlerAnswersTheReloadMessagesOfTabletsOnly) {
    auto doc = Load(R"({"EnableHKey":true})");
    // The file is replaced and reloaded so that it also holds a keyboard section.
    PutUserFile(R"({"T":{"EnableHKey":true},"VELTRA_K9":{"EnableHKey":true}})");
    ASSERT_TRUE(doc->LoadSettingsDocument());
    std::string type = "T";
    // The handler gets a getter for the current type and a model lookup that reports a wheel
    // tablet only.
    ZExpressKeySync sync(
        *doc, {[&] { return type; }, [](const std::string&) { return SwitchSyncModel{true}; }});
    // Each reload message sends 27, wheel off, because the section stores only EnableHKey.
    for (const char* name : {"DevConnected", "ConfigIndexChanged", "DevConfigChanged"}) {
        driver.sent.clear();
        sync.OnCmdMsg(name, Json::Value());
        EXPECT_EQ(driver.sent, std::vector<int>{27}) << name;
    }
    driver.sent.clear();
    // Other message names are ignored.
    sync.OnCmdMsg("UIConfigChanged", Json::Value());
    sync.OnCmdMsg("PowerInfo", Json::Value());
    EXPECT_TRUE(driver.sent.empty());
    type = "VELTRA_K9";
    sync.OnCmdMsg("DevConnected", Json::Value());
    type = "";
    sync.OnCmdMsg("DevConnected", Json::Value());
    EXPECT_TRUE(driver.sent.empty()) << "keyboards and no device hear nothing";
}

TEST_F(ExpressKeyDocumentTest, AMultiFunctionEntryLandsInItsGroupOfTheCurrentProfile) {
    auto doc = Load(R"({"MKeys":{"MKey0":{"MKeyType":4,"CurGroupIndex":1,"FuncGroupCount":2,
        "group0":{"key0":{"EKFunc":2},"key1":{"EKFunc":2}},
        "group1":{"key0":{"EKFunc":2}}}},
        "Apps":[{"AppPath":"/usr/bin/krita","MKeys":{"MKey0":{"MKeyType":4,"group0":{}}}}]})");
    KeyFunction fn;
    fn.kinds = 0x10;
    fn.multimedia = 4;
    // The arguments are key, group and entry. group1 key1, absent before, is created with EKFunc
    // taken from kinds and Multimedia from multimedia. The profile index is still -1, so the
    // device's own section is written and no app is touched.
    ASSERT_TRUE(doc->WriteCurrentMKeyFunction("MKey0", 1, 1, fn));
    Json::Value stored = ParseOrNull(UserFileText())["T"]["MKeys"]["MKey0"];
    EXPECT_EQ(stored["group1"]["key1"]["EKFunc"].asUInt(), 0x10u);
    EXPECT_EQ(stored["group1"]["key1"]["Multimedia"].asInt(), 4);
    EXPECT_EQ(stored["group0"]["key1"]["EKFunc"].asUInt(), 2u) << "the other group is untouched";
    EXPECT_EQ(stored["CurGroupIndex"].asInt(), 1);
    EXPECT_EQ(Posted(), std::vector<std::string>{"UIConfigChanged"});

    // With profile index 0, the write goes to Apps[0], whose group0 was empty, and the device
    // section's group0 keeps EKFunc 2.
    device.index = 0;
    ASSERT_TRUE(doc->WriteCurrentMKeyFunction("MKey0", 0, 0, fn));
    stored = ParseOrNull(UserFileText())["T"];
    EXPECT_EQ(stored["Apps"][0]["MKeys"]["MKey0"]["group0"]["key0"]["EKFunc"].asUInt(), 0x10u);
    EXPECT_EQ(stored["MKeys"]["MKey0"]["group0"]["key0"]["EKFunc"].asUInt(), 2u);

    // Keys and indices that do not exist store nothing.
    const std::string before = UserFileText();
    EXPECT_FALSE(doc->WriteCurrentMKeyFunction("MKey1", 0, 0, fn));
    EXPECT_FALSE(doc->WriteCurrentMKeyFunction("MKey0", -1, 0, fn));
    EXPECT_FALSE(doc->WriteCurrentMKeyFunction("MKey0", 0, 10, fn));
    EXPECT_FALSE(doc->WriteCurrentMKeyFunction("MKey0", 50, 0, fn));
    EXPECT_EQ(UserFileText(), before);
}

TEST_F(ExpressKeyDocumentTest, TheLightIsStoredInTheSectionAndReadWithinItsRanges) {
    const struct {
        const char* section;
        LightRecord expected;
    } cases[] = {
        {"{}", {true, 0, 100}},
        {R"({"LightEnable":false,"LightMode":2,"LightBrightness":35})", {false, 2, 35}},
        {R"({"LightMode":3,"LightBrightness":250})", {true, 0, 100}},
        {R"({"LightMode":-1,"LightBrightness":-5})", {true, 0, 0}},
        {R"({"LightEnable":"yes","LightMode":"1","LightBrightness":null})", {true, 0, 0}},
    };
    // Defaults are on, mode 0 and brightness 100. Mode 3 reads 0, brightness 250 reads 100, and -1
    // and -5 read 0. A text mode reads 0, and a null brightness reads 0 while a missing one reads
    // 100. A text LightEnable reads as on.
    for (const auto& c : cases) {
        auto doc = Load(c.section);
        LightRecord light;
        ASSERT_TRUE(doc->ReadCurrentLightRecord(&light)) << c.section;
        EXPECT_EQ(light, c.expected) << c.section;
    }
    auto doc = Load("{}");
    // A write stores all three members in the current section and posts UIConfigChanged.
    ASSERT_TRUE(doc->WriteCurrentLightRecord({false, 1, 42}));
    const Json::Value stored = ParseOrNull(UserFileText())["T"];
    EXPECT_FALSE(stored["LightEnable"].asBool());
    EXPECT_EQ(stored["LightMode"].asInt(), 1);
    EXPECT_EQ(stored["LightBrightness"].asInt(), 42);
    EXPECT_EQ(Posted(), std::vector<std::string>{"UIConfigChanged"});
    // With no section for the current type, the read fails and leaves its output unchanged, and
    // the write fails too.
    device.type = "absent";
    LightRecord untouched{false, 2, 7};
    EXPECT_FALSE(doc->ReadCurrentLightRecord(&untouched));
    EXPECT_EQ(untouched, (LightRecord{false, 2, 7}));
    EXPECT_FALSE(doc->WriteCurrentLightRecord({}));
}

}  // namespace
