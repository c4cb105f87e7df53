#include "support/SpawnedPrograms.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <utility>

#include "support/WaitUntil.h"

SpawnedPrograms::~SpawnedPrograms() {
    KillAll();
}

void SpawnedPrograms::SetEnvironment(std::vector<std::string> environment) {
    m_environment = std::move(environment);
}

pid_t SpawnedPrograms::Spawn(const std::string& path, const std::vector<std::string>& args) {
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    std::vector<std::string> env = m_environment;
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argp.data(), envp.data()) != 0) {
        ADD_FAILURE() << "cannot start " << path;
        return 0;
    }
    return pid;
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
    const bool ended = WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, deadline);
    if (!ended) {
        return -1;
    }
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
