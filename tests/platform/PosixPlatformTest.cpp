/*
 * Tests the POSIX platform layer against real processes, files and locales. The fixture gives each
 * test a fresh TempDir and points TABLET_IPC_DIR under it, so the IPC folder, lock files and the
 * environment handed to started programs all stay inside that folder. Named mutexes, process
 * start, listing and ending, elevated and shell starts, known folders, code set conversion and the
 * single-instance guard are checked through the outcomes they report. Small shell scripts written
 * into the folder record what they were given, so the test can see exactly what ran and with which
 * arguments or environment.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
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
#include "support/WaitUntil.h"

namespace {

class PosixPlatformTest : public ::testing::Test {
protected:
    TempDir dir;
    // Declared after dir, so dir is already built when its path is taken here.
    ScopedEnv ipc{"TABLET_IPC_DIR", dir / "ipc"};
};

TEST_F(PosixPlatformTest, IpcFolderIsPrivateAndAnOpenOneIsRefused) {
    const auto folder = platform::posix::PrepareIpcFolder();
    ASSERT_EQ(folder.path, dir / "ipc");
    struct stat info {};
    ASSERT_EQ(::stat(folder.path.c_str(), &info), 0);
    // The folder is made with owner-only rights.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    ::chmod(folder.path.c_str(), 0755);
    // Opened to group and others, the existing folder must be refused: no path and a non-empty
    // error.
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
        // A second take of a held name fails, even from the same object.
        EXPECT_EQ(mutexes.TryTake("VeltraServer"), nullptr);
        EXPECT_FALSE(MutexExists(mutexes, "Other"));
    }
    EXPECT_FALSE(MutexExists(mutexes, "VeltraServer"));
    // A name with .. is still taken, yet no lock file appears outside the IPC folder, so the name
    // never becomes a path that escapes it.
    EXPECT_NE(mutexes.TryTake("../escape/name"), nullptr);
    EXPECT_FALSE(FileExists(dir / "escape/name.lock"));
}

TEST_F(PosixPlatformTest, LockOfAProcessThatDiedIsFree) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The lock is taken in a child so that killing the child leaves it abandoned rather than
    // released.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::posix::PosixNamedMutexes childMutexes;
        auto held = childMutexes.TryTake("Abandoned");
        // The byte over the pipe tells the parent whether the take succeeded; the parent's read
        // blocks until then, so the Exists check below runs only while the child holds the lock.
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
    // After SIGKILL and waitpid, the dead process's lock counts as free and can be taken again.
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
    // The process may not appear in List right after Start, so it is polled until found or ten
    // seconds pass.
    while (pid == 0 && std::chrono::steady_clock::now() < deadline) {
        for (const auto& p : processes.List()) {
            if (p.name == "TabletSimSleeper") pid = p.pid;
        }
        if (pid == 0) std::this_thread::yield();
    }
    ASSERT_NE(pid, 0);
    EXPECT_EQ(processes.ImagePath(pid), exe);
    // The name passed is all lower case while the file name is mixed case, so the match must
    // ignore case for the process to end.
    TerminateByName(processes, "tabletsimsleeper");
    bool gone = false;
    // Uses the same deadline; polls until the pid has left the list.
    while (!gone && std::chrono::steady_clock::now() < deadline) {
        gone = true;
        for (const auto& p : processes.List()) {
            if (p.pid == pid) gone = false;
        }
        if (!gone) std::this_thread::yield();
    }
    EXPECT_TRUE(gone);
    // Starting a missing file fails and reports a nonzero error code.
    EXPECT_FALSE(processes.Start(dir / "missing", {}, &error));
    EXPECT_NE(error, 0);
}

TEST_F(PosixPlatformTest, KnownFoldersFollowTheEnvironment) {
    ScopedEnv config("XDG_CONFIG_HOME", dir / "cfg");
    ScopedEnv temp("TMPDIR", dir / "tmp");
    platform::posix::PosixKnownFolders folders;
    // RoamingAppData follows XDG_CONFIG_HOME and Temp follows TMPDIR.
    EXPECT_EQ(folders.RoamingAppData(), dir / "cfg");
    EXPECT_EQ(folders.Temp(), dir / "tmp");
    EXPECT_FALSE(folders.ProgramFolder().empty());
    EXPECT_NE(folders.ProgramFolder().back(), '/');
    // ExecutablePath starts with ProgramFolder plus a slash, so the folder has no trailing slash
    // and holds the executable.
    EXPECT_EQ(folders.ExecutablePath().rfind(folders.ProgramFolder() + "/", 0), 0u);
}

TEST_F(PosixPlatformTest, SharedDataFoldersPutTheUsersFirstAndDropRelativeOnes) {
    ScopedEnv home("HOME", dir / "home");
    struct Case {
        const char* dataHome;
        const char* dataDirs;
        std::vector<std::string> expected;
    };
    // Empty values fall back to HOME/.local/share then /usr/local/share and /usr/share. Relative
    // and empty entries are dropped, trailing slashes removed and a repeated entry kept only at
    // its first place, so /opt/share appears once. A relative XDG_DATA_HOME falls back to the HOME
    // default.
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

// pkexec starts the program with a clean environment; the stand-in does the same (without the
// root rights) or exits as a real one does when the user declines or it cannot authorise.
// The program writes its environment and, unless told to end at once, marks that it runs.
TEST_F(PosixPlatformTest, AnElevatedStartCountsOnlyOnceTheProgramRunsAndGetsTheUsersFolders) {
    const std::string bin = dir / "bin";
    std::filesystem::create_directories(bin);
    // The script exits with the code in pkexec.exit when that file is non-empty; otherwise it runs
    // the program under env -i with only PKEXEC_UID set.
    ASSERT_TRUE(WriteWholeFile(bin + "/pkexec",
                               "#!/bin/sh\n"
                               "code=$(cat \"$0.exit\" 2>/dev/null)\n"
                               "if [ -n \"$code\" ]; then exit \"$code\"; fi\n"
                               "exec env -i PKEXEC_UID=$(id -u) \"$@\"\n"));
    const std::string program = dir / "program";
    // The program records its environment and pid; given run, it also creates the .runs marker and
    // keeps going as sleep.
    ASSERT_TRUE(WriteWholeFile(program,
                               "#!/bin/sh\n"
                               "env > \"$0.env\"\n"
                               "echo $$ > \"$0.pid\"\n"
                               "if [ \"$1\" = run ]; then : > \"$0.runs\"; exec sleep 30; fi\n"));
    for (const std::string& file : {bin + "/pkexec", program}) {
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }
    const char* path = std::getenv("PATH");
    // bin goes first in PATH so this pkexec is found before any system one.
    ScopedEnv searchPath("PATH", bin + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
    ScopedEnv display("DISPLAY", ":7");
    ScopedEnv config("XDG_CONFIG_HOME", dir / "cfg");
    // A variable that must never reach the elevated program.
    ScopedEnv secret("SOME_TOKEN", "not for root");

    struct Case {
        const char* what;
        const char* pkexecExit;  // empty: authorised, the program runs
        const char* mode;        // "run": keeps running; else it ends at once
        platform::ShellResult expected;
    };
    // Exit 126 gives Declined, 127 NotFound and any other nonzero code Failed; an authorised start
    // whose program ends without the marker is also Failed, since started never turns true.
    const std::vector<Case> cases = {
        {"authorised and running", "", "run", platform::ShellResult::Started},
        {"declined", "126", "run", platform::ShellResult::Declined},
        {"not authorised", "127", "run", platform::ShellResult::NotFound},
        {"pkexec fails otherwise", "1", "run", platform::ShellResult::Failed},
        {"the program ends before it runs", "", "end", platform::ShellResult::Failed},
    };
    platform::posix::PosixProcesses processes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Markers from the previous case are removed so each case sees only its own run.
        std::filesystem::remove(program + ".runs");
        std::filesystem::remove(program + ".env");
        ASSERT_TRUE(WriteWholeFile(bin + "/pkexec.exit", c.pkexecExit));
        platform::ShellRequest request;
        request.file = program;
        request.parameters = c.mode;
        request.elevate = true;
        request.waitMs = 20000;
        // ShellStart reports Started only once this predicate holds within waitMs.
        request.started = [&] { return FileExists(program + ".runs"); };
        EXPECT_EQ(processes.ShellStart(request), c.expected);
        std::string pid;
        // Only the started program keeps sleeping, so it is killed here rather than left to
        // outlive the test.
        if (c.expected == platform::ShellResult::Started && ReadWholeFile(program + ".pid", &pid)) {
            ::kill(std::stoi(pid), SIGKILL);
        }
    }

    // The running copy got the display and the folders, and nothing else of the caller's.
    std::string env;
    // The .env file is the one written in the last case, where the program ran and ended at once.
    ASSERT_TRUE(ReadWholeFile(program + ".env", &env));
    EXPECT_NE(env.find("DISPLAY=:7\n"), std::string::npos) << env;
    // Though env -i cleared the environment, the display, IPC folder and config folder still
    // arrive, so ShellStart must pass them on itself; SOME_TOKEN does not arrive.
    EXPECT_NE(env.find("TABLET_IPC_DIR=" + (dir / "ipc") + "\n"), std::string::npos) << env;
    EXPECT_NE(env.find("XDG_CONFIG_HOME=" + (dir / "cfg") + "\n"), std::string::npos) << env;
    EXPECT_EQ(env.find("SOME_TOKEN"), std::string::npos) << env;
}

// Runs one test in another working folder.
class ScopedWorkingFolder {
public:
    // The old working folder is saved before switching, so the destructor can return to it even
    // when an assertion ends the test early.
    explicit ScopedWorkingFolder(const std::string& path) : m_old(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~ScopedWorkingFolder() { std::filesystem::current_path(m_old); }

private:
    std::filesystem::path m_old;
};

// A link from a downloaded picture is handed to the desktop's opener as its one argument. The
// working folder holds a program that the address names when read as a relative path, and an
// opener of its own: neither may ever run.
TEST_F(PosixPlatformTest, AnAddressGoesToTheOpenerAndIsNeverRunAsAProgram) {
    const std::string bin = dir / "bin";
    const std::string work = dir / "work";
    std::filesystem::create_directories(bin);
    // The request's text, read as a relative path, would name a file in this folder.
    std::filesystem::create_directories(work + "/https:/example.com");
    // Any program made from this script leaves the file ran behind when it runs; the test ends by
    // checking it never appears.
    const std::string trap = "#!/bin/sh\n: > \"" + (dir / "ran") + "\"\n";
    ASSERT_TRUE(WriteWholeFile(work + "/https:/example.com/run", trap));
    ASSERT_TRUE(WriteWholeFile(work + "/xdg-open", trap));
    // The opener writes its argument count and arguments to a .part file, then renames it, so the
    // test never reads a half-written result.
    ASSERT_TRUE(WriteWholeFile(bin + "/xdg-open",
                               "#!/bin/sh\n"
                               "printf '%s\\n' \"$#\" \"$@\" > \"$0.part\"\n"
                               "mv \"$0.part\" \"" + (dir / "opened") + "\"\n"));
    for (const std::string& file :
         {work + "/https:/example.com/run", work + "/xdg-open", bin + "/xdg-open"}) {
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }
    ScopedWorkingFolder inWork(work);
    platform::posix::PosixProcesses processes;
    platform::ShellRequest request;
    request.file = "https://example.com/run";
    {
        ScopedEnv searchPath("PATH", bin + ":/usr/bin:/bin");
        EXPECT_EQ(processes.ShellStart(request), platform::ShellResult::Started);
        ASSERT_TRUE(WaitUntil([&] { return FileExists(dir / "opened"); },
                              std::chrono::seconds(10)));
        std::string opened;
        ASSERT_TRUE(ReadWholeFile(dir / "opened", &opened));
        // The first line is the argument count, 1, then the one argument, unchanged.
        EXPECT_EQ(opened, "1\nhttps://example.com/run\n");

        // A path is taken only whole, never below the working folder.
        platform::ShellRequest relative;
        relative.file = "https:/example.com/run";
        // With one slash the text is a relative path; it is never resolved against the working
        // folder, so the result is NotFound.
        EXPECT_EQ(processes.ShellStart(relative), platform::ShellResult::NotFound);
    }
    {
        // Nor is the opener looked for there through a relative search path entry.
        ScopedEnv searchPath("PATH", ".:bin");
        // With only relative entries in PATH no opener is found, and the one in the working folder
        // is never run.
        EXPECT_EQ(processes.ShellStart(request), platform::ShellResult::NotFound);
    }
    // Anything started would have ended long ago: the opener above has.
    EXPECT_FALSE(FileExists(dir / "ran"));
}

// Switches LC_CTYPE for one test; false when the locale is not installed here.
class ScopedCType {
public:
    // setlocale with a null name only queries; the name is copied into a string because the next
    // setlocale call may overwrite the returned text.
    ScopedCType() : m_old(std::setlocale(LC_CTYPE, nullptr)) {}
    ~ScopedCType() { std::setlocale(LC_CTYPE, m_old.c_str()); }
    // False when the locale is not installed, letting a test skip instead of fail.
    bool Set(const char* name) { return std::setlocale(LC_CTYPE, name) != nullptr; }

private:
    std::string m_old;
};

TEST(CodeSetTest, TheCAndPosixLocalesWriteUtf8) {
    const std::string version = "\xE7\x89\x88\xE6\x9C\xAC:1.0.0.1";  // "版本:1.0.0.1"
    for (const char* name : {"C", "POSIX", "C.UTF-8"}) {
        SCOPED_TRACE(name);
        ScopedCType ctype;
        ASSERT_TRUE(ctype.Set(name));
        // LocaleCodeSet must report a UTF code set for all three locales, so both conversions
        // leave UTF-8 text unchanged.
        EXPECT_EQ(platform::LocaleCodeSet().substr(0, 3), "UTF");
        EXPECT_EQ(platform::Utf8ToLocale(version), version);
        EXPECT_EQ(platform::LocaleToUtf8(version), version);
    }
}

TEST(CodeSetTest, ALocaleWithItsOwnCodeSetIsStillConverted) {
    ScopedCType ctype;
    // Two common ISO-8859-1 locales are tried; the test skips when neither is installed.
    if (!ctype.Set("fr_FR.ISO-8859-1") && !ctype.Set("en_US.ISO-8859-1")) {
        GTEST_SKIP() << "no ISO-8859-1 locale installed";
    }
    // A character with a single-byte form is converted; one the code set lacks comes out as ?.
    EXPECT_EQ(platform::Utf8ToLocale("caf\xC3\xA9 \xE7\x89\x88"), "caf\xE9 ?");
    EXPECT_EQ(platform::LocaleToUtf8("caf\xE9"), "caf\xC3\xA9");
}

}  // namespace

#include "app/SingleInstance.h"

namespace {

TEST_F(PosixPlatformTest, OnlyOneCopyHoldsTheInstanceLockUntilItReleasesIt) {
    platform::posix::PosixNamedMutexes mutexes;
    // Both objects share one PosixNamedMutexes, so the second sees the first's hold as taken.
    SingleInstance first(mutexes);
    SingleInstance second(mutexes);
    ASSERT_TRUE(first.Acquire("Veltra Tablet@Instance"));
    EXPECT_FALSE(second.Acquire("Veltra Tablet@Instance"));
    EXPECT_FALSE(second.Held());
    // An elevated relaunch: the running copy lets go, the new one takes over, and the old
    // one cannot take it back.
    first.Release();
    EXPECT_TRUE(second.Acquire("Veltra Tablet@Instance"));
    // The second copy now holds the name, so the first cannot take it back.
    EXPECT_FALSE(first.Acquire("Veltra Tablet@Instance"));
    // Acquiring again releases the old hold first.
    EXPECT_TRUE(second.Acquire("Veltra Tablet@Instance"));
    EXPECT_TRUE(second.Acquire("Another@Instance"));
    // Moving second to another name freed the first name, so first can take it.
    EXPECT_TRUE(first.Acquire("Veltra Tablet@Instance"));
}

}  // namespace

namespace {

TEST(SingleInstanceTest, ALockThatCannotBeMadeLetsTheCopyRunUnguarded) {
    TempDir dir;
    // An IPC folder open to others is refused, so no lock file can be made in it.
    std::filesystem::create_directories(dir / "ipc");
    // perms::all opens the folder to everyone, so it is refused as the IPC folder and no lock file
    // can be made.
    std::filesystem::permissions(dir / "ipc", std::filesystem::perms::all);
    ScopedEnv ipc("TABLET_IPC_DIR", dir / "ipc");
    platform::posix::PosixNamedMutexes mutexes;
    SingleInstance instance(mutexes);
    // Acquire still returns true so the copy can run, but reports Unguarded and not Held.
    EXPECT_TRUE(instance.Acquire("Veltra Tablet@Instance"));
    EXPECT_TRUE(instance.Unguarded());
    EXPECT_FALSE(instance.Held());
}

}  // namespace
