// The rules of the system settings page: what the hot key field accepts and shows, the
// backup file's name, the firmware text, the hidden words and the texts handed to other
// programs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "app/SysUtils.h"
#include "support/TempDir.h"
#include "system/HiddenWords.h"
#include "system/HotKeyCapture.h"
#include "system/SysSettingRules.h"
#include "update/ProgramVersion.h"

namespace {

using syspage::HotKey;
using syspage::HotKeyCapture;

// Key events for the capture and hidden-word tests. Down presses a virtual key and Up releases it;
// the third field stays 0.
platform::InputEvent Down(std::uint32_t vk) {
    return {true, vk, 0};
}
platform::InputEvent Up(std::uint32_t vk) {
    return {false, vk, 0};
}

// Names codes 0x70 to 0x7B as F1 to F12 and any other code by its character. For example, 0x74 -
// 0x6F is 5, so 0x74 reads as F5, and 'Q' reads as Q.
std::string PlainName(std::uint32_t vk) {
    if (vk >= 0x70 && vk <= 0x7B) {
        return "F" + NumberToText(vk - 0x6F);
    }
    return std::string(1, static_cast<char>(vk));
}

TEST(HotKeyRulesTest, MainKeysAndModifiers) {
    struct Case {
        std::uint32_t vk;
        bool main;
        bool modifier;
    };
    // Each range is probed at its edges, with its first and last codes beside the neighbour just
    // outside, as with 0x28 accepted and 0x29 not. No code here is both a main key and a modifier.
    const Case cases[] = {
        {'0', true, false},  {'9', true, false},   {'A', true, false},   {'Z', true, false},
        {0x60, true, false}, {0x69, true, false},  {0x6A, true, false},  {0x6F, true, false},
        {0x70, true, false}, {0x7B, true, false},  {0x7C, false, false},  // F13 is not offered
        {0x21, true, false}, {0x28, true, false},  {0x29, false, false}, {0x2C, true, false},
        {0x2E, true, false}, {0x2F, false, false}, {0x20, true, false},  {0x0D, true, false},
        {0x1B, true, false}, {0x08, true, false},  {0x09, true, false},  {0xBA, true, false},
        {0xE2, true, false}, {0xE3, false, false}, {0x10, false, true},  {0x11, false, true},
        {0x12, false, true}, {0xA0, false, true},  {0xA5, false, true},  {0x5B, false, true},
        {0x5C, false, true}, {0x5D, false, false}, {0x14, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(syspage::IsHotKeyMainKey(c.vk), c.main) << std::hex << c.vk;
        EXPECT_EQ(syspage::IsModifierKey(c.vk), c.modifier) << std::hex << c.vk;
    }
}

TEST(HotKeyRulesTest, TextOrderIsShiftCtrlAltWin) {
    // The four flags add up to 1 + 2 + 4 + 8 = 15.
    HotKey all{true, true, true, true, 0x74};
    EXPECT_EQ(syspage::HotKeyText(all, PlainName), "Shift + Ctrl + Alt + Win + F5");
    // The default key is Ctrl+Alt+H, and its text follows the same fixed order.
    EXPECT_EQ(syspage::HotKeyText(syspage::DefaultHotKey(), PlainName), "Ctrl + Alt + H");
    EXPECT_EQ(syspage::DefaultHotKey().Modifiers(), syspage::kModControl | syspage::kModAlt);
    EXPECT_EQ(all.Modifiers(), 15u);
}

TEST(HotKeyCaptureTest, NeedsAModifierAndAMainKey) {
    HotKeyCapture capture;
    // Modifiers alone change nothing, nor does a letter with none held.
    EXPECT_FALSE(capture.OnKey(Down(0xA2)));
    EXPECT_FALSE(capture.OnKey(Up(0xA2)));
    // With the modifier released, a plain letter yields none either.
    EXPECT_FALSE(capture.OnKey(Down('K')));
    EXPECT_FALSE(capture.OnKey(Up('K')));

    // Ctrl+Shift+F5, pressed Ctrl first: the combination has both, in the text's order.
    EXPECT_FALSE(capture.OnKey(Down(0xA3)));
    EXPECT_FALSE(capture.OnKey(Down(0xA0)));
    const auto combo = capture.OnKey(Down(0x74));
    ASSERT_TRUE(combo);
    EXPECT_EQ(*combo, (HotKey{true, true, false, false, 0x74}));
    EXPECT_EQ(syspage::HotKeyText(*combo, PlainName), "Shift + Ctrl + F5");

    // Releasing Shift leaves Ctrl; a key outside the accepted set changes nothing.
    capture.OnKey(Up(0xA0));
    // Caps Lock is neither a main key nor a modifier, so it yields nothing and leaves Ctrl held.
    EXPECT_FALSE(capture.OnKey(Down(0x14)));  // Caps Lock
    const auto ctrlOnly = capture.OnKey(Down('Q'));
    ASSERT_TRUE(ctrlOnly);
    EXPECT_EQ(*ctrlOnly, (HotKey{false, true, false, false, 'Q'}));

    // A key up never makes a combination; a reset forgets the held modifiers.
    EXPECT_FALSE(capture.OnKey(Up('Q')));
    // After a reset Ctrl counts as released, so Q alone yields nothing.
    capture.Reset();
    EXPECT_FALSE(capture.OnKey(Down('Q')));
}

TEST(HotKeyCaptureTest, WinAndAltFlags) {
    HotKeyCapture capture;
    capture.OnKey(Down(0x5C));
    capture.OnKey(Down(0x12));
    // 0x25 lies in the table's accepted 0x21 to 0x28 range, and both held modifiers show as flags.
    const auto combo = capture.OnKey(Down(0x25));
    ASSERT_TRUE(combo);
    EXPECT_EQ(*combo, (HotKey{false, false, true, true, 0x25}));
}

TEST(BackupFileTest, ExtensionRules) {
    // Only the extension of the last path part is replaced, so only .json goes from
    // my.settings.json. A dot in a folder name or a leading dot is no extension, and .ek is kept
    // in either case.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/backup", "/home/u/backup.ek"},
        {"/home/u/backup.txt", "/home/u/backup.ek"},
        {"/home/u/backup.ek", "/home/u/backup.ek"},
        {"/home/u/backup.EK", "/home/u/backup.EK"},
        {"/home/u/my.settings.json", "/home/u/my.settings.ek"},
        {"/home/u.d/backup", "/home/u.d/backup.ek"},  // a dot in a folder is no extension
        {"/home/u/.hidden", "/home/u/.hidden.ek"},
        {"/home/u/backup.", "/home/u/backup.ek"},
    };
    for (const auto& [chosen, expected] : cases) {
        EXPECT_EQ(syspage::BackupFilePath(chosen), expected) << chosen;
    }
}

TEST(FirmwareTextTest, TheTextAfterTheFirstUnderscore) {
    // A device name without an underscore gives the version alone. Otherwise the text after the
    // first underscore is joined to the version with one, so A_B_C and 3 give B_C_3.
    EXPECT_EQ(syspage::FirmwareText("TABLET", "V1.02"), "V1.02");
    EXPECT_EQ(syspage::FirmwareText("ORVEX_K20", "V1.02"), "K20_V1.02");
    EXPECT_EQ(syspage::FirmwareText("A_B_C", "3"), "B_C_3");
    EXPECT_EQ(syspage::FirmwareText("", ""), "");
}

TEST(HiddenWordsTest, BufferNeverPassesThirteen) {
    syspage::HiddenWords words;
    for (int i = 0; i < 40; ++i) {
        // Forty letters run from A to Z and round again. Once thirteen are held, later letters are
        // dropped rather than shifting the buffer along.
        words.OnKeyDown('A' + static_cast<std::uint32_t>(i % 26));
        EXPECT_LE(words.Buffer().size(), syspage::HiddenWords::kMaxLength);
    }
    EXPECT_EQ(words.Buffer(), "ABCDEFGHIJKLM");
    // Ctrl starts it again, by its generic, left or right code.
    for (std::uint32_t ctrl : {0x11u, 0xA2u, 0xA3u}) {
        words.OnKeyDown('A');
        words.OnKeyDown(ctrl);
        EXPECT_EQ(words.Buffer(), "CONTROL");
    }
    // The other modifiers add their generic codes.
    words.OnKeyDown(0xA1);
    words.OnKeyDown(0xA4);
    EXPECT_EQ(words.Buffer(), "CONTROL\x10\x12");
}

TEST(HiddenWordsTest, TheTwoWords) {
    // Types the text key by key and keeps only the last key's result.
    const auto type = [](syspage::HiddenWords& words, const std::string& text) {
        syspage::HiddenWords::Word last = syspage::HiddenWords::Word::None;
        for (char c : text) {
            last = words.OnKeyDown(static_cast<std::uint8_t>(c));
        }
        return last;
    };
    syspage::HiddenWords words;
    // A thirteen-letter word fills the buffer and is reported on its last key.
    EXPECT_EQ(type(words, "ZFBADGFNEADTG"), syspage::HiddenWords::Word::ShowBuild);
    // The full buffer takes nothing more until Ctrl empties it.
    EXPECT_EQ(type(words, "X"), syspage::HiddenWords::Word::ShowBuild);
    words.OnKeyDown(0x11);
    EXPECT_EQ(type(words, "XEJJJCTJRHP"), syspage::HiddenWords::Word::None);  // "CONTROL" first

    syspage::HiddenWords fresh;
    // A fresh buffer starts empty, so the same letters now form the second word.
    EXPECT_EQ(type(fresh, "XEJJJCTJRHP"), syspage::HiddenWords::Word::StartDiagnose);

    const std::string build = syspage::BuildIdentification();
    // rfind at position 0 checks a prefix: the version, then a space and an opening parenthesis.
    EXPECT_EQ(build.rfind(std::string(update::kProgramVersion) + " (", 0), 0u) << build;
    EXPECT_EQ(build.back(), ')');
}

TEST(SysPageTextsTest, DisplayToolArgumentAndFeedbackAddress) {
    // Quotes are written as \@ inside a Json= ... JsonEnd wrapper.
    EXPECT_EQ(syspage::DisplayToolArgument("VELTRA", "English"),
              "Json={\\@BrandName\\@:\\@VELTRA\\@,\\@LangName\\@:\\@English\\@}JsonEnd");
    // CN and TCN both give zh-CN, and any other language name gives en.
    EXPECT_EQ(syspage::FeedbackUrl("https://x/fb", "CN"), "https://x/fb?lang=zh-CN");
    EXPECT_EQ(syspage::FeedbackUrl("https://x/fb", "TCN"), "https://x/fb?lang=zh-CN");
    EXPECT_EQ(syspage::FeedbackUrl("https://x/fb", "French"), "https://x/fb?lang=en");
}

TEST(FileFailureReasonTest, SaysWhatTheSystemSays) {
    TempDir dir;
    // Each reason is the system's own text for the error the path meets.
    EXPECT_EQ(syspage::WriteFailureReason(dir / "missing/x.ek"), std::strerror(ENOENT));
    ASSERT_TRUE(CreateFolders(dir / "folder.ek"));
    EXPECT_EQ(syspage::WriteFailureReason(dir / "folder.ek"), std::strerror(EISDIR));
    EXPECT_EQ(syspage::ReadFailureReason(dir / "folder.ek"), std::strerror(EISDIR));
    EXPECT_EQ(syspage::ReadFailureReason(dir / "none.ek"), std::strerror(ENOENT));
    ASSERT_TRUE(WriteWholeFile(dir / "ok.ek", "not json"));
    EXPECT_EQ(syspage::ReadFailureReason(dir / "ok.ek"), "");  // readable: the content failed
    // Root ignores permission bits, so the locked-folder case runs only for other users.
    if (::geteuid() != 0) {
        ASSERT_TRUE(CreateFolders(dir / "locked"));
        ::chmod((dir / "locked").c_str(), 0500);
        EXPECT_EQ(syspage::WriteFailureReason(dir / "locked/x.ek"), std::strerror(EACCES));
        ::chmod((dir / "locked").c_str(), 0700);
    }
}

}  // namespace
