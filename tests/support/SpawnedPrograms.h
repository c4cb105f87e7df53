// Programs a test starts itself, with an environment of its own. Whatever still runs when the
// object goes (or at KillAll) is killed and reaped.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

class SpawnedPrograms {
public:
    SpawnedPrograms() = default;
    ~SpawnedPrograms();
    SpawnedPrograms(const SpawnedPrograms&) = delete;
    SpawnedPrograms& operator=(const SpawnedPrograms&) = delete;

    // "NAME=value" entries: the whole environment of the programs started from now on.
    void SetEnvironment(std::vector<std::string> environment);

    // Starts the program and keeps its process; 0 (and a test failure) when it cannot start.
    pid_t Start(const std::string& path, const std::vector<std::string>& args = {});
    // Starts the program and waits for it to end.
    void RunToEnd(const std::string& path, const std::vector<std::string>& args = {});

    struct Output {
        int exitCode = -1;  // 128 + the signal when one ended it
        std::string out;
        std::string err;
    };
    // Runs the program to its end with its standard output and error caught (in files beside
    // `scratch`, a path prefix the test owns).
    Output Run(const std::string& path, const std::vector<std::string>& args,
               const std::string& scratch);

    // The exit status once the process has ended (128 + the signal when one ended it), or -1
    // while it still runs at the deadline.
    int WaitExit(pid_t pid, std::chrono::milliseconds deadline);

    // SIGKILL to every started process not yet waited for, and reaps it.
    void KillAll();

private:
    pid_t Spawn(const std::string& path, const std::vector<std::string>& args,
                const std::string& outPath = {}, const std::string& errPath = {});

    std::vector<std::string> m_environment;
    std::vector<pid_t> m_running;
};
