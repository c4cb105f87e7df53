// A data pack that is missing or damaged is told as such, naming the file and what failed,
// instead of leaving the program to look as if no device were connected.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "app/SysUtils.h"
#include "settings/DataPackStatus.h"
#include "settings/DeviceCaps.h"
#include "settings/DeviceLayout.h"
#include "settings/ZipBuilder.h"
#include "support/TempDir.h"

namespace {

std::string Shipped(const std::string& name) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(std::string(TABLET_SOURCE_DIR) + "/data/pack/" + name, &bytes))
        << name;
    return bytes;
}

// A pack of the shipped tables, with changes a case makes to it.
ZipFixture ShippedPack() {
    ZipFixture pack;
    for (const char* name : {"TabletCfg.dt", "TabletLayout.dt", "EKeySetting.dt", "Lang.json"}) {
        pack.entries.push_back({name, Shipped(name)});
    }
    return pack;
}

ZipFixture Without(const std::string& name) {
    ZipFixture pack = ShippedPack();
    std::erase_if(pack.entries, [&](const ZipFixtureEntry& entry) { return entry.name == name; });
    return pack;
}

ZipFixture Changed(const std::string& name, void (*change)(ZipFixtureEntry&)) {
    ZipFixture pack = ShippedPack();
    for (ZipFixtureEntry& entry : pack.entries) {
        if (entry.name == name) {
            change(entry);
        }
    }
    return pack;
}

TEST(DataPackStatusTest, SaysWhichFileIsMissingOrDamagedAndWhatFailed) {
    const std::string sound = BuildZip(ShippedPack());
    struct Case {
        const char* what;
        std::string bytes;        // written as data.rs unless `missing`
        bool missing;
        const char* source;       // empty: sound
        const char* entry;        // named after the pack's path, or null
        const char* reason;       // part of what the log says failed
    };
    const Case cases[] = {
        {"sound", sound, false, "", nullptr, ""},
        {"missing", "", true, "数据包缺失：", nullptr, "does not exist"},
        {"truncated to half", sound.substr(0, sound.size() / 2), false, "数据包已损坏：", nullptr,
         "truncated"},
        {"cut before its last byte", sound.substr(0, sound.size() - 1), false, "数据包已损坏：",
         nullptr, "not a readable archive"},
        {"empty", "", false, "数据包已损坏：", nullptr, "not a readable archive"},
        {"not an archive", "{\"TabletCfg.dt\": {}}", false, "数据包已损坏：", nullptr,
         "not a readable archive"},
        {"no layout table", BuildZip(Without("TabletLayout.dt")), false, "数据包已损坏：",
         "TabletLayout.dt", "no such entry"},
        {"no factory settings", BuildZip(Without("EKeySetting.dt")), false, "数据包已损坏：",
         "EKeySetting.dt", "no such entry"},
        {"capability table with a wrong checksum",
         BuildZip(Changed("TabletCfg.dt", [](ZipFixtureEntry& e) { e.corruptCrc = true; })),
         false, "数据包已损坏：", "TabletCfg.dt", "cannot be read whole"},
        {"layout table cut short",
         BuildZip(Changed("TabletLayout.dt", [](ZipFixtureEntry& e) { e.cutCompressed = 64; })),
         false, "数据包已损坏：", "TabletLayout.dt", "cannot be read whole"},
        {"capability table not JSON",
         BuildZip(Changed("TabletCfg.dt", [](ZipFixtureEntry& e) { e.data = "<table/>"; })),
         false, "数据包已损坏：", "TabletCfg.dt", "not a JSON object"},
        {"layout table empty",
         BuildZip(Changed("TabletLayout.dt", [](ZipFixtureEntry& e) { e.data.clear(); })), false,
         "数据包已损坏：", "TabletLayout.dt", "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir / "data.rs";
        if (!c.missing) {
            ASSERT_TRUE(WriteWholeFile(path, c.bytes));
        }
        const DataPackProblem problem = CheckDataPack(path);
        EXPECT_EQ(problem.source, c.source);
        if (problem.Empty()) {
            EXPECT_EQ(problem.LogLine(), "");
            continue;
        }
        EXPECT_EQ(problem.file,
                  c.entry == nullptr ? path : path + " (" + std::string(c.entry) + ")");
        EXPECT_NE(problem.reason.find(c.reason), std::string::npos) << problem.reason;
        EXPECT_NE(problem.LogLine().find(problem.file + ": " + problem.reason), std::string::npos)
            << problem.LogLine();
    }

    TempDir dir;
    ASSERT_TRUE(CreateFolders(dir / "data.rs"));
    EXPECT_EQ(CheckDataPack(dir / "data.rs").reason, "not a regular file");
}

// The tables load at start; when they do not, what is wrong stays known for the log and the
// no-device page, and a later sound load clears it.
TEST(DataPackStatusTest, LoadingTheTablesRecordsWhatIsWrong) {
    ZCapabilityTable::ScopedInstance scopedCaps;
    ZLayoutTable::ScopedInstance scopedLayouts;
    TempDir dir;
    const std::string pack = dir / "data.rs";

    EXPECT_FALSE(LoadDeviceTables(dir.Path()));
    EXPECT_EQ(CurrentDataPackProblem().source, "数据包缺失：");
    EXPECT_EQ(CurrentDataPackProblem().file, pack);

    const std::string sound = BuildZip(ShippedPack());
    ASSERT_TRUE(WriteWholeFile(pack, sound.substr(0, sound.size() * 2 / 3)));
    EXPECT_FALSE(LoadDeviceTables(dir.Path()));
    EXPECT_EQ(CurrentDataPackProblem().source, "数据包已损坏：");

    // Only the layout table is missing: the capability table still serves.
    ASSERT_TRUE(WriteWholeFile(pack, BuildZip(Without("TabletLayout.dt"))));
    EXPECT_FALSE(LoadDeviceTables(dir.Path()));
    EXPECT_EQ(CurrentDataPackProblem().file, pack + " (TabletLayout.dt)");
    DeviceCaps caps;
    EXPECT_TRUE(GetDeviceCaps("VELTRA_T860W", &caps));

    ASSERT_TRUE(WriteWholeFile(pack, sound));
    EXPECT_TRUE(LoadDeviceTables(dir.Path()));
    EXPECT_TRUE(CurrentDataPackProblem().Empty());
}

}  // namespace
