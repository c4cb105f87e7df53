// Whether the data pack beside the program is sound, and when it is not, what is wrong with
// it in words: which file, and what failed. Without its tables no device the driver reports
// can be recognised, so a damaged or missing pack must never pass for "no device".
#pragma once

#include <string>

struct DataPackProblem {
    // A language-table text, "数据包缺失：" (missing) or "数据包已损坏：" (damaged); empty
    // when the pack is sound.
    std::string source;
    // Which file: the pack's path, followed by the entry in parentheses when one entry failed.
    std::string file;
    // What failed, for the log.
    std::string reason;

    bool Empty() const { return source.empty(); }
    // The line the log gets.
    std::string LogLine() const;
};

// Checks the pack at packPath: it exists, is a readable archive, and holds each table the
// program needs (capability and layout tables, factory settings) whole and as a JSON object.
DataPackProblem CheckDataPack(const std::string& packPath);

// Loads the capability and layout tables from the program folder's pack. When either fails,
// the pack is checked and what is wrong becomes the current problem. True when both loaded.
bool LoadDeviceTables(const std::string& programFolder);

// What is wrong with the pack the tables were loaded from; empty when nothing is known to be.
const DataPackProblem& CurrentDataPackProblem();
void SetDataPackProblem(DataPackProblem problem);
