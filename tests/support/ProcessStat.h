// What /proc/<pid>/stat says about a process: its state letter and its parent.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>

struct ProcessStat {
    char state = 0;  // 'R', 'S', 'T' (stopped), 'Z' (ended, not yet reaped), ...
    pid_t parent = 0;

    // Empty when there is no such process.
    static std::optional<ProcessStat> Of(pid_t pid);

    // The resident memory of a process in bytes (/proc/<pid>/statm); empty when unknown.
    static std::optional<std::size_t> ResidentBytes(pid_t pid);

    // A child of this process that has not ended.
    static bool IsOurChild(pid_t pid);
};
