/*
 * Reads a process's state and parent from /proc/<pid>/stat and its resident memory from
 * /proc/<pid>/statm. IsOurChild builds on Of.
 */
#include "support/ProcessStat.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

std::optional<ProcessStat> ProcessStat::Of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // The command name in parentheses may hold spaces and parentheses: the fields follow the last.
    const std::size_t end = stat.rfind(')');
    // A missing file reads as an empty line and fails here. For "12 (a) b) S 1" the last ')' is at
    // index 8, so the fields start at index 10 with "S".
    if (end == std::string::npos || end + 2 >= stat.size()) {
        return std::nullopt;
    }
    std::istringstream fields(stat.substr(end + 2));
    ProcessStat result;
    fields >> result.state >> result.parent;
    return result;
}

bool ProcessStat::IsOurChild(pid_t pid) {
    const std::optional<ProcessStat> stat = Of(pid);
    // State 'Z' is left out because a child that has ended still lists us as its parent until it
    // is reaped.
    return stat && stat->parent == ::getpid() && stat->state != 'Z';
}

std::optional<std::size_t> ProcessStat::ResidentBytes(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/statm");
    std::size_t size = 0;
    std::size_t resident = 0;
    if (!(in >> size >> resident)) {
        return std::nullopt;
    }
    // The second field of statm counts pages: 300 resident pages at a 4096-byte page size give
    // 1228800 bytes.
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}
