// The global key combination that brings the main window forward. The stored combination is
// registered as the program starts, whether or not the settings page is ever built; the page
// only shows it and changes it.
#pragma once

#include <functional>
#include <string>

#include "system/SysSettingRules.h"

namespace platform {
class IGlobalHotKey;
}

namespace syspage {

class ShowHotKey {
public:
    static constexpr const char* kName = "ShowMainWnd";

    // `service` (null where the system has no global keys) outlives this object; `show` runs
    // when the combination is pressed.
    ShowHotKey(platform::IGlobalHotKey* service, std::function<void()> show);
    ~ShowHotKey();
    ShowHotKey(const ShowHotKey&) = delete;
    ShowHotKey& operator=(const ShowHotKey&) = delete;

    // Registers the combination of the application settings, Ctrl + Alt + H when none (or an
    // unusable one) is stored. False, logged, when it cannot be registered.
    bool RegisterStored();
    // Moves the key to `hotKey` and stores it. When it cannot be registered nothing is stored,
    // the key is not registered any more, and false. When it cannot be stored the previous
    // combination is registered again, and false.
    bool Change(const HotKey& hotKey);

    // The combination registered, or tried last.
    const HotKey& Key() const { return m_key; }
    bool Registered() const { return m_registered; }

private:
    bool Register(const HotKey& hotKey);

    platform::IGlobalHotKey* m_service;
    std::function<void()> m_show;
    HotKey m_key;
    bool m_registered = false;
};

}  // namespace syspage
