// Program icons from desktop entries: the entry reader, and the look-up over a user folder
// and a system folder built in the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/SysUtils.h"
#include "settings/AppConfig.h"
#include "settings/AppIconFinder.h"
#include "settings/DesktopEntry.h"
#include "support/TempDir.h"

namespace {

// Creates any missing parent folders before writing. An ASSERT_ failure inside this void helper
// returns only from the helper, not from the calling test.
void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(WriteWholeFile(path, text)) << path;
}

TEST(DesktopEntryTest, ReadsOnlyTheFirstDesktopEntryGroup) {
    struct Case {
        const char* text;
        bool found;
        const char* exec;
        const char* tryExec;
        const char* icon;
        bool hidden;
    };
    const Case cases[] = {
        {"[Desktop Entry]\nExec=krita %F\nIcon=krita\n", true, "krita %F", "", "krita", false},
        {"# comment\r\n[Desktop Entry]\r\n  Exec = gimp %U \r\nTryExec=gimp\r\n", true, "gimp %U",
         "gimp", "", false},
        {"[Desktop Entry]\nIcon[de]=deutsch\nIcon=plain\nIcon=second\n", true, "", "", "plain",
         false},
        {"[Desktop Action new]\nExec=other\n[Desktop Entry]\nExec=main\n[Desktop Action "
         "x]\nIcon=y\n",
         true, "main", "", "", false},
        {"[Desktop Entry]\nExec=first\n[Desktop Entry]\nIcon=again\n", true, "first", "", "",
         false},
        {"[Desktop Entry]\nExec=/opt/my\\sapp/run\\\\x\nHidden=true\n", true, "/opt/my app/run\\x",
         "", "", true},
        {"[Desktop Entry]\nHidden=True\nExec", true, "", "", "", false},
        {"Exec=loose\nIcon=loose\n", false, "", "", "", false},
        {"", false, "", "", "", false},
    };
    for (const Case& c : cases) {
        DesktopEntry entry;
        entry.exec = "stale";
        EXPECT_EQ(ParseDesktopEntry(c.text, &entry), c.found) << c.text;
        EXPECT_EQ(entry.exec, c.exec) << c.text;
        EXPECT_EQ(entry.tryExec, c.tryExec) << c.text;
        EXPECT_EQ(entry.icon, c.icon) << c.text;
        EXPECT_EQ(entry.hidden, c.hidden) << c.text;
    }
}

// ExecProgram returns the first word of an Exec line. Double quotes may enclose spaces, with
// backslash escapes inside. An env command, named bare or by path, is passed over together with
// its options, their arguments and NAME=value settings. An unterminated quote, a trailing
// backslash, env with no program, or an empty line all give "".
TEST(DesktopEntryTest, TheProgramIsTheFirstArgumentPastEnv) {
    const struct {
        const char* exec;
        const char* program;
    } cases[] = {
        {"krita %F", "krita"},
        {"  \"/opt/My App/app\" --new-window %u", "/opt/My App/app"},
        {"\"/opt/a\\\"b\" x", "/opt/a\"b"},
        {"env GDK_BACKEND=x11 /usr/bin/gimp %U", "/usr/bin/gimp"},
        {"/usr/bin/env -u FOO -i LANG=C bar", "bar"},
        {"env A=1", ""},
        {"\"unterminated /usr/bin/x", ""},
        {"\"ends in backslash\\", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExecProgram(c.exec), c.program) << c.exec;
    }
}

// Creates a user data folder and a system data folder under one temporary folder. Entry writes a
// desktop file under applications/ that already carries the Desktop Entry header, and Icon writes
// a file with dummy bytes and returns its path.
class AppIconFinderTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string user = dir / "user";
    std::string system = dir / "system";

    // The user folder is listed before the system folder; the test at 370 relies on the user's
    // entries taking precedence.
    AppIconFinder Finder() { return AppIconFinder({user, system}); }
    void Entry(const std::string& folder, const std::string& name, const std::string& body) {
        Write(folder + "/applications/" + name, "[Desktop Entry]\nType=Application\n" + body);
    }
    std::string Icon(const std::string& folder, const std::string& relative) {
        const std::string path = folder + "/" + relative;
        Write(path, "icon bytes");
        return path;
    }
};

