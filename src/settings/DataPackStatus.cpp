/*
 * Works out what is wrong with the resource pack when the device tables fail to load, and keeps
 * that answer in one file-level problem shared by the getter and the setter. CheckDataPack moves
 * from the file system (stat, regular file) to the archive (open, find each entry, extract it) to
 * the content (parse as a JSON object) and stops at the first failure, so a problem names only the
 * earliest fault found. LoadDeviceTables tries both tables before checking anything, and clears
 * the stored problem when both load.
 */
#include "settings/DataPackStatus.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "settings/DeviceCaps.h"
#include "settings/DeviceLayout.h"
#include "settings/JsonRead.h"
#include "settings/ResourcePack.h"
#include "settings/ZipArchive.h"

namespace {

constexpr const char* kMissing = "数据包缺失：";
constexpr const char* kDamaged = "数据包已损坏：";

// The tables a device needs, in the order the program reads them.
constexpr const char* kTables[] = {kCapabilityTableEntry, kLayoutTableEntry, "EKeySetting.dt"};

// Builds the suffix for archive reasons. The code is read as signed, so 0xFFFFFFFF gives "
// (archive error -1)" while 0x10 gives " (archive error 0x10)".
std::string ZipCode(std::uint32_t code) {
    // The reader's own errors are negative numbers; the others are flags, shown in hex.
    const auto value = static_cast<std::int32_t>(code);
    char text[40];
    if (value < 0) {
        std::snprintf(text, sizeof(text), " (archive error %d)", value);
    } else {
        std::snprintf(text, sizeof(text), " (archive error 0x%X)", code);
    }
    return text;
}

// Starts empty, meaning nothing is known to be wrong; only LoadDeviceTables and SetDataPackProblem
// replace it.
DataPackProblem g_problem;

}  // namespace

std::string DataPackProblem::LogLine() const {
    if (Empty()) {
        return {};
    }
    return "Data pack: " + file + ": " + reason;
}

DataPackProblem CheckDataPack(const std::string& packPath) {
    struct stat info {};
    if (::stat(packPath.c_str(), &info) != 0) {
        const int error = errno;
        // Only an absent path, or a path through a non-folder, counts as missing; any other stat
        // failure is reported as damaged, with the system's message.
        if (error == ENOENT || error == ENOTDIR) {
            return {kMissing, packPath, "the file does not exist"};
        }
        return {kDamaged, packPath, std::string("cannot be read: ") + std::strerror(error)};
    }
    if (!S_ISREG(info.st_mode)) {
        return {kDamaged, packPath, "not a regular file"};
    }
    ZipArchivePtr archive(OpenArchiveFile(packPath));
    if (archive == nullptr) {
        return {kDamaged, packPath,
                "not a readable archive (" + std::to_string(info.st_size) +
                    " bytes; truncated or damaged)" + ZipCode(ZipLastError())};
    }
    for (const char* entry : kTables) {
        // Entry failures name the entry after the pack path, for example "/opt/app/data.rs
        // (TabletCfg.dt)".
        const std::string file = packPath + " (" + entry + ")";
        std::int32_t index = -1;
        ZipEntryInfo entryInfo;
        if (FindEntry(archive.get(), entry, &index, &entryInfo) != zipresult::kOk) {
            return {kDamaged, file, "the archive has no such entry"};
        }
        std::vector<std::uint8_t> bytes;
        if (!ExtractFromArchive(archive.get(), entry, &bytes)) {
            // An entry whose header gives zero uncompressed bytes is reported as empty rather than
            // with an archive error code.
            return {kDamaged, file,
                    entryInfo.uncompressedSize == 0
                        ? std::string("the entry is empty")
                        : "the entry cannot be read whole" + ZipCode(ZipLastError())};
        }
        Json::Value table;
        if (!ParseJsonBytes(bytes, &table) || !table.isObject()) {
            return {kDamaged, file, "the entry is not a JSON object"};
        }
    }
    return {};
}

bool LoadDeviceTables(const std::string& programFolder) {
    // Both are loaded whatever the first gives: a table that loads still serves.
    const bool caps = LoadCapabilityTable(programFolder);
    const bool layouts = LoadLayoutTable(programFolder);
    if (caps && layouts) {
        g_problem = {};
        return true;
    }
    // The pack is checked only after a failure, so a sound pack costs no second read.
    DataPackProblem problem = CheckDataPack(ResourcePackPath(programFolder));
    // CheckDataPack can pass even though a load failed, so a reason naming the failed table is
    // still recorded. When both failed, it names the capability table.
    if (problem.Empty()) {
        // The pack read well the second time: still say that the tables did not load.
        problem = {kDamaged, ResourcePackPath(programFolder),
                   caps ? "the layout table did not load" : "the capability table did not load"};
    }
    g_problem = std::move(problem);
    return false;
}

const DataPackProblem& CurrentDataPackProblem() {
    return g_problem;
}

void SetDataPackProblem(DataPackProblem problem) {
    g_problem = std::move(problem);
}
