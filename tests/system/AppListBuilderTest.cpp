// The application list over a fixture process folder and desktop-entry folder: what is
// listed, once, with which icon, and what is left out.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "app/SysUtils.h"
#include "support/TempDir.h"
#include "system/AppListBuilder.h"

namespace {

using syspage::AppListEntry;

// A /proc-like folder: one folder per process with its "exe" link.
class FakeProc {
public:
    explicit FakeProc(const std::string& root) : m_root(root) { CreateFolders(root); }
    void Process(int pid, const std::string& exe) {
        const std::string folder = m_root + "/" + std::to_string(pid);
        CreateFolders(folder);
        if (!exe.empty()) {
            EXPECT_EQ(::symlink(exe.c_str(), (folder + "/exe").c_str()), 0);
        }
    }

private:
    std::string m_root;
};

struct MapIcons : syspage::IAppIconLookup {
    std::map<std::string, std::string> icons;
    std::string IconOf(const std::string& path) override {
        const auto it = icons.find(path);
        return it == icons.end() ? std::string() : it->second;
    }
};

TEST(AppListBuilderTest, RunningExecutablesOfTheUser) {
    TempDir dir;
    FakeProc proc(dir / "proc");
    proc.Process(10, "/usr/bin/krita");
    proc.Process(11, "/usr/bin/krita");            // a second instance
    proc.Process(12, "/opt/Tool/MixedCase");       // case is kept
    proc.Process(2, "");                           // kernel thread: no executable
    proc.Process(13, "/opt/veltra/TabletDriver");  // the program's own folder
    proc.Process(14, "/opt/veltra-other/app");     // only a common prefix
    proc.Process(15, "/usr/bin/gone (deleted)");
    CreateFolders(dir / "proc/self");  // not a process number
    WriteWholeFile(dir / "proc/uptime", "1 2");

    const auto paths = syspage::RunningExecutables({dir / "proc", "/opt/veltra/", ::getuid()});
    EXPECT_EQ(paths, (std::vector<std::string>{"/opt/Tool/MixedCase", "/opt/veltra-other/app",
                                               "/usr/bin/krita"}));

    // Processes of another user are not listed.
    EXPECT_TRUE(syspage::RunningExecutables({dir / "proc", "", ::getuid() + 1}).empty());
    // A missing process folder gives an empty list.
    EXPECT_TRUE(syspage::RunningExecutables({dir / "none", "", ::getuid()}).empty());
}

TEST(AppListBuilderTest, IconsFromEntriesElseSpecialElseLeftOut) {
    MapIcons icons;
    icons.icons["/usr/bin/krita"] = "krita";
    const std::vector<std::string> paths = {"/usr/bin/krita", "/usr/bin/blender",
                                            "/usr/bin/daemon"};
    const auto entries = syspage::BuildAppList(
        paths, icons, [](const std::string& name) { return name == "blender"; },
        "/tmp/unknown.ico");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, "/usr/bin/krita");
    EXPECT_EQ(entries[0].icon, "krita");
    EXPECT_EQ(entries[1].path, "/usr/bin/blender");
    EXPECT_EQ(entries[1].icon, "/tmp/unknown.ico");
}

TEST(AppListBuilderTest, DisplayName) {
    EXPECT_EQ(syspage::AppDisplayName("/opt/w/Setup.EXE"), "Setup");
    EXPECT_EQ(syspage::AppDisplayName("/opt/w/tool.exe"), "tool");
    EXPECT_EQ(syspage::AppDisplayName("/usr/bin/gimp-2.10"), "gimp-2.10");
}

TEST(AppListBuilderTest, TheWholeListFromFixtureProcessesAndDesktopEntries) {
    TempDir dir;
    CreateFolders(dir / "bin");
    CreateFolders(dir / "program");
    for (const char* program :
         {"bin/krita", "bin/helper", "bin/inkscape", "program/TabletServer"}) {
        WriteWholeFile(dir / program, "#!/bin/sh\n");
        ::chmod((dir / program).c_str(), 0755);
    }
    FakeProc proc(dir / "proc");
    proc.Process(100, dir / "bin/krita");
    proc.Process(101, dir / "bin/krita");             // two instances appear once
    proc.Process(102, dir / "bin/helper");            // no entry, not special: left out
    proc.Process(103, dir / "program/TabletServer");  // the program's own folder
    proc.Process(104, dir / "bin/inkscape");          // special, without an entry
    CreateFolders(dir / "share/applications");
    WriteWholeFile(dir / "share/applications/krita.desktop",
                   "[Desktop Entry]\nType=Application\nName=Krita\nExec=" + (dir / "bin/krita") +
                       " %F\nIcon=krita\n");
    WriteWholeFile(dir / "share/applications/server.desktop",
                   "[Desktop Entry]\nType=Application\nName=Server\nExec=" +
                       (dir / "program/TabletServer") + "\nIcon=srv\n");
    syspage::DesktopIconLookup icons({dir / "share"});
    const auto paths = syspage::RunningExecutables({dir / "proc", dir / "program", ::getuid()});
    const auto entries = syspage::BuildAppList(
        paths, icons, [](const std::string& name) { return name == "inkscape"; }, "unknown");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, dir / "bin/inkscape");
    EXPECT_EQ(entries[0].icon, "unknown");
    EXPECT_EQ(entries[1].path, dir / "bin/krita");
    EXPECT_EQ(entries[1].icon, "krita");
}

}  // namespace
