// Global hot keys through the desktop portal's global shortcuts (D-Bus), the way a Wayland
// desktop lets a program have a key whichever window has the focus. The desktop binds the
// keys (it may ask the user first) and reports each press; registration answers at once and
// the outcome of the binding arrives later (the log says it).
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QVariantMap>

#include <functional>
#include <map>
#include <string>

#include "platform/IGlobalHotKey.h"

namespace platform {

class PortalGlobalHotKey : public QObject, public IGlobalHotKey {
    Q_OBJECT

public:
    // `say` gets one line for each outcome worth a log entry.
    explicit PortalGlobalHotKey(QDBusConnection bus,
                                std::function<void(const std::string&)> say = {});
    ~PortalGlobalHotKey() override;

    // Whether the bus has the desktop portal with its global shortcuts.
    static bool IsOffered(QDBusConnection bus);

    bool Register(const std::string& name, std::uint32_t modifiers, std::uint32_t key,
                  std::function<void()> pressed, std::string* error) override;
    void Unregister(const std::string& name) override;

    // The shortcut as the portal's preferred trigger: "CTRL+ALT+h"; empty for a key without a
    // name.
    static QString Trigger(std::uint32_t modifiers, std::uint32_t key);

public slots:  // D-Bus delivers signals to public slots only
    void OnActivated(const QDBusMessage& signal);

private:
    struct Key {
        QString trigger;
        std::function<void()> pressed;
    };
    // A new session for the current set of keys: a binding cannot be moved within a session.
    void Rebind();
    void CloseSession();
    // Calls `method` of the portal with a fresh request token; `answered` gets the response.
    void Request(const QString& method, QList<QVariant> arguments, QVariantMap options,
                 std::function<void(uint, const QVariantMap&)> answered);
    QString RequestPath(const QString& token) const;
    QString NewToken();

    QDBusConnection m_bus;
    std::function<void(const std::string&)> m_say;
    std::map<std::string, Key> m_keys;
    QString m_session;     // the bound session's object path; empty while there is none
    unsigned m_generation = 0;  // answers for an older set of keys are dropped
    unsigned m_tokens = 0;
};

}  // namespace platform
