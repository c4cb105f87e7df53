/*
 * Gathers what the diagnosis tool found into one plain text report and reads the tail of the
 * newest log for it. ReadNewestLog fills the findings' log path and lines through NewestLogFile
 * and LastLinesOfFile. The caller fills the other fields, then BuildReport writes the header and
 * the driver, display and log sections, with DescribeDevice turning each device's JSON description
 * into lines. SaveReport hands the finished text to WriteFileAtomic. Nothing is kept between
 * calls; each function works only on its arguments and the file system.
 */
#include "DiagnoseReport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sstream>

#include "app/SysUtils.h"

namespace {

// Scalars become text (a number as its digits, a bool as true or false); null, a missing key, an
// object or an array become "", so callers can test for empty and print a fallback instead.
std::string Text(const Json::Value& value) {
    return value.isString() || value.isNumeric() || value.isBool() ? value.asString() : "";
}

void Section(std::ostringstream& out, const std::string& title) {
    out << "\n== " << title << " ==\n";
}

// Writes one bulleted entry per device: its UUID and type, then the description's lines only when
// the driver sent an object.
void DescribeDevice(std::ostringstream& out, const DriverFindings::Device& device) {
    out << "- " << device.uuid << " (" << (device.devType.empty() ? "type unknown" : device.devType)
        << ")\n";
    const Json::Value& d = device.description;
    if (!d.isObject()) {
        out << "  no description came from the driver\n";
        return;
    }
    out << "  area " << Text(d["maxX"]) << " x " << Text(d["maxY"]) << ", pressure levels "
        << Text(d["maxP"]) << "\n";
    // A missing button count prints as "0": for example, no "hbtnNum" key gives Text() == "" and
    // the fallback is used.
    out << "  express keys " << (Text(d["hbtnNum"]).empty() ? "0" : Text(d["hbtnNum"]))
        << ", pen buttons " << (Text(d["pbtnNum"]).empty() ? "0" : Text(d["pbtnNum"])) << "\n";
    // A key that is absent reads as null, and a null value's asBool() is false, so the line is
    // simply left out.
    if (d["bMonitor"].asBool()) {
        out << "  pen display\n";
    }
    if (d["bWireless"].asBool() || d["bBattery"].asBool()) {
        // With "PowerRate" 85 this prints "battery 85 %"; without the key it prints "battery
        // unknown".
        out << "  battery "
            << (Text(d["PowerRate"]).empty() ? "unknown" : Text(d["PowerRate"]) + " %") << "\n";
    }
}

}  // namespace

// Walks the folder once and keeps the regular ".txt" file with the latest write time. Entries
// whose type or time cannot be read are skipped. A missing or unreadable folder sets ec, the
// iterator is then the end one, and the result is "".
std::string NewestLogFile(const std::string& logFolder) {
    std::error_code ec;
    std::filesystem::path newest;
    std::filesystem::file_time_type newestTime{};
    for (const auto& entry : std::filesystem::directory_iterator(logFolder, ec)) {
        // The extension test is case sensitive, so a ".TXT" file is not taken as a log.
        if (entry.path().extension() != ".txt" || !entry.is_regular_file(ec)) {
            continue;
        }
        const auto time = entry.last_write_time(ec);
        if (ec) {
            continue;
        }
        // Equal times: the names are time stamps, so the greater name is the later log.
        if (newest.empty() || time > newestTime ||
            (time == newestTime && entry.path().filename() > newest.filename())) {
            newest = entry.path();
            newestTime = time;
        }
    }
    // An empty path converts to "", which callers read as no log found.
    return newest.string();
}

