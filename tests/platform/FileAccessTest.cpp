/*
 * Tests the file helpers against what another process could leave under a name: links, a FIFO, a
 * device, a folder, an oversized file and a missing name. Reads go through ReadRegularFile or a
 * RegularFile held open for offset reads, and both must give the same ReadOutcome for the same
 * name and options. Creation through CreateFileNoFollow, OpenAppendNoFollow and the SysUtils
 * writers must never write through a link or into a FIFO. Listing and removal must touch only
 * regular files seen directly in a real folder. Each test builds its own tree in a TempDir, so no
 * state is shared between tests.
 */
#include "platform/FileAccess.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/SysUtils.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::ReadOutcome;

// The kinds of thing another process can leave under a name: each is read, refused or
// reported without waiting and without reading past the limit.
TEST(FileAccessTest, OnlyRegularFilesWithinTheLimitAreRead) {
    TempDir dir;
    ASSERT_TRUE(WriteWholeFile(dir / "plain", "{\"a\":1}"));
    // 5000 bytes is above the 4096-byte limit every case passes, so this name must come back
    // TooLarge and never be read in part.
    ASSERT_TRUE(WriteWholeFile(dir / "big", std::string(5000, 'x')));
    fs::create_symlink(dir / "plain", dir / "link");
    // /dev/zero never ends; reached through this link it must be refused as NotRegular rather than
    // read up to the limit.
    fs::create_symlink("/dev/zero", dir / "zero");
    // A FIFO with no writer would block an ordinary open, so each case that names it also checks
    // that the call returns at all.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directories(dir / "folder");

    struct Case {
        const char* name;
        bool followLinks;
        ReadOutcome expected;
    };
    // Without followLinks any link is reported as Link whatever it points at, which is why zero
    // gives Link unfollowed and NotRegular followed.
    const Case cases[] = {
        {"plain", false, ReadOutcome::Read},
        {"link", true, ReadOutcome::Read},
        {"link", false, ReadOutcome::Link},
        {"zero", true, ReadOutcome::NotRegular},
        {"zero", false, ReadOutcome::Link},
        {"fifo", true, ReadOutcome::NotRegular},
        {"folder", true, ReadOutcome::NotRegular},
        {"big", true, ReadOutcome::TooLarge},
        {"missing", true, ReadOutcome::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.followLinks ? " following links" : ""));
        // Pre-filled so the check below proves that every outcome but Read leaves the output empty
        // instead of keeping old text.
        std::string bytes = "left over";
        // The options are the byte limit, 4096, and whether links are followed.
        EXPECT_EQ(platform::ReadRegularFile(dir / c.name, &bytes, {4096, c.followLinks}),
                  c.expected);
        EXPECT_EQ(bytes, c.expected == ReadOutcome::Read ? "{\"a\":1}" : "");
        // Held open for reads at an offset (an archive), it is opened the same way.
        platform::RegularFile file;
        EXPECT_EQ(file.Open(dir / c.name, {4096, c.followLinks}), c.expected);
        char middle[3] = {};
        // ReadAt must report false for every outcome but Read. On a file that was read, offset 2
        // of {"a":1} skips the brace and the first quote, so the three bytes are a":.
        EXPECT_EQ(file.ReadAt(2, middle, 3), c.expected == ReadOutcome::Read);
        if (c.expected == ReadOutcome::Read) {
            EXPECT_EQ(std::string(middle, 3), "a\":");
            EXPECT_EQ(file.Size(), 7u);
            // Offset 5 plus 3 bytes reaches byte 8 of a 7-byte file, so the whole read is refused
            // rather than shortened.
            EXPECT_FALSE(file.ReadAt(5, middle, 3)) << "past the end";
        }
    }
    // The general reader waits on nothing either.
    std::string bytes;
    // ReadWholeFile must return false, and return promptly, for the FIFO and for the link to
    // /dev/zero.
    EXPECT_FALSE(ReadWholeFile(dir / "fifo", &bytes));
    EXPECT_FALSE(ReadWholeFile(dir / "zero", &bytes));
}

