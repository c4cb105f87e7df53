// Start-up of the app next to a minimal Qt Widgets program, in alternating runs, and peak
// memory. The app starts twice per round, as a desktop with a tray starts it: at login into
// the tray (time to "tray ready"), and from the menu with --show (time to the first painted
// window). The aims: tray ready within 1.5 times the minimal program's, the window within 2.
//
//   bench_startup [runs] [app path] [baseline path]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Run {
    double trayMs = -1;
    double shownMs = -1;
    long peakKb = 0;
};

Run RunOnce(const std::string& program, const std::string& scratch, const char* argument,
            const char* exitAt) {
    const std::string probe = scratch + "/probe.txt";
    std::remove(probe.c_str());
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    env.push_back("TABLET_STARTUP_PROBE=" + probe);
    env.push_back(std::string("TABLET_STARTUP_PROBE_EXIT=") + exitAt);
    env.push_back("TABLET_TRAY=1");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = program;
    std::string arg = argument != nullptr ? argument : "";
    char* argv[] = {path.data(), argument != nullptr ? arg.data() : nullptr, nullptr};

    const long long start = NowNs();
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
        std::fprintf(stderr, "cannot start %s\n", path.c_str());
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);

    Run run;
    run.peakKb = usage.ru_maxrss;
    std::ifstream marks(probe);
    std::string name;
    long long at = 0;
    while (marks >> name >> at) {
        const double ms = static_cast<double>(at - start) / 1e6;
        if (name == "tray" && run.trayMs < 0) run.trayMs = ms;
        if (name == "shown" && run.shownMs < 0) run.shownMs = ms;
    }
    return run;
}

double Median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    const std::string self = argv[0];
    const std::string folder = self.substr(0, self.rfind('/'));
    const std::string app = argc > 2 ? argv[2] : folder + "/TabletSettings";
    const std::string baseline = argc > 3 ? argv[3] : folder + "/bench_minimal_qt";
    char scratchTemplate[] = "/tmp/tablet-startup-XXXXXX";
    const std::string scratch = mkdtemp(scratchTemplate);

    std::map<std::string, std::vector<Run>> results;
    for (int i = 0; i < runs; ++i) {
        // Alternate, so that drifting machine load hits both alike.
        results["app tray"].push_back(RunOnce(app, scratch, nullptr, "tray"));
        results["app show"].push_back(RunOnce(app, scratch, "--show", "shown"));
        results["minimal"].push_back(RunOnce(baseline, scratch, nullptr, "shown"));
    }
    std::printf("%-9s %12s %12s %12s\n", "program", "tray ms", "shown ms", "peak MiB");
    std::map<std::string, double> tray, shown, memory;
    for (const auto& [name, list] : results) {
        std::vector<double> trays, shows, peaks;
        for (const auto& r : list) {
            trays.push_back(r.trayMs);
            shows.push_back(r.shownMs);
            peaks.push_back(static_cast<double>(r.peakKb) / 1024.0);
        }
        tray[name] = Median(trays);
        shown[name] = Median(shows);
        memory[name] = Median(peaks);
        std::printf("%-9s %12.1f %12.1f %12.1f\n", name.c_str(), tray[name], shown[name],
                    memory[name]);
    }
    std::printf("ratio     %12.2f %12.2f %12.2f   (medians of %d alternating runs)\n",
                tray["app tray"] / tray["minimal"], shown["app show"] / shown["minimal"],
                memory["app show"] / memory["minimal"], runs);
    std::printf("aim       %12.2f %12.2f\n", 1.5, 2.0);
    return 0;
}
