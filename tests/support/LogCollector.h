// Collects the log lines a component writes, from any thread, for a test to look through.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

class LogCollector {
public:
    // A sink that adds each line here; the collector must outlive it.
    std::function<void(const std::string&)> Sink();

    void Add(const std::string& line);
    // Some line contains `part`.
    bool Has(const std::string& part) const;
    // How many lines contain `part`.
    int Count(const std::string& part) const;
    std::vector<std::string> Lines() const;

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_lines;
};