// An absolute Exec matches only that exact path, while a bare Exec name or a TryExec matches the
// executable's file name; entries in subfolders of applications count as well. Icon names are
// searched in icons/hicolor, preferring 48x48 over 16x16 here, and in pixmaps, with or without an
// extension. A name that is not found is handed back as a theme name, and one containing folders
// is rejected.
TEST_F(AppIconFinderTest, AnEntryNamesTheProgramByPathByNameOrByTryExec) {
    const std::string krita = Icon(system, "icons/hicolor/48x48/apps/krita.png");
    Icon(system, "icons/hicolor/16x16/apps/krita.png");
    const std::string gimp = Icon(system, "pixmaps/gimp.xpm");
    const std::string blender = Icon(system, "icons/hicolor/scalable/apps/blender.svg");
    Entry(system, "org.kde.krita.desktop", "Exec=/usr/bin/krita %F\nIcon=krita\n");
    Entry(system, "gimp.desktop", "Exec=gimp-2.10 %U\nIcon=gimp.xpm\n");
    Entry(system, "vendor/blender.desktop",
          "Exec=/opt/blender/launcher %f\nTryExec=blender\nIcon=blender\n");
    Entry(system, "themed.desktop", "Exec=/opt/themed/run\nIcon=themed-app\n");
    Entry(system, "bad.desktop", "Exec=/opt/bad/run\nIcon=../../../etc/passwd\n");

    // The finder is built only after all entries and icons have been written.
    AppIconFinder finder = Finder();
    struct Case {
        std::string executable;
        std::string file;
        std::string theme;
    };
    const Case cases[] = {
        {"/usr/bin/krita", krita, ""},            // an absolute Exec, a mid-size icon first
        {"/opt/krita/krita", "", ""},             // an absolute Exec names that path only
        {"/usr/lib/gimp/gimp-2.10", gimp, ""},    // a bare name, an icon name with extension
        {"/usr/local/bin/blender", blender, ""},  // TryExec, in a vendor subfolder
        {"/opt/themed/run", "", "themed-app"},    // left to the desktop's theme
        {"/opt/bad/run", "", ""},                 // a name with folders is no icon name
        {"/usr/bin/gimp", "", ""},                // a name matches whole, not in part
        {"/usr/bin/unknown", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const AppIcon icon = finder.Find(c.executable);
        EXPECT_EQ(icon.file, c.file) << c.executable;
        EXPECT_EQ(icon.themeName, c.theme) << c.executable;
    }
}

// When both folders hold an entry with the same file name, the user's entry is used. A user entry
// marked Hidden removes that program's entry altogether, so the system entry's icon is not used
// either.
TEST_F(AppIconFinderTest, TheUsersEntryOfTheSameNameWinsEvenWhenItHidesTheProgram) {
    const std::string systemIcon = Icon(system, "pixmaps/editor.png");
    const std::string userIcon = Icon(user, "my-editor.png");
    Entry(system, "editor.desktop", "Exec=/usr/bin/editor\nIcon=editor\n");
    Entry(user, "editor.desktop", "Exec=/usr/bin/editor\nIcon=" + userIcon + "\n");
    Entry(system, "viewer.desktop", "Exec=/usr/bin/viewer\nIcon=editor\n");
    Entry(user, "viewer.desktop", "Exec=/usr/bin/viewer\nHidden=true\n");
    AppIconFinder finder = Finder();
    EXPECT_EQ(finder.Find("/usr/bin/editor").file, userIcon);
    EXPECT_TRUE(finder.Find("/usr/bin/viewer").IsNone()) << "the user deleted the entry";
}

// The Exec path is resolved through symbolic links, so the link's target matches an entry that
// names the link. An Icon that is an absolute path to a missing file gives no icon. A finder built
// earlier still sees an entry written after a lookup failed.
TEST_F(AppIconFinderTest, ALinkedProgramAMissingIconFileAndAnEntryAddedLater) {
    Write(dir / "opt/app/real-app", "#!/bin/sh\n");
    std::filesystem::create_directories(dir / "bin");
    std::filesystem::create_symlink(dir / "opt/app/real-app", dir / "bin/app");
    const std::string icon = Icon(system, "pixmaps/app.png");
    Entry(system, "app.desktop", "Exec=" + (dir / "bin/app") + "\nIcon=app\n");
    Entry(system, "gone.desktop", "Exec=/usr/bin/gone\nIcon=" + (dir / "missing.png") + "\n");
    AppIconFinder finder = Finder();
    EXPECT_EQ(finder.Find(dir / "opt/app/real-app").file, icon)
        << "the link's target is the program";
    EXPECT_TRUE(finder.Find("/usr/bin/gone").IsNone());
    EXPECT_TRUE(finder.Find("/usr/bin/newcomer").IsNone());

    Entry(user, "newcomer.desktop", "Exec=newcomer\nIcon=app\n");
    EXPECT_EQ(finder.Find("/usr/bin/newcomer").file, icon) << "installed while the program ran";
}

// An entry larger than kMaxEntryBytes is skipped entirely, even though its Exec and Icon lines
// come before the padding.
TEST_F(AppIconFinderTest, AnOversizedEntryIsNotRead) {
    const std::string icon = Icon(system, "pixmaps/big.png");
    Entry(
        system, "big.desktop",
        "Exec=/usr/bin/big\nIcon=big\n# " + std::string(AppIconFinder::kMaxEntryBytes, 'x') + "\n");
    EXPECT_TRUE(Finder().Find("/usr/bin/big").IsNone());
}

// GetAppIcon searches the given dataFolders. An empty name and the all-programs name get no icon,
// and a program with a desktop entry gets that entry's icon file. A program without an entry gets
// the unknown-app icon, which is extracted into the icon folder.
TEST(AppConfigAppIconTest, AllProgramsHasNoneAndAProgramWithoutOneGetsTheUnknownIcon) {
    TempDir dir;
    Write(dir / "share/applications/krita.desktop", "[Desktop Entry]\nExec=krita\nIcon=krita\n");
    const std::string krita = dir / "share/pixmaps/krita.png";
    Write(krita, "icon");
    AppConfigSources sources;
    // This archive serves only UnkownApp.ico, and every other name fails.
    sources.cfgArchive = [](const std::string& name, std::vector<std::uint8_t>* bytes) {
        if (name != "UnkownApp.ico") return false;
        *bytes = {0, 0, 1, 0};
        return true;
    };
    sources.tempFolder = dir.Path();
    sources.dataFolders = {dir / "share"};
    AppConfig config(sources);
    EXPECT_TRUE(config.GetAppIcon("").IsNone());
    EXPECT_TRUE(config.GetAppIcon("所有程序").IsNone())
        << "the entry's name without a language table";
    EXPECT_EQ(config.GetAppIcon("/usr/bin/krita").file, krita);
    const AppIcon unknown = config.GetAppIcon("/usr/bin/no-entry");
    EXPECT_EQ(unknown.file, config.IconFolder() + "/UnkownApp.ico");
    EXPECT_TRUE(FileExists(unknown.file));
}

}  // namespace
