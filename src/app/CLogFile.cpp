#include "app/CLogFile.h"

#include <algorithm>
#include <cstdarg>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/CodeSet.h"
#include "platform/FileAccess.h"

namespace {

// The stamp is the UTC time with 8 added to the hour field and no carry into the day, so
// that late-evening lines read "28" or "31" in the hour. Peers and older logs rely on it.
std::string Stamp(std::chrono::system_clock::time_point t, const char* suffix) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof(text), "%d-%02d-%02d-%02d-%02d-%02d%s", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour + 8, utc.tm_min, utc.tm_sec, suffix);
    return text;
}

// Keeps the newest kKept ".txt" files of the folder: the names are time stamps, so the
// oldest sort first. Only regular files seen directly in the folder count or go: whatever a
// link there names is none of the log's business.
void Prune(const std::string& folder, std::size_t kept) {
    std::vector<std::string> logs;
    for (std::string& name : platform::RegularFilesIn(folder)) {
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) {
            logs.push_back(std::move(name));
        }
    }
    if (logs.size() <= kept) {
        return;
    }
    std::sort(logs.begin(), logs.end());
    for (std::size_t i = 0; i < logs.size() - kept; ++i) {
        platform::RemoveRegularFile(folder, logs[i]);
    }
}

}  // namespace

CLogFile::CLogFile(Clock clock) : m_clock(std::move(clock)) {}

CLogFile::~CLogFile() {
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

std::string CLogFile::FileStamp(std::chrono::system_clock::time_point t) { return Stamp(t, ""); }

std::string CLogFile::LineStamp(std::chrono::system_clock::time_point t) { return Stamp(t, ":"); }

std::string CLogFile::NewLogPath(const std::string& folder) const {
    return folder + "/" + FileStamp(m_clock()) + ".txt";
}

void CLogFile::Open(const std::string& path) {
    std::lock_guard lock(m_lock);
    if (m_file != nullptr) {
        return;
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
        // A log folder that is a link could point anywhere; the log stays closed.
        if (!platform::IsRealFolder(folder.string())) {
            return;
        }
        Prune(folder.string(), kKeptLogs);
    }
    // Appending: a log of the same second is continued, never overwritten. A link or FIFO
    // under the log's name is refused.
    m_file = platform::OpenAppendNoFollow(path);
}

bool CLogFile::IsOpen() const {
    std::lock_guard lock(m_lock);
    return m_file != nullptr;
}

void CLogFile::Write(const char* format, ...) {
    if (!IsOpen()) {
        return;
    }
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string message;
    if (length > 0) {
        message.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(message.data(), message.size(), format, args);
        message.resize(static_cast<std::size_t>(length));
    }
    va_end(args);
    AppendLine(platform::Utf8ToLocale(message));
}

void CLogFile::Write(const std::string& message) {
    if (IsOpen()) {
        AppendLine(platform::Utf8ToLocale(message));
    }
}

void CLogFile::WriteBytes(const std::string& bytes) { AppendLine(bytes); }

void CLogFile::AppendLine(const std::string& messageBytes) {
    std::lock_guard lock(m_lock);
    if (m_file == nullptr) {
        return;
    }
    const std::string line = platform::Utf8ToLocale(LineStamp(m_clock())) + messageBytes + "\r\n";
    std::fwrite(line.data(), 1, line.size(), m_file);
    std::fflush(m_file);
}

CLogFile& AppLog() {
    static CLogFile log;
    return log;
}
