/*
 * Tests saving, resetting and repairing the pressure curve stored in the settings document's pen
 * records for device type "VT640W". A save converts editor pixels to stored points and posts
 * "UIConfigChanged". A reset writes the device's default curve after keeping the shaped file as a
 * replaced backup, and it refuses if that backup cannot be made. A repair writes a default only
 * where the second point is zero and saves without notifying. A type without a section is never
 * written.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "pressure/PressureCurveStore.h"
#include "settings/DocumentTestSupport.h"

namespace {

class CurveStoreTest : public ::testing::Test, public DocumentTestBase {
protected:
    void SetUp() override {
        // The device type chooses which section of the settings file the curve functions read and
        // write.
        device.type = "VT640W";
        document = Make();
        ASSERT_TRUE(document->LoadSettingsDocument());
        // Drains the messages posted while loading, so each test sees only its own.
        Posted();
    }
    PenRecord Pen() {
        PenRecord record;
        EXPECT_TRUE(document->ReadCurrentPenRecord(&record));
        return record;
    }
    // Zeroes all four points of one profile, then drains the posts and driver sends so later
    // checks see only what the repair does.
    void ClearCurve(std::int32_t profile) {
        PenRecord record;
        ASSERT_TRUE(document->ReadPenRecord("VT640W", profile, &record));
        SetCurve(&record, {0, 0, 0, 0});
        ASSERT_TRUE(document->WritePenRecord("VT640W", profile, record));
        Posted();
        driver.sent.clear();
    }
    Json::Value SavedSection() { return ParseOrNull(UserFileText())["VT640W"]; }

    std::unique_ptr<ZSettingsDocument> document;
};

TEST_F(CurveStoreTest, SaveStoresTheDraggedPointsThroughTheWritePath) {
    const PenRecord before = Pen();
    ASSERT_TRUE(SavePressureCurve(*document, 8191, 200, 200, {{19, 19}, {177, 179}}));
    const PenRecord after = Pen();
    // 8191 / 200 = 40.955 per pixel: 19 -> 778.1, 177 -> 7249.0, 179 -> 7330.9, each truncated.
    EXPECT_EQ(CurveOf(after), (CurvePoints{778, 778, 7249, 7330}));
    // Only the curve changes; the pen's other fields come back as before.
    EXPECT_EQ(after.penKeys, before.penKeys);
    EXPECT_EQ(after.mouseSpeed, before.mouseSpeed);
    EXPECT_EQ(SavedSection()["Ctr1Y"].asInt(), 7330);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"UIConfigChanged"}));
    // A zero-width editor cannot be converted, so nothing is saved.
    EXPECT_FALSE(SavePressureCurve(*document, 8191, 0, 200, {{1, 1}, {2, 2}}));
}

TEST_F(CurveStoreTest, ResetWritesTheDefaultOfTheDeviceAndKeepsTheShapedCurveFirst) {
    ASSERT_TRUE(SavePressureCurve(*document, 8191, 200, 200, {{19, 19}, {177, 179}}));
    Posted();
    now += 3;  // at once: a plain save keeps at most one backup a minute
    ASSERT_TRUE(ResetPressureCurve(*document, 8191));
    // The default for 8191 levels: 8191 * 0.1 = 819, with the far point at 7289 and 7371.
    EXPECT_EQ(CurveOf(Pen()), (CurvePoints{819, 819, 7289, 7371}));
    EXPECT_EQ(SavedSection()["Ctr0X"].asInt(), 819);
    // A reset posts "SettingsReplaced" before the usual "UIConfigChanged".
    EXPECT_EQ(Posted(), (std::vector<std::string>{"SettingsReplaced", "UIConfigChanged"}));
    std::string kept;
    ASSERT_TRUE(ReadWholeFile(document->LastReplacedBackup(), &kept));
    // The backup taken before the reset still holds the shaped curve's 7330.
    EXPECT_EQ(ParseOrNull(kept)["VT640W"]["Ctr1Y"].asInt(), 7330) << "the shaped curve";
}

TEST_F(CurveStoreTest, ResetChangesNothingWhenTheShapedCurveCannotBeKept) {
    ASSERT_TRUE(SavePressureCurve(*document, 8191, 200, 200, {{19, 19}, {177, 179}}));
    Posted();
    std::filesystem::remove_all(dir / "data/Backup");
    // A plain file where the backup directory should be makes the backup fail.
    ASSERT_TRUE(WriteWholeFile(dir / "data/Backup", "in the way"));
    // Without a backup the reset writes nothing and reports "ConfigSaveFailed".
    EXPECT_FALSE(ResetPressureCurve(*document, 8191));
    EXPECT_EQ(CurveOf(Pen()), (CurvePoints{778, 778, 7249, 7330}));
    EXPECT_EQ(SavedSection()["Ctr1Y"].asInt(), 7330);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"ConfigSaveFailed"}));
}

TEST_F(CurveStoreTest, ApplicationProfilesKeepTheirOwnCurve) {
    // With profile index 0 selected, the reset goes to that profile's record and not to the
    // section's default profile (-1).
    device.index = 0;
    ASSERT_TRUE(ResetPressureCurve(*document, 2047));
    PenRecord defaultProfile;
    ASSERT_TRUE(document->ReadPenRecord("VT640W", -1, &defaultProfile));
    // The default profile keeps the points it already had.
    EXPECT_EQ(CurveOf(defaultProfile), (CurvePoints{2730, 2730, 5461, 5461}));
    // The current profile gets the default for 2047 levels.
    EXPECT_EQ(CurveOf(Pen()), (CurvePoints{204, 204, 1821, 1842}));
}

TEST_F(CurveStoreTest, ADescribedDevicesSectionGetsItsDefaultCurveWhetherCurrentOrNot) {
    ClearCurve(-1);
    // The section repaired is the one named, not the current device's.
    device.type = "another";
    // One pressure level: its default is "no curve" again; nothing is written.
    EXPECT_FALSE(RepairSectionCurve(*document, "VT640W", 1));
    EXPECT_EQ(SavedSection()["Ctr1X"].asInt(), 0);

    EXPECT_TRUE(RepairSectionCurve(*document, "VT640W", 16383));
    PenRecord pen;
    ASSERT_TRUE(document->ReadPenRecord("VT640W", -1, &pen));
    EXPECT_EQ(CurveOf(pen), (CurvePoints{1638, 1638, 14580, 14744}));
    EXPECT_EQ(SavedSection()["Ctr1Y"].asInt(), 14744);
    // Saved only: the caller tells the driver once for all the repairs it made.
    EXPECT_TRUE(Posted().empty());
    EXPECT_TRUE(driver.sent.empty());

    // A stored curve is left as it is, and so is a type without a section.
    const std::string saved = UserFileText();
    // The section now has a second point, so it counts as stored and is left alone.
    EXPECT_FALSE(RepairSectionCurve(*document, "VT640W", 8191));
    EXPECT_FALSE(RepairSectionCurve(*document, "VT9999", 8191));
    // Neither an unknown type nor an empty name is written.
    EXPECT_FALSE(RepairSectionCurve(*document, "", 8191));
    EXPECT_EQ(UserFileText(), saved);
}

TEST_F(CurveStoreTest, OnlyASecondPointOfZeroCountsAsMissing) {
    PenRecord record = Pen();
    // Three zeros with a nonzero second-point y still count as a stored curve.
    SetCurve(&record, {0, 0, 0, 5});
    ASSERT_TRUE(document->WriteCurrentPenRecord(record));
    EXPECT_FALSE(RepairPressureCurve(*document, 8191));
    EXPECT_EQ(CurveOf(Pen()), (CurvePoints{0, 0, 0, 5}));
}

// No section exists for this type, so reset, repair and save all fail without posting.
TEST_F(CurveStoreTest, NoSectionNoWrite) {
    device.type = "VT9999";
    EXPECT_FALSE(ResetPressureCurve(*document, 8191));
    EXPECT_FALSE(RepairPressureCurve(*document, 8191));
    EXPECT_FALSE(SavePressureCurve(*document, 8191, 200, 200, {{1, 1}, {2, 2}}));
    EXPECT_TRUE(Posted().empty());
}

}  // namespace
