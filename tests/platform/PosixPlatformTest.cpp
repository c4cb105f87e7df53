#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/SysUtils.h"
#include "platform/CodeSet.h"
#include "platform/posix/IpcFolder.h"
#include "platform/posix/PosixKnownFolders.h"
#include "platform/posix/PosixNamedMutexes.h"
#include "platform/posix/PosixProcesses.h"
#include "support/TempDir.h"

namespace {

class PosixPlatformTest : public ::testing::Test {
protected:
    TempDir dir;
    ScopedEnv ipc{"TABLET_IPC_DIR", dir / "ipc"};
};

TEST_F(PosixPlatformTest, IpcFolderIsPrivateAndAnOpenOneIsRefused) {
    const auto folder = platform::posix::PrepareIpcFolder();
    ASSERT_EQ(folder.path, dir / "ipc");
    struct stat info {};
    ASSERT_EQ(::stat(folder.path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    ::chmod(folder.path.c_str(), 0755);
    const auto refused = platform::posix::PrepareIpcFolder();
    EXPECT_TRUE(refused.path.empty());
    EXPECT_FALSE(refused.error.empty());
}

TEST_F(PosixPlatformTest, NamedLockIsExclusiveAndFreedWhenReleased) {
    platform::posix::PosixNamedMutexes mutexes;
    EXPECT_FALSE(MutexExists(mutexes, "VeltraServer"));
    {
        auto held = mutexes.TryTake("VeltraServer");
        ASSERT_NE(held, nullptr);
        EXPECT_TRUE(MutexExists(mutexes, "VeltraServer"));
        EXPECT_EQ(mutexes.TryTake("VeltraServer"), nullptr);
        EXPECT_FALSE(MutexExists(mutexes, "Other"));
    }
    EXPECT_FALSE(MutexExists(mutexes, "VeltraServer"));
    EXPECT_NE(mutexes.TryTake("../escape/name"), nullptr);
    EXPECT_FALSE(FileExists(dir / "escape/name.lock"));
}

TEST_F(PosixPlatformTest, LockOfAProcessThatDiedIsFree) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::posix::PosixNamedMutexes childMutexes;
        auto held = childMutexes.TryTake("Abandoned");
        const char byte = held ? 1 : 0;
        (void)!::write(ready[1], &byte, 1);
        ::pause();  // killed while holding the lock
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);
    platform::posix::PosixNamedMutexes mutexes;
    EXPECT_TRUE(mutexes.Exists("Abandoned"));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(mutexes.Exists("Abandoned"));
    EXPECT_NE(mutexes.TryTake("Abandoned"), nullptr);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(PosixPlatformTest, StartedProcessIsListedWithItsImageAndCanBeEnded) {
    platform::posix::PosixProcesses processes;
    // A copy of sleep under a name of our own, so that nothing else matches it.
    const std::string exe = dir / "TabletSimSleeper";
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile("/bin/sleep", &bytes));
    ASSERT_TRUE(WriteWholeFile(exe, bytes));
    ::chmod(exe.c_str(), 0755);

    int error = 0;
    ASSERT_TRUE(processes.Start(exe, {"30"}, &error)) << error;
    std::int64_t pid = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pid == 0 && std::chrono::steady_clock::now() < deadline) {
        for (const auto& p : processes.List()) {
            if (p.name == "TabletSimSleeper") pid = p.pid;
        }
        if (pid == 0) std::this_thread::yield();
    }
    ASSERT_NE(pid, 0);
    EXPECT_EQ(processes.ImagePath(pid), exe);
    TerminateByName(processes, "tabletsimsleeper");
    bool gone = false;
    while (!gone && std::chrono::steady_clock::now() < deadline) {
        gone = true;
        for (const auto& p : processes.List()) {
            if (p.pid == pid) gone = false;
        }
        if (!gone) std::this_thread::yield();
    }
    EXPECT_TRUE(gone);
    EXPECT_FALSE(processes.Start(dir / "missing", {}, &error));
    EXPECT_NE(error, 0);
}

