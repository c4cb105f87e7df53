// The diagnosis tool's report: what it found out, gathered into one plain text that the
// window shows and the user may save. No Qt here, so every rule is tested without a display.
#pragma once

#include <json/value.h>

#include <cstddef>
#include <string>
#include <vector>

#include "driver/DriverFindings.h"

struct DisplayFindings {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    double scale = 1.0;
    bool primary = false;
};

struct DiagnoseFindings {
    std::string version;
    std::string brandName;
    std::string dataFolder;
    DriverFindings driver;
    std::vector<DisplayFindings> displays;
    std::string logPath;                // empty when there is no log
    std::vector<std::string> logLines;  // its last lines
};

// How many lines of the newest log the report carries.
inline constexpr std::size_t kReportLogLines = 40;

// The most recently written ".txt" file of the folder; empty when there is none.
std::string NewestLogFile(const std::string& logFolder);

// The last `count` lines of the file, read from at most its last `maxBytes` bytes (a first line
// cut by that limit is dropped). Carriage returns are removed.
std::vector<std::string> LastLinesOfFile(const std::string& path, std::size_t count,
                                         std::size_t maxBytes = 64 * 1024);

// The newest log of "<dataFolder>/Log" and its last lines into the findings.
void ReadNewestLog(const std::string& dataFolder, DiagnoseFindings* findings);

std::string BuildReport(const DiagnoseFindings& findings);

// Writes the report through a temporary file and a rename: an existing file is replaced
// whole or not at all.
bool SaveReport(const std::string& path, const std::string& report);
