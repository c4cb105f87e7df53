// Whose an open action is, and when the device model's changes end it.
#include <string>
#include <vector>

#include "driver/DeviceOwnership.h"
#include "driver/DriverTestFixture.h"

namespace {

ZDevInfo Device(const std::string& uuid, const std::string& type) {
    ZDevInfo info;
    info.UUID = uuid;
    info.sDevType = type;
    return info;
}

TEST(DeviceOwnershipRuleTest, WhichMessagesEndAnAction) {
    struct Case {
        const char* what;
        bool open;
        const char* message;
        const char* current;
        bool ends;
    };
    const Case cases[] = {
        {"its device went away", true, "DevDisConnected", "", true},
        {"its device went and came back before the message", true, "DevDisConnected", "P", true},
        {"another device became current", true, "DevConnected", "T", true},
        {"no device is current any more", true, "DevConnected", "", true},
        {"its own device connected", true, "DevConnected", "P", false},
        {"its own device, spelled with blanks", true, "DevConnected", " P ", false},
        {"a settings change", true, "UIConfigChanged", "T", false},
        {"a profile change", true, "ConfigIndexChanged", "T", false},
        {"nothing open", false, "DevDisConnected", "", false},
        {"nothing open, another device", false, "DevConnected", "T", false},
    };
    for (const Case& c : cases) {
        DeviceOwnership owner;
        if (c.open) {
            owner.Open(Device("P", "VELTRA_P16"));
        }
        EXPECT_EQ(owner.EndsOn(c.message, c.current), c.ends) << c.what;
    }
}

TEST(DeviceOwnershipRuleTest, OwnerIsKeptUntilClosed) {
    DeviceOwnership owner;
    EXPECT_FALSE(owner.IsOpen());
    EXPECT_FALSE(owner.OwnerIsCurrent(""));
    owner.Open(Device(" P ", "VELTRA_P16"));
    EXPECT_EQ(owner.UUID(), "P");
    EXPECT_EQ(owner.DeviceType(), "VELTRA_P16");
    EXPECT_TRUE(owner.OwnerIsCurrent("P"));
    EXPECT_FALSE(owner.OwnerIsCurrent("T"));
    owner.Close();
    EXPECT_FALSE(owner.IsOpen());
    EXPECT_EQ(owner.DeviceType(), "");
    // A description without a UUID names no device: nothing is owned.
    owner.Open(Device("  ", "VELTRA_P16"));
    EXPECT_FALSE(owner.IsOpen());
    EXPECT_EQ(owner.DeviceType(), "");
}

// An action as the windows hold one: opened for the current device, ended by the hub.
struct OwnedAction : ICmdMsgHandler {
    DeviceOwnership owner;
    std::string endedFor;
    std::string endedOn;
    void OnCmdMsg(const std::string& name, const Json::Value&) override {
        if (owner.EndsOn(name)) {
            endedFor = owner.UUID();
            endedOn = name;
            owner.Close();
        }
    }
};

class DeviceOwnershipModelTest : public DriverTest {
protected:
    OwnedAction action;

    void SetUp() override {
        DriverTest::SetUp();
        Connect();
        // The pen display is described last and so is current; the tablet stays connected.
        Notify(MSG_DRV_DevInfo, Description("T", "VELTRA_T430"));
        Notify(MSG_DRV_DevInfo, Description("P", "VELTRA_P16"));
        ASSERT_EQ(DriverLink()->CurrentUUID(), "P");
        ASSERT_TRUE(action.owner.OpenForCurrent());
        EXPECT_EQ(action.owner.DeviceType(), "VELTRA_P16");
        EXPECT_EQ(action.owner.Device().maxX, 32767);
    }
};

TEST_F(DeviceOwnershipModelTest, UnpluggedWhileAnotherDeviceStaysEndsTheAction) {
    // The model changes at once; the hub tells later. Meanwhile the owner is not current, so
    // nothing may be stored for it as if it were.
    CopyDataStruct copy{DRV_COPYDATA_MAGIC, [] {
                            Json::Value message;
                            message["cmd"] = MSG_DRV_DevList;
                            message["param"] = List({{"T", "VELTRA_T430"}});
                            return message.toStyledString();
                        }()};
    DriverOnCopyData(kDriver, copy);
    EXPECT_EQ(DriverLink()->CurrentUUID(), "T");
    EXPECT_TRUE(action.owner.IsOpen()) << "the hub has not told yet";
    EXPECT_FALSE(action.owner.OwnerIsCurrent());
    loop.RunPending();
    EXPECT_FALSE(action.owner.IsOpen());
    EXPECT_EQ(action.endedFor, "P");
    EXPECT_EQ(action.endedOn, "DevConnected");
}

TEST_F(DeviceOwnershipModelTest, ChoosingAnotherDeviceEndsTheAction) {
    Json::Value chosen;
    chosen["UUID"] = "T";
    PostCmdMsg("SwitchDev", chosen);
    loop.RunPending();
    EXPECT_EQ(DriverLink()->CurrentUUID(), "T");
    EXPECT_FALSE(action.owner.IsOpen());
    EXPECT_EQ(action.endedFor, "P");
}

TEST_F(DeviceOwnershipModelTest, ChoosingTheOwnerAgainOrOtherNewsKeepsTheAction) {
    Json::Value chosen;
    chosen["UUID"] = "P";
    PostCmdMsg("SwitchDev", chosen);
    PostCmdMsg("UIConfigChanged");
    loop.RunPending();
    EXPECT_TRUE(action.owner.OwnerIsCurrent());
    EXPECT_EQ(action.endedOn, "");
}

TEST_F(DeviceOwnershipModelTest, TheLastDeviceLeavingEndsTheAction) {
    Notify(MSG_DRV_DevList, List({}));
    EXPECT_FALSE(action.owner.IsOpen());
    EXPECT_EQ(action.endedOn, "DevDisConnected");
    // With no device current there is nothing to open for.
    EXPECT_FALSE(action.owner.OpenForCurrent());
    EXPECT_FALSE(action.owner.IsOpen());
}

}  // namespace
