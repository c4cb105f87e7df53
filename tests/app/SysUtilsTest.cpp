/*
 * Checks the program's small system helpers, one behavior per test: trimming, startup-argument
 * wrapping, UTF-8 and UTF-16 conversion, whole-file reading and writing, number text, autostart
 * entries and process helpers. File tests work in a TempDir, and autostart tests point
 * XDG_CONFIG_HOME at one. Process helpers run against FakeProcesses, which records termination and
 * shell requests instead of carrying them out.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/SysUtils.h"
#include "platform/DesktopIdentity.h"
#include "platform/IAutostart.h"
#include "platform/IProcesses.h"
#include "platform/posix/PosixAutostart.h"
#include "support/TempDir.h"

namespace {

// The keys of a desktop entry's [Desktop Entry] group.
std::map<std::string, std::string> DesktopEntryKeys(const std::string& path) {
    // Splits the text on '\n', where the last line may lack one. A line starting with '[' opens a
    // group, and only key=value lines inside [Desktop Entry] are kept. For the lines [Desktop
    // Entry], Name=A, [Other], Name=B the map holds Name=A, and an unreadable file gives an empty
    // map after the failed expectation.
    std::string text;
    EXPECT_TRUE(ReadWholeFile(path, &text)) << path;
    std::map<std::string, std::string> keys;
    bool inEntry = false;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        end = end == std::string::npos ? text.size() : end;
        const std::string line = text.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line.front() == '[') {
            inEntry = line == "[Desktop Entry]";
        } else if (const std::size_t eq = line.find('='); inEntry && eq != std::string::npos) {
            keys[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return keys;
}

TEST(SysUtilsTest, TrimRemovesSurroundingWhiteSpaceOnly) {
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(""), "");
    EXPECT_EQ(Trim("x"), "x");
}

TEST(SysUtilsTest, WrappedArgumentHoldsNoDoubleQuoteAndUnwrapsBack) {
    const std::string wrapped = WrapStartupArgument(R"({"a":"b"})");
    // Each double quote becomes \@ and the JSON is framed by Json= and JsonEnd; unwrapping fails
    // when either frame is missing.
    EXPECT_EQ(wrapped, R"(Json={\@a\@:\@b\@}JsonEnd)");
    EXPECT_EQ(wrapped.find('"'), std::string::npos);
    std::string json;
    ASSERT_TRUE(UnwrapStartupArgument(wrapped, &json));
    EXPECT_EQ(json, R"({"a":"b"})");
    EXPECT_FALSE(UnwrapStartupArgument("Json={}", &json));
    EXPECT_FALSE(UnwrapStartupArgument("{}JsonEnd", &json));
}

TEST(SysUtilsTest, Utf8AndUtf16RoundTripAndBadBytesBecomeReplacement) {
    const std::string text = "Stift \xE7\xAC\x94 \xF0\x9F\x96\x8A";  // CJK and a pen emoji
    // Counting code points: six in "Stift ", the CJK character, a space and the emoji make 9. In
    // UTF-16 the emoji takes two units, so the wide string has 10.
    const std::u16string wide = Utf8ToUtf16(text);
    EXPECT_EQ(wide.size(), 10u);  // the emoji takes a surrogate pair
    EXPECT_EQ(Utf16ToUtf8(wide), text);
    EXPECT_EQ(Utf8Length(text), 9u);
    // Bad input is not rejected. A cut-off sequence gives one U+FFFD, an overlong form gives one
    // per byte, and a lone surrogate becomes U+FFFD in UTF-8.
    EXPECT_EQ(Utf8ToUtf16("a\xC3"), u"a\uFFFD");       // cut short
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

TEST(SysUtilsTest, WholeFileWritesAndReadsAndAtomicWriteReplaces) {
    TempDir dir;
    std::string bytes;
    EXPECT_FALSE(ReadWholeFile(dir / "missing", &bytes));
    // An embedded NUL byte must survive, so the length-3 string constructor is used.
    ASSERT_TRUE(WriteWholeFile(dir / "f", std::string("a\0b", 3)));
    ASSERT_TRUE(ReadWholeFile(dir / "f", &bytes));
    EXPECT_EQ(bytes, std::string("a\0b", 3));
    ASSERT_TRUE(WriteFileAtomic(dir / "f", "new"));
    ASSERT_TRUE(ReadWholeFile(dir / "f", &bytes));
    EXPECT_EQ(bytes, "new");
    EXPECT_FALSE(WriteFileAtomic(dir / "no/such/folder/f", "x"));
    EXPECT_FALSE(ReadWholeFile(dir.Path(), &bytes)) << "a folder is not a file";
}

TEST(SysUtilsTest, NumberToTextIsDecimal) {
    EXPECT_EQ(NumberToText(0), "0");
    EXPECT_EQ(NumberToText(-1223), "-1223");
    // The largest 64-bit signed value, printed in full.
    EXPECT_EQ(NumberToText(9223372036854775807LL), "9223372036854775807");
}

TEST(SysUtilsTest, AutostartValueNameDropsFolderAndEveryExe) {
    // Folders go with either separator and every trailing .exe is removed; the match is
    // case-sensitive, so .EXE stays.
    EXPECT_EQ(AutostartValueName("/opt/a/Tool.exe"), "Tool");
    EXPECT_EQ(AutostartValueName("C:\\Program Files\\Tool.exe"), "Tool");
    EXPECT_EQ(AutostartValueName("/opt/a.exe.dir/My.exe.exe"), "My");
    EXPECT_EQ(AutostartValueName("/opt/TOOL.EXE"), "TOOL.EXE");  // case-sensitive
    EXPECT_EQ(AutostartValueName("/usr/bin/TabletSettings"), "TabletSettings");
}

TEST(SysUtilsTest, AutostartAgainstATemporaryConfigFolder) {
    TempDir dir;
    // Autostart entries go under this temporary folder, as dir/autostart, instead of the user's
    // own config.
    ScopedEnv config("XDG_CONFIG_HOME", dir.Path());
    platform::posix::PosixAutostart autostart;
    // A path with a space, so the Exec line needs quoting.
    const std::string exe = "/opt/Veltra Tablet/TabletSettings";

    EXPECT_FALSE(IsAutostart(autostart, exe));
    ASSERT_TRUE(SetAutostart(autostart, true, exe));
    EXPECT_TRUE(FileExists(dir / "autostart/TabletSettings.desktop"));
    EXPECT_TRUE(IsAutostart(autostart, exe));
    EXPECT_FALSE(IsAutostart(autostart, "/opt/veltra tablet/TabletSettings"))
        << "a path in other letter case does not count";
    EXPECT_FALSE(IsAutostart(autostart, "/elsewhere/TabletSettings"));

    // The session's start-up list shows it as the menu shows it: same name, icon and comment.
    const std::string menuEntry = std::string(TABLET_SOURCE_DIR) + "/data/install/" +
                                  platform::kDesktopEntryName + ".desktop";
    std::map<std::string, std::string> menu = DesktopEntryKeys(menuEntry);
    std::map<std::string, std::string> started =
        DesktopEntryKeys(dir / "autostart/TabletSettings.desktop");
    for (const char* key : {"Name", "Icon", "Comment"}) {
        EXPECT_FALSE(menu[key].empty()) << key << " of " << menuEntry;
        EXPECT_EQ(started[key], menu[key]) << key;
    }
    EXPECT_EQ(started["Type"], "Application");
    EXPECT_EQ(menu["StartupWMClass"], platform::kDesktopEntryName)
        << "the menu entry names the window class the program sets";

    ASSERT_TRUE(SetAutostart(autostart, false, exe));
    EXPECT_FALSE(IsAutostart(autostart, exe));
    EXPECT_FALSE(FileExists(dir / "autostart/TabletSettings.desktop"));
}

TEST(SysUtilsTest, AutostartExecQuotingRoundTrips) {
    // Each path holds a character that Exec quoting has to escape: space, double quote, backslash,
    // dollar, backtick or percent.
    for (const std::string path : {"/a/b", "/a b/c", "/a\"q\"/b", "/a\\b/$x`y`", "/100%/p"}) {
        EXPECT_EQ(platform::posix::PosixAutostart::UnquoteExec(
                      platform::posix::PosixAutostart::QuoteExec(path)),
                  path);
    }
}

// Records calls instead of acting. CurrentPid is fixed at 10 so a test can place the caller's own
// pid in the process list.
struct FakeProcesses : platform::IProcesses {
    std::vector<platform::ProcessEntry> running;
    std::vector<std::int64_t> terminated;
    platform::ShellResult shellResult = platform::ShellResult::Started;
    std::vector<platform::ProcessEntry> List() const override { return running; }
    std::string ImagePath(std::int64_t) const override { return {}; }
    bool Terminate(std::int64_t pid) override {
        terminated.push_back(pid);
        return true;
    }
    std::int64_t CurrentPid() const override { return 10; }
    bool Start(const std::string&, const std::vector<std::string>&, int*) override { return true; }
    platform::ShellResult ShellStart(const platform::ShellRequest& request) override {
        shellRequests.push_back(request);
        return shellResult;
    }
    std::vector<platform::ShellRequest> shellRequests;
    bool IsAdministrator() const override { return false; }
    bool Is64BitOs() const override { return true; }
};

TEST(SysUtilsTest, TerminateByNameIgnoresCaseAndNeverEndsItself) {
    FakeProcesses processes;
    processes.running = {{10, "TabletSettings"}, {11, "tabletsettings"}, {12, "TabletServer"},
                         {13, "TABLETSETTINGS"}};
    // The name is trimmed and matched without regard to case, so 11 and 13 end. Pid 10, the
    // caller's own, and TabletServer do not, and a blank name matches nothing.
    TerminateByName(processes, "  TabletSettings ");
    EXPECT_EQ(processes.terminated, (std::vector<std::int64_t>{11, 13}));
    processes.terminated.clear();
    TerminateByName(processes, "   ");
    EXPECT_TRUE(processes.terminated.empty());
}

TEST(SysUtilsTest, ShellStartFailsOnlyWhenDeclinedOrNotFound) {
    // Only Declined and NotFound count as failure; Failed still returns true.
    const std::map<platform::ShellResult, bool> expected = {
        {platform::ShellResult::Started, true},
        {platform::ShellResult::Failed, true},
        {platform::ShellResult::Declined, false},
        {platform::ShellResult::NotFound, false},
    };
    for (const auto& [result, ok] : expected) {
        FakeProcesses processes;
        processes.shellResult = result;
        EXPECT_EQ(ShellStart(processes, platform::ShellRequest{}), ok);
    }
}

// A link from outside is opened as a web address or not at all: never as a file, a program,
// an option of the opener, or elevated.
TEST(SysUtilsTest, OnlyWebAddressesAreOpened) {
    // Opened only: an http or https address with a host and no space or line break. Anything with
    // a leading dash, another scheme or no host is refused.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com/run", true},
        {"HTTP://shop.example/a?b=c#d", true},
        {"http://", false},
        {"https:///local/file", false},
        {"file:///usr/bin/xterm", false},
        {"/usr/bin/xterm", false},
        {"run", false},
        {"https:/example.com/run", false},
        {"--help https://example.com", false},
        {"-https://example.com", false},
        {"javascript://alert(1)", false},
        {"https://host/a b", false},
        {"https://host/\n--x", false},
        {"", false},
    };
    for (const auto& [address, opened] : cases) {
        FakeProcesses processes;
        EXPECT_EQ(OpenWebAddress(processes, address), opened) << address;
        // An opened address goes to the shell as the file itself, with no parameters and no
        // elevation; a refused one makes no request at all.
        ASSERT_EQ(processes.shellRequests.size(), opened ? 1u : 0u) << address;
        if (opened) {
            EXPECT_EQ(processes.shellRequests[0].file, address);
            EXPECT_TRUE(processes.shellRequests[0].parameters.empty());
            EXPECT_FALSE(processes.shellRequests[0].elevate);
        }
    }
    FakeProcesses refusing;
    refusing.shellResult = platform::ShellResult::NotFound;
    // Even an acceptable address returns false when the shell reports NotFound.
    EXPECT_FALSE(OpenWebAddress(refusing, "https://example.com/"));
}

}  // namespace
