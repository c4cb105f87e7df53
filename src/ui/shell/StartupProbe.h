// Start-up marks for the benchmark: when TABLET_STARTUP_PROBE names a file, each mark appends
// "<name> <monotonic nanoseconds>" to it.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

class StartupProbe : public QObject {
public:
    StartupProbe() {
        if (const char* path = std::getenv("TABLET_STARTUP_PROBE")) {
            m_path = path;
        }
    }
    bool Enabled() const { return !m_path.empty(); }

    // A mark without a probe object (before the application exists).
    static void MarkOnce(const char* name) { StartupProbe().Mark(name); }

    void Mark(const char* name) const {
        if (m_path.empty()) {
            return;
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (std::FILE* f = std::fopen(m_path.c_str(), "ae")) {
            std::fprintf(f, "%s %lld\n", name,
                         static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fclose(f);
        }
    }

    // Marks "shown" on the window's first paint, then runs done.
    void MarkWhenShown(QWidget* window, std::function<void()> done) {
        m_done = std::move(done);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint || event->type() == QEvent::Expose) {
            watched->removeEventFilter(this);
            Mark("shown");
            if (m_done) {
                m_done();
            }
        }
        return false;
    }

private:
    std::string m_path;
    std::function<void()> m_done;
};
