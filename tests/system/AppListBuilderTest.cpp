// The application list over a fixture process folder and desktop-entry folders: what is
// listed, once, with which icon, and what is left out.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "app/SysUtils.h"
#include "support/TempDir.h"
#include "system/AppListBuilder.h"
#include "system/DesktopEntryIcons.h"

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

TEST(DesktopEntryTest, ReadsTheMainGroupOnly) {
    const auto keys = syspage::ReadDesktopEntry(
        "# comment\n[Desktop Entry]\nName=Krita\nName[de]=Krita DE\nExec=krita %F\r\n"
        "Icon = krita \nExec=second\nbroken line\n=novalue\n[Desktop Action New]\nIcon=other\n");
    EXPECT_EQ(keys.at("Name"), "Krita");
    EXPECT_EQ(keys.at("Name[de]"), "Krita DE");
    EXPECT_EQ(keys.at("Exec"), "krita %F");  // the first value of a repeated key
    EXPECT_EQ(keys.at("Icon"), "krita");
    EXPECT_EQ(keys.size(), 4u);
    EXPECT_TRUE(syspage::ReadDesktopEntry("Icon=x\n").empty());  // outside any group
}

TEST(DesktopEntryTest, ExecProgram) {
    const std::pair<const char*, const char*> cases[] = {
        {"krita %F", "krita"},
        {"/usr/bin/gimp-2.10 %U", "/usr/bin/gimp-2.10"},
        {"\"/opt/My App/run\" --x", "/opt/My App/run"},
        {"\"/opt/esc\\\"aped\"", "/opt/esc\"aped"},
        {"\"/opt/unclosed", ""},
        {"   ", ""},
        {"\tblender\t-x", "blender"},
    };
    for (const auto& [value, program] : cases) {
        EXPECT_EQ(syspage::ExecProgram(value), program) << value;
    }
}

TEST(DesktopEntryTest, IconsByExecOrTryExecUserFolderFirst) {
    TempDir dir;
    CreateFolders(dir / "user");
    CreateFolders(dir / "system");
    WriteWholeFile(dir / "user/krita.desktop", "[Desktop Entry]\nExec=krita %F\nIcon=user-krita\n");
    WriteWholeFile(dir / "system/krita.desktop", "[Desktop Entry]\nExec=krita\nIcon=krita\n");
    WriteWholeFile(
        dir / "system/tool.desktop",
        "[Desktop Entry]\nTryExec=/opt/tool/bin/Tool\nExec=wrapper\nIcon=/opt/tool/t.png\n");
    WriteWholeFile(dir / "system/noicon.desktop", "[Desktop Entry]\nExec=noicon\n");
    WriteWholeFile(dir / "system/relative.desktop", "[Desktop Entry]\nExec=bin/rel\nIcon=rel\n");
    WriteWholeFile(dir / "system/notes.txt", "[Desktop Entry]\nExec=notes\nIcon=notes\n");
    CreateFolders(dir / "system/folder.desktop");

    syspage::DesktopEntryIcons icons({dir / "user", dir / "missing", dir / "system"});
    EXPECT_EQ(icons.IconOf("/usr/bin/krita"), "user-krita");
    EXPECT_EQ(icons.IconOf("/opt/tool/bin/Tool"), "/opt/tool/t.png");
    EXPECT_EQ(icons.IconOf("/opt/tool/bin/tool"), "");  // paths are case-sensitive here
    EXPECT_EQ(icons.IconOf("/usr/bin/wrapper"), "/opt/tool/t.png");
    EXPECT_EQ(icons.IconOf("/usr/bin/noicon"), "");
    EXPECT_EQ(icons.IconOf("/x/bin/rel"), "");
    EXPECT_EQ(icons.IconOf("/usr/bin/notes"), "");
}

TEST(DesktopEntryTest, TheWholeListFromFixtures) {
    TempDir dir;
    FakeProc proc(dir / "proc");
    proc.Process(100, "/usr/bin/krita");
    proc.Process(101, "/usr/bin/krita");
    proc.Process(102, "/usr/libexec/helper");  // no entry, not special: left out
    proc.Process(103, dir / "program/TabletServer");
    proc.Process(104, "/usr/bin/inkscape");
    CreateFolders(dir / "apps");
    WriteWholeFile(dir / "apps/krita.desktop", "[Desktop Entry]\nExec=krita %F\nIcon=krita\n");
    WriteWholeFile(dir / "apps/server.desktop",
                   "[Desktop Entry]\nExec=" + (dir / "program/TabletServer") + "\nIcon=srv\n");
    syspage::DesktopEntryIcons icons({dir / "apps"});
    const auto paths = syspage::RunningExecutables({dir / "proc", dir / "program", ::getuid()});
    const auto entries = syspage::BuildAppList(
        paths, icons, [](const std::string& name) { return name == "inkscape"; }, "unknown");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, "/usr/bin/inkscape");
    EXPECT_EQ(entries[0].icon, "unknown");
    EXPECT_EQ(entries[1].path, "/usr/bin/krita");
    EXPECT_EQ(entries[1].icon, "krita");
}

}  // namespace
