/*
 * Picks the global hot key mechanism from the Qt platform name. Any platform other than Wayland
 * gets X11 grabs. On Wayland the desktop portal is used when the session bus answers for it;
 * otherwise a stub refuses every registration with kNoGlobalKeysReason.
 */
#include "platform/qt/GlobalHotKeys.h"

#include <QDBusConnection>

#include "platform/qt/PortalGlobalHotKey.h"
#include "platform/qt/X11GlobalHotKey.h"

namespace platform {

namespace {

class NoGlobalHotKey : public IGlobalHotKey {
public:
    // Refuses every key and writes the reason through error, which must not be null.
    bool Register(const std::string&, std::uint32_t, std::uint32_t, std::function<void()>,
                  std::string* error) override {
        *error = kNoGlobalKeysReason;
        return false;
    }
    void Unregister(const std::string&) override {}
    bool Offered() const override { return false; }
};

}  // namespace

std::unique_ptr<IGlobalHotKey> MakeGlobalHotKey(const QString& platformName,
                                                std::function<void(const std::string&)> say) {
    // Any name not starting with "wayland", e.g. "xcb", gets the X11 grab without touching the
    // bus.
    if (!platformName.startsWith(QLatin1String("wayland"))) {
        return std::make_unique<X11GlobalHotKey>();
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (PortalGlobalHotKey::IsOffered(bus)) {
        // say may be empty, so it is checked before each use.
        if (say) {
            say("global hot keys through the desktop portal");
        }
        return std::make_unique<PortalGlobalHotKey>(bus, std::move(say));
    }
    if (say) {
        say(std::string("Wayland without the desktop portal's global shortcuts: ") +
            kNoGlobalKeysReason);
    }
    return std::make_unique<NoGlobalHotKey>();
}

}  // namespace platform
