/*
 * Registers the show-window combination with the global hot key service and keeps it in step with
 * the application settings. RegisterStored and Change both go through Register, which records the
 * key it tries, registers it under kName with a callback that runs m_show, and logs any failure.
 * The destructor unregisters only when the last attempt succeeded.
 */
#include "system/ShowHotKey.h"

#include "app/CLogFile.h"
#include "platform/IGlobalHotKey.h"
#include "settings/AppSettings.h"

namespace syspage {

ShowHotKey::ShowHotKey(platform::IGlobalHotKey* service, std::function<void()> show)
    : m_service(service), m_show(std::move(show)) {}

ShowHotKey::~ShowHotKey() {
    if (m_registered && m_service != nullptr) {
        m_service->Unregister(kName);
    }
}

bool ShowHotKey::RegisterStored() {
    HotKey stored;
    int key = 0;
    // A failed read or a stored key outside 1..255 counts as unusable, and the default is
    // registered instead.
    if (AppSettings::Instance().GetHotKey(&stored.shift, &stored.ctrl, &stored.alt, &stored.win,
                                          &key) &&
        key > 0 && key < 256) {
        stored.key = static_cast<std::uint32_t>(key);
    } else {
        stored = DefaultHotKey();
    }
    return Register(stored);
}

bool ShowHotKey::Change(const HotKey& hotKey) {
    // Saved before Register overwrites m_key, so the previous combination can be registered again
    // if storing fails.
    const HotKey previous = m_key;
    if (!Register(hotKey)) {
        return false;
    }
    if (!AppSettings::Instance().SetHotKey(hotKey.shift, hotKey.ctrl, hotKey.alt, hotKey.win,
                                           static_cast<int>(hotKey.key))) {
        // A key that would be gone at the next start is not taken: the stored one comes back.
        Register(previous);
        return false;
    }
    return true;
}

bool ShowHotKey::Register(const HotKey& hotKey) {
    m_key = hotKey;
    // This text is what gets logged when there is no service, since Register is then never called
    // to fill it in.
    std::string error = "no global hot key service";
    // The callback captures this; it stays registered until the destructor unregisters kName.
    m_registered = m_service != nullptr && m_service->Register(
                                               kName, hotKey.Modifiers(), hotKey.key,
                                               [this] {
                                                   if (m_show) {
                                                       m_show();
                                                   }
                                               },
                                               &error);
    if (!m_registered) {
        AppLog().Write("the hot key (modifiers " + std::to_string(hotKey.Modifiers()) + ", key " +
                       std::to_string(hotKey.key) + ") cannot be registered: " + error);
    }
    return m_registered;
}

}  // namespace syspage
