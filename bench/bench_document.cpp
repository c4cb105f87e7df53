// Cost of one pen-record change on a large settings document (6 models, 50 application
// profiles each): read the record, change one curve point, store it and save the document
// (serialise, temporary file, flush to disk, rename). Next to it, in the same run, the plain
// write of the same bytes and the same bytes written the safe way, so the share of the
// document code and of the disk is visible.
#include <benchmark/benchmark.h>

#include <json/writer.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "platform/ManualMainLoop.h"
#include "settings/ZSettingsDocument.h"

namespace {

struct NoDriver : IDriverCommands {
    void SendToCurrentDevice(int) override {}
};

struct Device : ICurrentDevice {
    std::string DeviceType() const override { return "VT7003"; }
    std::int32_t ProfileIndex() const override { return 17; }
    void SetProfileIndex(std::int32_t) override {}
};

Json::Value KeyList(int count, std::uint32_t kinds) {
    Json::Value list(Json::objectValue);
    for (int n = 0; n < count; ++n) {
        KeyFunction fn;
        fn.kinds = kinds;
        fn.modifiers = static_cast<std::uint16_t>(n % 4);
        fn.keys = {static_cast<std::uint8_t>(0x41 + n)};
        fn.customName = n % 3 == 0 ? "Brush size" : "";
        list["key" + std::to_string(n)] = KeyFunctionToJson(fn);
    }
    return list;
}

Json::Value Profile() {
    Json::Value p(Json::objectValue);
    p["HKeys"] = KeyList(13, 1);
    p["SKeys"] = KeyList(8, 2);
    p["PenKeys"] = KeyList(3, 2);
    Json::Value wheel(Json::objectValue);
    wheel["MKeyType"] = 4;
    wheel["CurGroupIndex"] = 0;
    wheel["Number"] = 0;
    for (int g = 0; g < 3; ++g) wheel["group" + std::to_string(g)] = KeyList(2, 1);
    p["MKeys"]["MKey0"] = wheel;
    p["Ctr0X"] = 2730;
    p["Ctr0Y"] = 2730;
    p["Ctr1X"] = 5461;
    p["Ctr1Y"] = 5461;
    return p;
}

Json::Value LargeDocument() {
    Json::Value doc(Json::objectValue);
    for (int m = 0; m < 6; ++m) {
        Json::Value section = Profile();
        section["EnableHKey"] = true;
        section["AbsoluteMode"] = true;
        section["MouseSpeed"] = 10;
        section["ScreenMapAreaRight"] = 1.0;
        section["ScreenMapAreaBottom"] = 1.0;
        for (int a = 0; a < 50; ++a) {
            Json::Value app = Profile();
            app["AppPath"] = "/opt/app" + std::to_string(a) + "/bin/app";
            section["Apps"].append(app);
        }
        doc["VT" + std::to_string(7000 + m)] = section;
    }
    return doc;
}

struct Folder {
    std::string path;
    Folder() {
        char pattern[] = "/tmp/bench_document.XXXXXX";
        path = mkdtemp(pattern);
    }
    ~Folder() { std::system(("rm -rf '" + path + "'").c_str()); }
};

const std::string& DocumentBytes() {
    static const std::string bytes = Json::FastWriter().write(LargeDocument());
    return bytes;
}

void BM_PenChangeAndSave(benchmark::State& state) {
    Folder folder;
    WriteWholeFile(folder.path + "/EKeySetting.dt", DocumentBytes());
    NoDriver driver;
    Device device;
    SettingsDocumentEnv env;
    env.dataFolder = folder.path;
    env.log = [](const std::string&) {};
    ZSettingsDocument doc(env, driver, device);
    if (!doc.LoadSettingsDocument()) {
        state.SkipWithError("document did not load");
        return;
    }
    // The whole change as the pen page makes it: read, write, save and post "UIConfigChanged".
    CmdMsgHub::ScopedInstance hub;
    platform::ManualMainLoop loop;
    hub.Hub().SetHubWindow(&loop);
    std::int32_t n = 0;
    for (auto _ : state) {
        PenRecord pen;
        doc.ReadCurrentPenRecord(&pen);
        pen.ctr0X = ++n % 8192;
        doc.WriteCurrentPenRecord(pen);
        loop.RunPending();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(DocumentBytes().size()));
}
BENCHMARK(BM_PenChangeAndSave)->Unit(benchmark::kMillisecond);

// Writes the document's bytes to one file over and over with `write`.
void WriteTheSameBytes(benchmark::State& state,
                       bool (*write)(const std::string& path, const std::string& bytes)) {
    Folder folder;
    const std::string path = folder.path + "/EKeySetting.dt";
    for (auto _ : state) {
        benchmark::DoNotOptimize(write(path, DocumentBytes()));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(DocumentBytes().size()));
}

void BM_PlainWriteOfTheSameBytes(benchmark::State& state) {
    WriteTheSameBytes(state, WriteWholeFile);
}
BENCHMARK(BM_PlainWriteOfTheSameBytes)->Unit(benchmark::kMillisecond);

void BM_SafeWriteOfTheSameBytes(benchmark::State& state) {
    WriteTheSameBytes(state, [](const std::string& path, const std::string& bytes) {
        return WriteFileAtomic(path, bytes);
    });
}
BENCHMARK(BM_SafeWriteOfTheSameBytes)->Unit(benchmark::kMillisecond);

// Keeps the mean real time of every benchmark while the console shows the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the benchmark, else its one run.
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 &&
                !medians.contains(run.run_name.function_name)) {
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
                medians.insert(run.run_name.function_name);
            }
        }
    }
    std::map<std::string, double> times;
    std::set<std::string> medians;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto change = reporter.times.find("BM_PenChangeAndSave");
    const auto safe = reporter.times.find("BM_SafeWriteOfTheSameBytes");
    if (change != reporter.times.end() && safe != reporter.times.end() && safe->second > 0) {
        std::printf("pen change / safe write of the same bytes: %.2f (target at most 2)\n",
                    change->second / safe->second);
    }
    return 0;
}