TEST_F(PosixPlatformTest, KnownFoldersFollowTheEnvironment) {
    ScopedEnv config("XDG_CONFIG_HOME", dir / "cfg");
    ScopedEnv temp("TMPDIR", dir / "tmp");
    platform::posix::PosixKnownFolders folders;
    EXPECT_EQ(folders.RoamingAppData(), dir / "cfg");
    EXPECT_EQ(folders.Temp(), dir / "tmp");
    EXPECT_FALSE(folders.ProgramFolder().empty());
    EXPECT_NE(folders.ProgramFolder().back(), '/');
    EXPECT_EQ(folders.ExecutablePath().rfind(folders.ProgramFolder() + "/", 0), 0u);
}

TEST_F(PosixPlatformTest, SharedDataFoldersPutTheUsersFirstAndDropRelativeOnes) {
    ScopedEnv home("HOME", dir / "home");
    struct Case {
        const char* dataHome;
        const char* dataDirs;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"", "", {dir / "home/.local/share", "/usr/local/share", "/usr/share"}},
        {"/data/me/",
         "/opt/share:relative::/usr/share/:/opt/share",
         {"/data/me", "/opt/share", "/usr/share"}},
        {"relative", "/usr/share", {dir / "home/.local/share", "/usr/share"}},
    };
    for (const Case& c : cases) {
        ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedEnv dataDirs("XDG_DATA_DIRS", c.dataDirs);
        EXPECT_EQ(platform::posix::PosixKnownFolders().SharedDataFolders(), c.expected)
            << c.dataHome << " | " << c.dataDirs;
    }
}

TEST(CodeSetTest, Utf8PassesThroughAUtf8Locale) {
    // The C locale's code set is ASCII: characters outside it become '?'.
    EXPECT_EQ(platform::LocaleToUtf8(platform::Utf8ToLocale("plain")), "plain");
}

}  // namespace

#include "app/SingleInstance.h"

namespace {

TEST_F(PosixPlatformTest, OnlyOneCopyHoldsTheInstanceLockUntilItReleasesIt) {
    platform::posix::PosixNamedMutexes mutexes;
    SingleInstance first(mutexes);
    SingleInstance second(mutexes);
    ASSERT_TRUE(first.Acquire("Veltra Tablet@Instance"));
    EXPECT_FALSE(second.Acquire("Veltra Tablet@Instance"));
    EXPECT_FALSE(second.Held());
    // An elevated relaunch: the running copy lets go, the new one takes over, and the old
    // one cannot take it back.
    first.Release();
    EXPECT_TRUE(second.Acquire("Veltra Tablet@Instance"));
    EXPECT_FALSE(first.Acquire("Veltra Tablet@Instance"));
    // Acquiring again releases the old hold first.
    EXPECT_TRUE(second.Acquire("Veltra Tablet@Instance"));
    EXPECT_TRUE(second.Acquire("Another@Instance"));
    EXPECT_TRUE(first.Acquire("Veltra Tablet@Instance"));
}

}  // namespace

namespace {

TEST(SingleInstanceTest, ALockThatCannotBeMadeLetsTheCopyRunUnguarded) {
    TempDir dir;
    // An IPC folder open to others is refused, so no lock file can be made in it.
    std::filesystem::create_directories(dir / "ipc");
    std::filesystem::permissions(dir / "ipc", std::filesystem::perms::all);
    ScopedEnv ipc("TABLET_IPC_DIR", dir / "ipc");
    platform::posix::PosixNamedMutexes mutexes;
    SingleInstance instance(mutexes);
    EXPECT_TRUE(instance.Acquire("Veltra Tablet@Instance"));
    EXPECT_TRUE(instance.Unguarded());
    EXPECT_FALSE(instance.Held());
}

}  // namespace
