// The program's diagnostic log: one file per run in the data folder's "Log" folder, whole
// time-stamped lines from any thread.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

class CLogFile {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // At most this many older logs are kept when a new one is opened.
    static constexpr std::size_t kKeptLogs = 20;

    explicit CLogFile(Clock clock = [] { return std::chrono::system_clock::now(); });
    ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // Creates the folder of `path`, prunes its old logs and opens `path`. Does nothing when
    // already open; a failure leaves the log closed and later writes are dropped.
    void Open(const std::string& path);
    bool IsOpen() const;

    // One line from a printf-style format; the text is UTF-8 and is written in the locale's
    // code set.
    void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Write(const std::string& message);
    // One line whose message bytes are written as they are.
    void WriteBytes(const std::string& bytes);

    // The name of a log file started at `t`, and the stamp that begins each line.
    static std::string FileStamp(std::chrono::system_clock::time_point t);
    static std::string LineStamp(std::chrono::system_clock::time_point t);

    // The file name of a log started now: "<folder>/<stamp>.txt".
    std::string NewLogPath(const std::string& folder) const;

private:
    void AppendLine(const std::string& messageBytes);

    Clock m_clock;
    mutable std::mutex m_lock;
    std::FILE* m_file = nullptr;
};

// The program's log, opened at start-up.
CLogFile& AppLog();