// Opens the file without blocking or following a link, checks it is a regular file, reads its tail
// with pread, drops a first line cut by the byte limit, splits the rest into lines and keeps the
// last `count`.
std::vector<std::string> LastLinesOfFile(const std::string& path, std::size_t count,
                                         std::size_t maxBytes) {
    std::vector<std::string> lines;
    // Zero lines asked: returns at once without touching the file.
    if (count == 0) {
        return lines;
    }
    // Never waits on a FIFO and never follows a link put in the log's place; only a regular
    // file is read, and only its tail.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0) {
        return lines;
    }
    struct stat info {};
    // The type is checked on the descriptor already opened, so the file that is checked is the
    // file that is read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return lines;
    }
    // Example: size 100000 and maxBytes 65536 give start 34463 and a read of 65537 bytes. A file
    // no larger than maxBytes starts at 0, and then no line is dropped.
    const off_t size = info.st_size;
    // One byte more than the limit: it tells whether the cut falls on a line start.
    const off_t start = size > static_cast<off_t>(maxBytes)
                            ? size - static_cast<off_t>(maxBytes) - 1
                            : 0;
    // An empty file gives an empty buffer, the read loop is skipped and no lines come back.
    std::string tail(static_cast<std::size_t>(size - start), '\0');
    std::size_t got = 0;
    // pread uses absolute offsets, so a short read simply goes on from `got`. EINTR is retried;
    // end of file (the file shrank) or any other error stops the loop.
    while (got < tail.size()) {
        const ssize_t n = ::pread(fd, tail.data() + got, tail.size() - got,
                                  start + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Only the bytes that actually arrived are kept.
    tail.resize(got);
    std::size_t begin = 0;
    if (start > 0) {
        // The cut fell inside a line; begin at the next whole one.
        const std::size_t firstBreak = tail.find('\n');
        // If the extra byte before the limit is '\n', the break is at index 0 and the line
        // starting at the cut is kept whole. With no '\n' at all, the whole tail is one cut line
        // and nothing is returned.
        begin = firstBreak == std::string::npos ? tail.size() : firstBreak + 1;
    }
    std::istringstream stream(tail.substr(begin));
    std::string line;
    // getline splits on '\n'. A last line without a newline is still returned, and a final newline
    // adds no empty line.
    while (std::getline(stream, line)) {
        // Removes every '\r' in the line, not only a trailing one.
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        lines.push_back(line);
    }
    // Example: 100 lines read and count 40 removes the first 60.
    if (lines.size() > count) {
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
    }
    return lines;
}

void ReadNewestLog(const std::string& dataFolder, DiagnoseFindings* findings) {
    findings->logPath = NewestLogFile(dataFolder + "/Log");
    // Cleared first, so a refresh that finds no log keeps no lines from an earlier run.
    findings->logLines.clear();
    if (!findings->logPath.empty()) {
        findings->logLines = LastLinesOfFile(findings->logPath, kReportLogLines);
    }
}

// Builds the report in a fixed order: header, Driver, Displays, Log. Each section prints a
// sentence of its own when its findings are empty.
std::string BuildReport(const DiagnoseFindings& findings) {
    std::ostringstream out;
    // An empty brand name falls back to the generic word "Tablet".
    out << (findings.brandName.empty() ? std::string("Tablet") : findings.brandName)
        << " diagnostic report\n";
    out << "Program version: " << findings.version << "\n";
    out << "Data folder: " << findings.dataFolder
        << (FolderExists(findings.dataFolder) ? "" : " (does not exist)") << "\n";

    Section(out, "Driver");
    // The driver states are checked in order: no endpoint found, then found but silent, then
    // answering, which is the only case where devices are listed.
    if (!findings.driver.found) {
        out << "No driver is running: no endpoint is marked as the driver's.\n";
    } else if (!findings.driver.answers) {
        out << "The driver's endpoint exists but does not answer.\n";
    } else {
        out << "The driver answers.\n";
        if (findings.driver.devices.empty()) {
            out << "It reports no connected device.\n";
        } else {
            // Example: 1 device prints "1 connected device:", and 2 print "2 connected devices:".
            out << "It reports " << findings.driver.devices.size() << " connected device"
                << (findings.driver.devices.size() == 1 ? "" : "s") << ":\n";
            for (const DriverFindings::Device& device : findings.driver.devices) {
                DescribeDevice(out, device);
            }
        }
    }

    Section(out, "Displays");
    // An empty list gets this line; the loop below then writes nothing.
    if (findings.displays.empty()) {
        out << "No display found.\n";
    }
    for (const DisplayFindings& display : findings.displays) {
        out << "- " << (display.name.empty() ? std::string("(unnamed)") : display.name) << ": "
            << display.width << " x " << display.height << " at " << display.x << ", " << display.y
            << ", scale " << display.scale << (display.primary ? ", primary" : "") << "\n";
    }

    Section(out, "Log");
    if (findings.logPath.empty()) {
        // Names the same "<dataFolder>/Log" folder that ReadNewestLog searches.
        out << "No log file in " << findings.dataFolder << "/Log.\n";
    } else {
        // The count printed is the number of lines actually read, which can be below
        // kReportLogLines for a short log.
        out << "Last " << findings.logLines.size() << " lines of " << findings.logPath << ":\n";
        for (const std::string& line : findings.logLines) {
            out << line << "\n";
        }
    }
    return out.str();
}

// An empty path fails at once without calling WriteFileAtomic; otherwise its result is returned.
bool SaveReport(const std::string& path, const std::string& report) {
    return !path.empty() && WriteFileAtomic(path, report);
}
