/*
 * Tests CLogFile: its time stamps, how a line is laid out, which writes are dropped, how old logs
 * are pruned, that links in the log's place are refused, that threads writing together give whole
 * lines, and that reopening appends. Most tests build the log with a clock lambda that returns a
 * fixed instant, so the stamps, and the file names made from them, can be compared exactly. Every
 * file lives in a TempDir of its own. Where a test checks a name or a line, the stamp in it is the
 * clock's UTC time with eight hours added to the hour.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/CLogFile.h"
#include "app/SysUtils.h"
#include "support/TempDir.h"

namespace {

using std::chrono::system_clock;

// 2026-03-04 05:06:07 UTC plus an offset in seconds.
system_clock::time_point At(int hour, int minute, int second) {
    // tm_mon counts from zero, so 2 is the third month; tm_year counts from 1900.
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 4;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // timegm reads the fields as UTC, so the instant, and every stamp made from it, is the same in
    // any host time zone.
    return system_clock::from_time_t(timegm(&t));
}

// A file that cannot be read fails the test through EXPECT_TRUE and gives whatever text was read.
std::string ReadText(const std::string& path) {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(path, &text));
    return text;
}

// The hour gets eight more and nothing carries over: 20:15:00 gives hour 28 and 23:30:59 gives 31,
// with the day's part of the stamp unchanged. The line stamp is the file stamp plus a colon.
TEST(CLogFileTest, StampsAddEightHoursWithoutCarryingIntoTheDay) {
    struct Case {
        int hour, minute, second;
        const char* file;
        const char* line;
    };
    const Case cases[] = {
        {5, 6, 7, "2026-03-04-13-06-07", "2026-03-04-13-06-07:"},
        {20, 15, 0, "2026-03-04-28-15-00", "2026-03-04-28-15-00:"},
        {23, 30, 59, "2026-03-04-31-30-59", "2026-03-04-31-30-59:"},
        {0, 0, 0, "2026-03-04-08-00-00", "2026-03-04-08-00-00:"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CLogFile::FileStamp(At(c.hour, c.minute, c.second)), c.file);
        EXPECT_EQ(CLogFile::LineStamp(At(c.hour, c.minute, c.second)), c.line);
    }
}

TEST(CLogFileTest, LinesCarryTheStampTheMessageAndCrLf) {
    TempDir dir;
    CLogFile log([] { return At(23, 30, 0); });
    const std::string path = log.NewLogPath(dir / "Data/Log");
    // The file's name is the FileStamp of the clock's instant plus ".txt", placed in the given
    // folder.
    EXPECT_EQ(path, dir / "Data/Log/2026-03-04-31-30-00.txt");
    log.Open(path);  // creates Data and Data/Log
    ASSERT_TRUE(log.IsOpen());
    // The first Write formats printf-style; the std::string overload writes '%' as it stands;
    // WriteBytes passes the 0x01 byte through unchanged. Each line gets the stamp before it and CR
    // LF after it.
    log.Write("Open TabletDriver fail:%d", 2);
    log.Write(std::string("plain % text"));
    log.WriteBytes("raw\x01");
    EXPECT_EQ(ReadText(path),
              "2026-03-04-31-30-00:Open TabletDriver fail:2\r\n"
              "2026-03-04-31-30-00:plain % text\r\n"
              "2026-03-04-31-30-00:raw\x01\r\n");
}

TEST(CLogFileTest, WritesBeforeOpenOrAfterAFailedOpenAreDropped) {
    TempDir dir;
    CLogFile log;
    log.Write("before %s", "open");
    log.WriteBytes("bytes");
    // A plain file where a folder must go makes creating the log's folders fail.
    WriteWholeFile(dir / "file", "not a folder");
    log.Open(dir / "file/Log/x.txt");  // the folder cannot be created
    EXPECT_FALSE(log.IsOpen());
    log.Write("after a failed open");
    // A later Open of a usable path works again; nothing written before it was kept to be written
    // later.
    log.Open(dir / "Log/ok.txt");
    log.Write("kept");
    EXPECT_EQ(ReadText(dir / "Log/ok.txt").find("before"), std::string::npos);
    EXPECT_NE(ReadText(dir / "Log/ok.txt").find("kept"), std::string::npos);
}

TEST(CLogFileTest, OpenPrunesToTwentyOldLogsBeforeTheNewOne) {
    TempDir dir;
    const std::string folder = dir / "Log";
    CreateFolders(folder);
    std::vector<std::string> names;
    for (int i = 0; i < 25; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "2026-01-%02d-10-00-00.txt", i + 1);
        names.push_back(name);
        WriteWholeFile(folder + "/" + name, "old");
    }
    // A name that is not a log's is not counted toward the twenty and is not removed.
    WriteWholeFile(folder + "/notes.md", "not a log");

    CLogFile log([] { return At(1, 0, 0); });
    log.Open(log.NewLogPath(folder));
    log.Write("new");

    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        left.push_back(e.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left.size(), 22u);  // 20 old logs, the new one, and the other file
    // The five oldest went.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(FileExists(folder + "/" + names[static_cast<std::size_t>(i)])) << names[i];
    }
    EXPECT_TRUE(FileExists(folder + "/notes.md"));
    // The clock's hour 1 gives hour 09 in the new log's name.
    EXPECT_TRUE(FileExists(folder + "/2026-03-04-09-00-00.txt"));
}

// Another process of the user may plant links where the log goes. None of them leads the log
// to write, or the prune to delete, anything outside the log folder.
TEST(CLogFileTest, LinksInTheLogsPlaceAreNeverFollowed) {
    TempDir dir;
    const std::string elsewhere = dir / "elsewhere";
    CreateFolders(elsewhere);
    std::vector<std::string> old;
    for (int i = 0; i < 25; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "2026-01-%02d-10-00-00.txt", i + 1);
        old.push_back(name);
        WriteWholeFile(elsewhere + "/" + name, "not the log's");
    }
    WriteWholeFile(elsewhere + "/target", "precious");
    CLogFile log([] { return At(1, 0, 0); });

    // The log folder is a link to another folder: no log, and nothing there is pruned.
    std::filesystem::create_directory_symlink(elsewhere, dir / "LinkedLog");
    // The log folder is a symlink: Open refuses it, and the prune deletes none of the 25 log-named
    // files it leads to.
    log.Open(log.NewLogPath(dir / "LinkedLog"));
    EXPECT_FALSE(log.IsOpen());
    for (const std::string& name : old) {
        EXPECT_TRUE(FileExists(elsewhere + "/" + name)) << name;
    }

    // The log file's name is a link (to a file, or to a FIFO no one reads).
    const std::string folder = dir / "Log";
    CreateFolders(folder);
    // The new log's own name is a symlink to a file: Open fails, and the Write after it leaves the
    // target as it was.
    std::filesystem::create_symlink(elsewhere + "/target", log.NewLogPath(folder));
    log.Open(log.NewLogPath(folder));
    EXPECT_FALSE(log.IsOpen());
    log.Write("secret");
    EXPECT_EQ(ReadText(elsewhere + "/target"), "precious");
    std::filesystem::remove(log.NewLogPath(folder));
    // Opening a FIFO for writing with no reader can wait forever; the test finishes only if Open
    // returns, and it must return not open.
    ASSERT_EQ(::mkfifo(log.NewLogPath(folder).c_str(), 0600), 0);
    log.Open(log.NewLogPath(folder));
    EXPECT_FALSE(log.IsOpen());
    std::filesystem::remove(log.NewLogPath(folder));

    // Old-log names that are links count for nothing and stay, as do the files they name.
    for (int i = 0; i < 25; ++i) {
        // With these 25 links and the new log there are 26 log names, above the twenty kept, yet
        // no link is removed and no file a link names is touched.
        std::filesystem::create_symlink(elsewhere + "/" + old[static_cast<std::size_t>(i)],
                                        folder + "/" + old[static_cast<std::size_t>(i)]);
    }
    log.Open(log.NewLogPath(folder));
    EXPECT_TRUE(log.IsOpen());
    for (const std::string& name : old) {
        EXPECT_TRUE(std::filesystem::is_symlink(folder + "/" + name)) << name;
        EXPECT_TRUE(FileExists(elsewhere + "/" + name)) << name;
    }
}

TEST(CLogFileTest, ThreadsWritingAtOnceProduceWholeLines) {
    TempDir dir;
    CLogFile log([] { return At(1, 2, 3); });
    // Open creates the missing Log folder, as it does in the CR LF test above.
    log.Open(dir / "Log/t.txt");
    const std::string a(500, 'a');
    const std::string b(500, 'b');
    // Two threads each write 300 lines of 500 characters; the one uses the format overload, the
    // other the string one.
    std::thread ta([&] {
        for (int i = 0; i < 300; ++i) log.Write("%s", a.c_str());
    });
    std::thread tb([&] {
        for (int i = 0; i < 300; ++i) log.Write(b);
    });
    ta.join();
    tb.join();
    std::istringstream lines(ReadText(dir / "Log/t.txt"));
    std::string line;
    int countA = 0;
    int countB = 0;
    while (std::getline(lines, line)) {
        // The stamp's length is cut from the front of each line; getline splits at LF only, so a
        // whole body ends in CR. Any line cut into by the other thread's write is reported as
        // broken.
        const std::string body = line.substr(std::string("2026-03-04-09-02-03:").size());
        if (body == a + "\r") {
            ++countA;
        } else if (body == b + "\r") {
            ++countB;
        } else {
            ADD_FAILURE() << "broken line: " << line.substr(0, 80);
        }
    }
    EXPECT_EQ(countA, 300);
    EXPECT_EQ(countB, 300);
}

TEST(CLogFileTest, ReopeningInTheSameSecondAppends) {
    TempDir dir;
    {
        CLogFile first([] { return At(1, 2, 3); });
        first.Open(dir / "Log/same.txt");
        first.Write("one");
    }
    CLogFile second([] { return At(1, 2, 3); });
    second.Open(dir / "Log/same.txt");
    second.Write("two");
    // The second Open in the same second appends rather than truncating, so both lines remain.
    EXPECT_EQ(ReadText(dir / "Log/same.txt"),
              "2026-03-04-09-02-03:one\r\n2026-03-04-09-02-03:two\r\n");
}

}  // namespace