TEST(FileAccessTest, CreatingAFileNeverWritesThroughALinkOrIntoAFifo) {
    TempDir dir;
    ASSERT_TRUE(WriteWholeFile(dir / "precious", "keep me"));
    fs::create_symlink(dir / "precious", dir / "link");
    // A dangling link: creating through it would make the file nowhere, which the final check
    // proves never happened.
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);

    for (const char* name : {"link", "dangling", "fifo"}) {
        SCOPED_TRACE(name);
        // Both the truncating and the exclusive form of CreateFileNoFollow must refuse each of
        // these names.
        for (const bool exclusive : {false, true}) {
            const int fd = platform::CreateFileNoFollow(dir / name, exclusive);
            EXPECT_LT(fd, 0);
            // Closed only when the expectation already failed, so a wrong result does not leak a
            // descriptor into later names.
            if (fd >= 0) {
                ::close(fd);
            }
        }
        EXPECT_FALSE(WriteWholeFile(dir / name, "overwritten"));
        std::FILE* log = platform::OpenAppendNoFollow(dir / name);
        EXPECT_EQ(log, nullptr);
        if (log != nullptr) {
            std::fclose(log);
        }
    }
    std::string text;
    ASSERT_TRUE(ReadWholeFile(dir / "precious", &text));
    EXPECT_EQ(text, "keep me");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));

    // A plain name is created, truncated when it exists, and refused only when exclusive.
    EXPECT_TRUE(WriteWholeFile(dir / "precious", "new"));
    ASSERT_TRUE(ReadWholeFile(dir / "precious", &text));
    EXPECT_EQ(text, "new");
    // Exclusive creation fails on an existing regular name, while the plain write just above
    // truncated it.
    EXPECT_LT(platform::CreateFileNoFollow(dir / "precious", true), 0);
    // An atomic write replaces a link with the file instead of writing where it points.
    ASSERT_TRUE(WriteWholeFile(dir / "other", "other's"));
    fs::create_symlink(dir / "other", dir / "atomic");
    // The link entry itself is replaced, so the file it pointed to keeps its old contents.
    ASSERT_TRUE(WriteFileAtomic(dir / "atomic", "mine", false));
    EXPECT_FALSE(fs::is_symlink(dir / "atomic"));
    ASSERT_TRUE(ReadWholeFile(dir / "other", &text));
    EXPECT_EQ(text, "other's");
}

TEST(FileAccessTest, OnlyRegularFilesSeenDirectlyAreListedOrRemoved) {
    TempDir dir;
    fs::create_directories(dir / "logs");
    fs::create_directories(dir / "elsewhere");
    ASSERT_TRUE(WriteWholeFile(dir / "logs/a.txt", "a"));
    ASSERT_TRUE(WriteWholeFile(dir / "elsewhere/b.txt", "b"));
    // link.txt sits in logs but points at a file outside it; it must be neither listed nor
    // removed.
    fs::create_symlink(dir / "elsewhere/b.txt", dir / "logs/link.txt");
    // A folder named like a file must also be skipped by listing and removal.
    fs::create_directories(dir / "logs/sub.txt");
    fs::create_directory_symlink(dir / "elsewhere", dir / "linked-logs");

    // Only a.txt qualifies; the link and the sub.txt folder are left out.
    EXPECT_EQ(platform::RegularFilesIn(dir / "logs"), std::vector<std::string>{"a.txt"});
    // A link to a folder is not listed through, even though its target holds a regular file.
    EXPECT_TRUE(platform::RegularFilesIn(dir / "linked-logs").empty());
    EXPECT_FALSE(platform::RemoveRegularFile(dir / "logs", "link.txt"));
    EXPECT_FALSE(platform::RemoveRegularFile(dir / "logs", "sub.txt"));
    EXPECT_FALSE(platform::RemoveRegularFile(dir / "linked-logs", "b.txt"));
    // A name that climbs out with .. is refused, so the file outside logs survives.
    EXPECT_FALSE(platform::RemoveRegularFile(dir / "logs", "../elsewhere/b.txt"));
    EXPECT_TRUE(fs::exists(dir / "elsewhere/b.txt"));
    EXPECT_TRUE(fs::is_symlink(dir / "logs/link.txt"));
    EXPECT_TRUE(platform::RemoveRegularFile(dir / "logs", "a.txt"));
    EXPECT_FALSE(fs::exists(dir / "logs/a.txt"));

    EXPECT_TRUE(platform::IsRealFolder(dir / "logs"));
    // A link to a folder is not a real folder.
    EXPECT_FALSE(platform::IsRealFolder(dir / "linked-logs"));
}

}  // namespace
