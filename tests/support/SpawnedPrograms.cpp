/*
 * Starts child processes with posix_spawn, using the environment set by SetEnvironment. Start
 * records each pid in m_running. WaitExit reaps one pid and removes it from the list, and KillAll,
 * which the destructor also runs, kills and reaps the rest. Run and RunToEnd wait for their child
 * at once and never record it.
 */
#include "support/SpawnedPrograms.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <utility>

#include "app/SysUtils.h"
#include "support/WaitUntil.h"

SpawnedPrograms::~SpawnedPrograms() {
    KillAll();
}

void SpawnedPrograms::SetEnvironment(std::vector<std::string> environment) {
    m_environment = std::move(environment);
}

pid_t SpawnedPrograms::Spawn(const std::string& path, const std::vector<std::string>& args,
                             const std::string& outPath, const std::string& errPath) {
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argp;
    // posix_spawn takes mutable, null-terminated char* arrays. These pointers point into argv and
    // env, which live until the call returns.
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    // An empty environment gives the child no variables at all, rather than this process's
    // variables.
    std::vector<std::string> env = m_environment;
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    // Without a path the child keeps this process's standard output. With a path the file is
    // created or truncated, readable and writable by the owner only.
    if (!outPath.empty()) {
        ::posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    if (!errPath.empty()) {
        ::posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    pid_t pid = 0;
    // posix_spawn does not search PATH, so path must name the program file itself.
    const int rc = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argp.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << path;
        // 0 is never a child's pid, so it stands for failure.
        return 0;
    }
    return pid;
}

SpawnedPrograms::Output SpawnedPrograms::Run(const std::string& path,
                                             const std::vector<std::string>& args,
                                             const std::string& scratch) {
    Output output;
    const pid_t pid = Spawn(path, args, scratch + ".out", scratch + ".err");
    if (pid == 0) {
        return output;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by SIGKILL (9) gives 128 + 9 = 137.
    output.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // The files are read only after waitpid, once the child can no longer write to them.
    ReadWholeFile(scratch + ".out", &output.out);
    ReadWholeFile(scratch + ".err", &output.err);
    return output;
}

pid_t SpawnedPrograms::Start(const std::string& path, const std::vector<std::string>& args) {
    const pid_t pid = Spawn(path, args);
    if (pid != 0) {
        m_running.push_back(pid);
    }
    return pid;
}

void SpawnedPrograms::RunToEnd(const std::string& path, const std::vector<std::string>& args) {
    const pid_t pid = Spawn(path, args);
    if (pid != 0) {
        ::waitpid(pid, nullptr, 0);
    }
}

int SpawnedPrograms::WaitExit(pid_t pid, std::chrono::milliseconds deadline) {
    int status = -1;
    // WNOHANG makes each poll return at once. waitpid returns the pid only when it reaps the ended
    // child.
    const bool ended = WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, deadline);
    if (!ended) {
        return -1;
    }
    // A reaped pid must leave m_running, so that KillAll does not signal or wait on a pid that may
    // now belong to another process.
    std::erase(m_running, pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void SpawnedPrograms::KillAll() {
    for (const pid_t pid : m_running) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    m_running.clear();
}
