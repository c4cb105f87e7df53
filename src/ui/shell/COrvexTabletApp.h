// The application object: makes sure one copy runs, loads every configuration and table in
// order, runs the main window until the user exits from the tray, and tears down in order.
#pragma once

#include <future>
#include <memory>
#include <optional>
#include <string>

class QApplication;

namespace platform {
struct System;
class IEndpoints;
}  // namespace platform

class COrvexTabletApp {
public:
    // The only argument of an elevated relaunch.
    static constexpr const char* kRelaunchArgument = "7319kq208h63pwm4v2xxbt5nz81";

    COrvexTabletApp(QApplication& qt, platform::System& system, platform::IEndpoints& endpoints);
    ~COrvexTabletApp();

    // Runs the program; returns the process exit code.
    int Run();
    // The window is shown at start even where a tray is available (--show).
    void ShowAtStart() { m_showAtStart = true; }

    // Starts reading the language and device tables on a worker, so that they load while the
    // window system starts; Run waits for them where it needs them. Call before the
    // QApplication exists: only files are read on the worker.
    static std::future<void> PreloadTables(platform::System& system,
                                           std::launch policy = std::launch::async);
    void SetPreloadedTables(std::future<void> tables) { m_tables = std::move(tables); }

    // The program started with an action on its command line (no user interface is built):
    // the exit code, or empty when the program is to start as usual.
    static std::optional<int> RunCommandLine(int argc, char** argv, platform::System& system,
                                             platform::IEndpoints& endpoints);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_showAtStart = false;
    std::future<void> m_tables;
};
