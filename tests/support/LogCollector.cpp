/*
 * Keeps log lines in arrival order under a mutex, so sinks on any thread can add while a test
 * reads. Sink captures this. Has and Count match by substring, and Lines returns a copy.
 */
#include "support/LogCollector.h"

std::function<void(const std::string&)> LogCollector::Sink() {
    return [this](const std::string& line) { Add(line); };
}

void LogCollector::Add(const std::string& line) {
    std::lock_guard guard(m_lock);
    m_lines.push_back(line);
}

bool LogCollector::Has(const std::string& part) const {
    std::lock_guard guard(m_lock);
    for (const std::string& line : m_lines) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Counts lines, not matches: the line "a b a" with part "a" counts once.
int LogCollector::Count(const std::string& part) const {
    std::lock_guard guard(m_lock);
    int count = 0;
    for (const std::string& line : m_lines) {
        count += line.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

std::vector<std::string> LogCollector::Lines() const {
    std::lock_guard guard(m_lock);
    return m_lines;
}
