#include <gtest/gtest.h>

#include <vector>

#include "display/ZDisplayDevices.h"

namespace {

// Both accessors return the vectors by value, so a test can edit them freely before it constructs
// ZDisplayDevices from the fake.
struct FakeDisplays : platform::IDisplays {
    std::vector<platform::MonitorRecord> monitors;
    std::vector<platform::AdapterRecord> adapters;
    std::vector<platform::MonitorRecord> Monitors() const override { return monitors; }
    std::vector<platform::AdapterRecord> Adapters() const override { return adapters; }
};

platform::MonitorRecord Monitor(const char* name, platform::Rect r, bool primary = false) {
    platform::MonitorRecord m;
    m.deviceName = name;
    m.clip = m.monitor = r;
    // The work area is the monitor rectangle with 40 taken off the bottom, so a 1080-high screen
    // has a work bottom of 1040, as the first test expects.
    m.work = {r.left, r.top, r.right, r.bottom - 40};
    m.primary = primary;
    return m;
}

platform::AdapterRecord Adapter(const char* monitor, int x, int y, int w, int h) {
    platform::AdapterRecord a;
    a.name = std::string(monitor) + "-adapter";
    a.x = x;
    a.y = y;
    a.width = w;
    a.height = h;
    a.monitorName = monitor;
    // The monitor name is embedded in the interface id; one fallback case below replaces this id
    // with one that does not split into three parts.
    a.monitorInterfaceId = std::string("\\\\?\\DISPLAY#VLT1600#") + monitor + "#{e6f07b5f}";
    return a;
}

// A primary screen on the right named DISPLAY2 and a second on the left named DISPLAY1.
FakeDisplays ExtendedDesktop() {
    FakeDisplays d;
    // The primary screen is listed first, so a sorted result must reverse this order.
    d.monitors = {Monitor("DISPLAY2", {0, 0, 1920, 1080}, true),
                  Monitor("DISPLAY1", {-2560, 0, 0, 1440})};
    d.adapters = {Adapter("DISPLAY2", 0, 0, 1920, 1080), Adapter("DISPLAY1", -2560, 0, 2560, 1440)};
    return d;
}

TEST(ZDisplayDevicesTest, ListsAreOrderedByDeviceNameNotPosition) {
    const FakeDisplays system = ExtendedDesktop();
    ZDisplayDevices devices(system);
    ASSERT_TRUE(devices.BuildDisplayList());
    // DISPLAY1 comes first even though it is second in the fake's list; its adapter width of 2560
    // comes through unchanged.
    EXPECT_EQ(devices.Displays(), (std::vector<DisplayInfo>{{-2560, 0, 2560, 1440, "DISPLAY1"},
                                                            {0, 0, 1920, 1080, "DISPLAY2"}}));
    ASSERT_EQ(devices.Monitors().size(), 2u);
    EXPECT_EQ(devices.Monitors()[0].deviceName, "DISPLAY1");
    MonitorEntry primary;
    ASSERT_TRUE(devices.PrimaryMonitor(&primary));
    EXPECT_EQ(primary.deviceName, "DISPLAY2");
    EXPECT_EQ(primary.work.bottom, 1040);
}

TEST(ZDisplayDevicesTest, MonitorByIndexRejectsIndicesOutsideTheList) {
    const FakeDisplays system = ExtendedDesktop();
    ZDisplayDevices devices(system);
    // EnumMonitors returns the number of monitors it could read, here both of them.
    ASSERT_EQ(devices.EnumMonitors(), 2u);
    MonitorEntry entry;
    EXPECT_FALSE(devices.MonitorByIndex(-1, &entry));
    EXPECT_FALSE(devices.MonitorByIndex(2, &entry));
    // After sorting by name, index 1 is DISPLAY2; -1 and 2 both lie outside the two entries.
    ASSERT_TRUE(devices.MonitorByIndex(1, &entry));
    EXPECT_EQ(entry.deviceName, "DISPLAY2");
}

TEST(ZDisplayDevicesTest, DisagreementWithTheMonitorsFallsBackToTheMonitorList) {
    struct Case {
        const char* what;
        void (*spoil)(FakeDisplays&);
    };
    const Case cases[] = {
        {"an inactive adapter before an active one ends the enumeration",
         [](FakeDisplays& d) {
             platform::AdapterRecord inactive;
             inactive.settingsAvailable = false;
             inactive.settingsError = 1801;
             d.adapters.insert(d.adapters.begin(), inactive);
         }},
        {"an interface id that does not split into three parts",
         [](FakeDisplays& d) { d.adapters[1].monitorInterfaceId = "garbage#id"; }},
        {"an adapter without a monitor", [](FakeDisplays& d) { d.adapters[0].hasMonitor = false; }},
    };
    for (const auto& c : cases) {
        FakeDisplays system = ExtendedDesktop();
        // Give the adapters a different mode so that the fallback is visible.
        for (auto& a : system.adapters) a.width = 1;
        c.spoil(system);
        ZDisplayDevices devices(system);
        ASSERT_TRUE(devices.BuildDisplayList()) << c.what;
        EXPECT_EQ(devices.Displays(), (std::vector<DisplayInfo>{{-2560, 0, 2560, 1440, "DISPLAY1"},
                                                                {0, 0, 1920, 1080, "DISPLAY2"}}))
            << c.what;
    }
}

TEST(ZDisplayDevicesTest, UnreadableMonitorsAreLeftOutAndNoScreensGiveEmptyLists) {
    FakeDisplays system = ExtendedDesktop();
    // With one of the two monitors unreadable, only one is counted.
    system.monitors[1].infoAvailable = false;
    ZDisplayDevices devices(system);
    EXPECT_EQ(devices.EnumMonitors(), 1u);

    const FakeDisplays none;
    ZDisplayDevices empty(none);
    // With no monitors or adapters at all, both building the list and finding a primary monitor
    // fail.
    EXPECT_FALSE(empty.BuildDisplayList());
    MonitorEntry entry;
    EXPECT_FALSE(empty.PrimaryMonitor(&entry));
}

}  // namespace
