/*
 * Tests the driver-side device model through DriverTest. Notify injects driver messages (device
 * lists and device descriptions). endpoints records the commands sent back, recorder records the
 * messages raised, tablet counts opens and closes, and defaults records which device types are
 * looked up or repaired. The tests cover query order, which device becomes current, batching of
 * repairs and reloads, disconnects, SwitchDev handling, and how ParseDevInfo reads a description's
 * JSON members and flag bits.
 */
#include <string>
#include <vector>

#include "driver/DriverTestFixture.h"

namespace {

class DeviceModelTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        // Every test starts with the driver link connected.
        Connect();
    }

    void Describe(const std::string& uuid, const std::string& type = "VELTRA_T430") {
        Notify(MSG_DRV_DevInfo, Description(uuid, type));
    }

    // The vector is pre-filled with "stale" so the assertions prove that GetDeviceUUIDs replaces
    // its contents instead of appending.
    std::vector<std::string> UUIDs() {
        std::vector<std::string> uuids{"stale"};
        GetDeviceUUIDs(&uuids);
        return uuids;
    }
};

TEST_F(DeviceModelTest, NewlyListedKnownDevicesAreAskedForInUuidOrderAndTheLastDescribedWins) {
    // B is listed before A, but the queries go out as A then B; a listed device gets no current
    // status and no map entry until its description arrives.
    Notify(MSG_DRV_DevList, List({{"B", "VELTRA_P16"}, {"A", "VELTRA_T430"}}));
    auto sent = endpoints.Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Cmd(), CMD_DRV_QueryDevInfo);
    EXPECT_EQ(sent[0].Uuid(), "A");
    EXPECT_EQ(sent[1].Cmd(), CMD_DRV_QueryDevInfo);
    EXPECT_EQ(sent[1].Uuid(), "B");
    EXPECT_EQ(DriverLink()->CurrentUUID(), "");
    EXPECT_TRUE(UUIDs().empty()) << "listed devices enter the map with their description";
    EXPECT_TRUE(recorder.messages.empty());

    endpoints.Clear();
    Describe("A");
    // Each newly described device is selected, announced with DevConnected and opened, so the last
    // one described, B, ends up current.
    Describe("B", "VELTRA_P16");
    sent = endpoints.Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Cmd(), CMD_DRV_SelectDevice);
    EXPECT_EQ(sent[0].Uuid(), "A");
    EXPECT_EQ(sent[1].Uuid(), "B");
    EXPECT_EQ(CurDevInfo().UUID, "B");
    EXPECT_EQ(CurDevInfo().sDevType, "VELTRA_P16");
    EXPECT_EQ(recorder.Count("DevConnected"), 2);
    EXPECT_EQ(tablet.opened, 2);
    EXPECT_EQ(UUIDs(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(DeviceModelTest, EveryDescribedDeviceIsRepairedAndTheDriverReloadsOnceAfterwards) {
    // Snapshots the sent commands as (command, uuid) pairs and clears them, so each check sees
    // only what the preceding step sent.
    const auto sent = [this] {
        std::vector<std::pair<int, std::string>> commands;
        for (const SentMessage& message : endpoints.Sent()) {
            commands.emplace_back(message.Cmd(), message.Uuid());
        }
        endpoints.Clear();
        return commands;
    };
    using Commands = std::vector<std::pair<int, std::string>>;
    // Both listed types are marked as needing repair, so each described device is repaired, but
    // the reload waits for the burst's last description.
    defaults.lacking = {"VELTRA_P16", "VELTRA_T430"};
    Notify(MSG_DRV_DevList, List({{"P", "VELTRA_P16"}, {"T", "VELTRA_T430"}}));
    endpoints.Clear();
    // The first device is repaired though it does not stay current; the driver reloads once
    // the last description of the burst is in.
    Describe("P", "VELTRA_P16");
    EXPECT_EQ(sent(), (Commands{{CMD_DRV_SelectDevice, "P"}}));
    Describe("T");
    // The single reload carries the uuid of the device whose description closed the burst.
    EXPECT_EQ(sent(), (Commands{{CMD_DRV_SelectDevice, "T"}, {CMD_DRV_ReloadConfig, "T"}}));
    EXPECT_EQ(defaults.repaired, (std::vector<std::string>{"P", "T"}));
    Describe("P", "VELTRA_P16");  // known already: neither repaired nor current again
    EXPECT_EQ(sent(), Commands{});

    // A device described unasked is a burst of its own; one whose section lacks nothing costs
    // the driver no reload.
    defaults.known.insert("VELTRA_T860W");
    defaults.lacking = {"VELTRA_T860W"};
    // W was never queried, so its description forms a burst of one and triggers a reload right
    // away; Q's type lacks nothing, so it gets a select and no reload.
    Describe("W", "VELTRA_T860W");
    EXPECT_EQ(sent(), (Commands{{CMD_DRV_SelectDevice, "W"}, {CMD_DRV_ReloadConfig, "W"}}));
    Describe("Q");
    EXPECT_EQ(sent(), (Commands{{CMD_DRV_SelectDevice, "Q"}}));

    // A description that never comes holds the reload up until the next device list at most.
    defaults.lacking = {"VELTRA_P16"};
    // Among these, R and S are new and get queried; R is described below but S never is.
    Notify(MSG_DRV_DevList, List({{"P", "VELTRA_P16"},
                                  {"Q", "VELTRA_T430"},
                                  {"R", "VELTRA_P16"},
                                  {"S", "VELTRA_T430"},
                                  {"T", "VELTRA_T430"},
                                  {"W", "VELTRA_T860W"}}));
    endpoints.Clear();
    Describe("R", "VELTRA_P16");
    // With S's description still outstanding, no reload follows R's repair.
    EXPECT_EQ(sent(), (Commands{{CMD_DRV_SelectDevice, "R"}}));
    Notify(MSG_DRV_DevList, List({{"P", "VELTRA_P16"},
                                  {"Q", "VELTRA_T430"},
                                  {"R", "VELTRA_P16"},
                                  {"T", "VELTRA_T430"},
                                  {"W", "VELTRA_T860W"}}));
    // The next list no longer contains S, which releases the held reload for R.
    EXPECT_EQ(sent(), (Commands{{CMD_DRV_ReloadConfig, "R"}}));
}

TEST_F(DeviceModelTest, UnknownTypesAreNeverAskedFor) {
    // Neither the unknown type nor the blank uuid is queried, and only the unknown type reaches
    // defaults.asked.
    Notify(MSG_DRV_DevList, List({{"A", "SOMEONE_ELSES"}, {" ", "VELTRA_T430"}}));
    EXPECT_TRUE(endpoints.Sent().empty());
    EXPECT_EQ(defaults.asked, std::vector<std::string>{"SOMEONE_ELSES"});
    // Described unasked, it still enters the map.
    Describe("A", "SOMEONE_ELSES");
    EXPECT_EQ(CurDevInfo().UUID, "A");
}

TEST_F(DeviceModelTest, EmptyListWhileADeviceIsCurrentDisconnectsOnce) {
    Describe("A");
    SetCurrentProfileIndex(3);
    recorder.messages.clear();
    endpoints.Clear();
    // The empty list raises exactly one DevDisConnected, clears the map and the current info,
    // resets the profile index to -1 and closes the tablet once.
    Notify(MSG_DRV_DevList, List({}));
    EXPECT_EQ(recorder.Names(), std::vector<std::string>{"DevDisConnected"});
    EXPECT_TRUE(endpoints.Sent().empty()) << "no command 8 for nobody";
    EXPECT_TRUE(UUIDs().empty());
    EXPECT_EQ(CurDevInfo().UUID, "");
    EXPECT_EQ(CurDevInfo().maxX, 0);
    EXPECT_EQ(CurrentProfileIndex(), -1);
    EXPECT_EQ(tablet.closed, 1);
}

TEST_F(DeviceModelTest, ListWithoutTheCurrentDeviceMakesTheLowestRemainingCurrent) {
    Describe("B", "VELTRA_P16");
    Describe("A");
    ASSERT_EQ(CurDevInfo().UUID, "A");
    recorder.messages.clear();
    endpoints.Clear();
    // Removing the current device A leaves B, which becomes current through one DevConnected and a
    // SelectDevice for B.
    Notify(MSG_DRV_DevList, List({{"B", "VELTRA_P16"}}));
    EXPECT_EQ(UUIDs(), std::vector<std::string>{"B"});
    EXPECT_EQ(CurDevInfo().UUID, "B");
    EXPECT_EQ(recorder.Names(), std::vector<std::string>{"DevConnected"});
    ASSERT_EQ(endpoints.SentCmds(), std::vector<int>{CMD_DRV_SelectDevice});
    EXPECT_EQ(endpoints.Sent()[0].Uuid(), "B");
}

TEST_F(DeviceModelTest, SuccessorOfUnknownTypeLeavesNoDeviceCurrent) {
    Describe("B", "SOMEONE_ELSES");
    Describe("A");
    recorder.messages.clear();
    // The only remaining device has an unknown type, so it stays in the map but nothing becomes
    // current and DevDisConnected is raised.
    Notify(MSG_DRV_DevList, List({{"B", "SOMEONE_ELSES"}}));
    EXPECT_EQ(CurDevInfo().UUID, "");
    EXPECT_EQ(recorder.Names(), std::vector<std::string>{"DevDisConnected"});
    EXPECT_EQ(UUIDs(), std::vector<std::string>{"B"});
}

TEST_F(DeviceModelTest, SecondDescriptionOfAKnownDeviceIsIgnored) {
    Describe("A");
    recorder.messages.clear();
    endpoints.Clear();
    Json::Value changed = Description("A", "VELTRA_P16");
    changed["maxX"] = 1;
    Notify(MSG_DRV_DevInfo, changed);
    ZDevInfo stored;
    // The lookup trims surrounding whitespace from the uuid; the stored entry keeps the first
    // description's maxX and type, and no message or command follows.
    ASSERT_TRUE(DriverFindDevice("  A\t", &stored));
    EXPECT_EQ(stored.maxX, 32767);
    EXPECT_EQ(stored.sDevType, "VELTRA_T430");
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(endpoints.Sent().empty());
    EXPECT_FALSE(DriverFindDevice("", &stored));
    EXPECT_FALSE(DriverFindDevice("Z", &stored));
}

TEST_F(DeviceModelTest, DescriptionWithoutUuidChangesNothing) {
    // A blank or missing UUID adds no entry and raises no message.
    Notify(MSG_DRV_DevInfo, Description("   ", "VELTRA_T430"));
    Json::Value none = Description("x", "VELTRA_T430");
    none.removeMember("UUID");
    Notify(MSG_DRV_DevInfo, none);
    EXPECT_TRUE(UUIDs().empty());
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(DeviceModelTest, SwitchDevSendsCommand23ThenMakesTheDeviceCurrent) {
    Describe("A");
    Describe("B", "VELTRA_P16");
    SetCurrentProfileIndex(2);
    recorder.messages.clear();
    endpoints.Clear();

    // To the current device: command 23 and nothing else.
    SendCmdMsg("SwitchDev", ParseJson(R"({"UUID": "B"})"));
    loop.RunPending();
    EXPECT_EQ(endpoints.SentCmds(), std::vector<int>{CMD_DRV_SwitchDevice});
    EXPECT_EQ(recorder.Count("DevConnected") + recorder.Count("DevDisConnected"), 0);
    EXPECT_EQ(CurrentProfileIndex(), 2);

    endpoints.Clear();
    SendCmdMsg("SwitchDev", ParseJson(R"({"UUID": "A"})"));
    loop.RunPending();
    // Switching to another device sends the switch command, then a select for it; the device
    // becomes current, the profile index resets to -1 and one DevConnected is raised.
    ASSERT_EQ(endpoints.SentCmds(), (std::vector<int>{CMD_DRV_SwitchDevice, CMD_DRV_SelectDevice}));
    EXPECT_EQ(endpoints.Sent()[0].Uuid(), "A");
    EXPECT_EQ(CurDevInfo().UUID, "A");
    EXPECT_EQ(CurrentProfileIndex(), -1);
    EXPECT_EQ(recorder.Count("DevConnected"), 1);

    endpoints.Clear();
    // An unknown uuid, a null payload and a non-string UUID each send nothing and leave A current.
    for (const char* payload : {R"({"UUID": "Z"})", "null", R"({"UUID": 5})"}) {
        SendCmdMsg("SwitchDev", ParseJson(payload));
    }
    EXPECT_TRUE(endpoints.Sent().empty());
    EXPECT_EQ(CurDevInfo().UUID, "A");
}

TEST(ZDevInfoTest, MembersAndFlagBitsAreReadInTheirOrder) {
    const char* names[] = {"bMonitor",  "bOSD",        "bHasTitl",     "bPassive",
                           "bWireless", "bBluetooth",  "bDongle",      "bBattery",
                           "bLED",      "bMultimedia", "bIsTouchHKey", "bIsTouchMonitor"};
    // Each of the twelve names sets exactly its own bit, in list order, and false clears it; the
    // last two land on 0x400 and 0x800.
    for (std::uint32_t bit = 0; bit < 12; ++bit) {
        Json::Value param;
        param[names[bit]] = true;
        EXPECT_EQ(ParseDevInfo(param).flags, 1u << bit) << names[bit];
        param[names[bit]] = false;
        EXPECT_EQ(ParseDevInfo(param).flags, 0u) << names[bit];
    }
    EXPECT_EQ(kDevIsTouchHKey, 0x400u);
    EXPECT_EQ(kDevIsTouchMonitor, 0x800u);

    const ZDevInfo info = ParseDevInfo(ParseJson(R"({
        "maxX": 15200, "maxY": 9500, "maxP": 8191, "hbtnNum": 8, "sbtnNum": 2, "pbtnNum": 3,
        "sDevType": "VELTRA_T860W", "sPenType": "P05", "sDevVer": "1.2", "UUID": "u-1",
        "sProductName": "T860W", "sProductName_Abroad": "T860W Pro",
        "Multimedia": {"keys": [1, 2]},
        "MKeyCfg": [{"MKeyType": 4}, {"MKeyType": 1}, {"MKeyType": 2}, {"MKeyType": 3},
                    {"MKeyType": 5}, {"MKeyType": 6}, {"MKeyType": 7}]
    })"));
    EXPECT_EQ(info.maxX, 15200);
    EXPECT_EQ(info.maxY, 9500);
    EXPECT_EQ(info.maxP, 8191);
    EXPECT_EQ(info.hbtnNum, 8);
    EXPECT_EQ(info.sbtnNum, 2);
    EXPECT_EQ(info.pbtnNum, 3);
    EXPECT_EQ(info.sDevType, "VELTRA_T860W");
    EXPECT_EQ(info.sPenType, "P05");
    EXPECT_EQ(info.sDevVer, "1.2");
    EXPECT_EQ(info.UUID, "u-1");
    EXPECT_EQ(info.sProductName_Abroad, "T860W Pro");
    EXPECT_EQ(info.Multimedia, ParseJson(R"({"keys": [1, 2]})"));
    EXPECT_EQ(info.mkeyCount, 7u);
    // Seven MKeyCfg entries are counted, but only the first five types are kept.
    EXPECT_EQ(info.MKeyType, (std::array<std::int32_t, 5>{4, 1, 2, 3, 5}));
}

TEST(ZDevInfoTest, OddMemberTypesReadAsEmpty) {
    const ZDevInfo info = ParseDevInfo(ParseJson(R"({
        "maxX": "wide", "maxY": 1e20, "maxP": -5, "sDevType": 7, "bMonitor": "yes",
        "MKeyCfg": [5, {"MKeyType": "x"}]
    })"));
    // A string maxX and a maxY too large for the field both read as 0, while a negative maxP is
    // kept as is.
    EXPECT_EQ(info.maxX, 0);
    EXPECT_EQ(info.maxY, 0);
    EXPECT_EQ(info.maxP, -5);
    EXPECT_EQ(info.sDevType, "");
    // Non-object MKeyCfg entries still count toward mkeyCount, but no type is taken from them, so
    // all five slots stay 0.
    EXPECT_EQ(info.mkeyCount, 2u);
    EXPECT_EQ(info.MKeyType, (std::array<std::int32_t, 5>{}));
    // A description that is not a JSON object yields a null Multimedia.
    EXPECT_TRUE(ParseDevInfo(Json::Value("text")).Multimedia.isNull());
}

}  // namespace
