// Global hot keys grabbed on the X11 root window through a display connection of their own.
// Without an X11 display (a Wayland session) every registration fails.
#pragma once

#include <QObject>

#include <map>
#include <memory>

#include "platform/IGlobalHotKey.h"

class QSocketNotifier;

namespace platform {

class X11GlobalHotKey : public QObject, public IGlobalHotKey {
    Q_OBJECT

public:
    X11GlobalHotKey();
    ~X11GlobalHotKey() override;

    bool Register(const std::string& name, std::uint32_t modifiers, std::uint32_t key,
                  std::function<void()> pressed, std::string* error) override;
    void Unregister(const std::string& name) override;

private:
    struct Grab {
        unsigned int keycode = 0;
        unsigned int mask = 0;
        std::function<void()> pressed;
    };
    void Ungrab(const Grab& grab);
    void OnReadable();

    void* m_display = nullptr;  // Display*
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::map<std::string, Grab> m_grabs;
};

// The X keysym of a Windows virtual-key code; 0 for a code without one.
unsigned long KeySymOfVirtualKey(std::uint32_t virtualKey);

}  // namespace platform
