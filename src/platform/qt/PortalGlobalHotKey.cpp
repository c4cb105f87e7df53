/*
 * Registers global hot keys through the portal's GlobalShortcuts D-Bus interface. Register and
 * Unregister edit m_keys and call Rebind, which closes any session and asks for a new one with
 * CreateSession. When that answer arrives, Rebind binds every key with BindShortcuts. Request
 * sends each call asynchronously and hears its Response through a RequestAnswer on the predicted
 * request path. m_generation discards answers for an older key set. OnActivated maps presses
 * reported for the current session back to callbacks by name.
 */
#include "platform/qt/PortalGlobalHotKey.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>

#include "platform/qt/X11GlobalHotKey.h"

// Last: Xlib's macros (Status, Bool, None) clash with the toolkit's headers.
#include <X11/Xlib.h>

namespace {

// Calls go to kShortcuts at kPath, answers come from kRequest objects, and sessions are closed
// through kSession.
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");

// One entry of BindShortcuts' a(sa{sv}).
struct PortalShortcut {
    // Rebind sets this to the registration name, and Activated reports it back for the m_keys
    // lookup.
    QString id;
    QVariantMap properties;
};

// Writes one entry as a (s, a{sv}) struct, so a QList of them marshals as BindShortcuts' array.
QDBusArgument& operator<<(QDBusArgument& out, const PortalShortcut& shortcut) {
    out.beginStructure();
    out << shortcut.id << shortcut.properties;
    out.endStructure();
    return out;
}

// The reading side; the D-Bus meta type registration needs both operators.
const QDBusArgument& operator>>(const QDBusArgument& in, PortalShortcut& shortcut) {
    in.beginStructure();
    in >> shortcut.id >> shortcut.properties;
    in.endStructure();
    return in;
}

}  // namespace

// Lets PortalShortcut travel in a QVariant, which QVariant::fromValue in Rebind relies on.
Q_DECLARE_METATYPE(PortalShortcut)

namespace platform {

namespace {

// Hears the Response signal of one request object, once.
class RequestAnswer : public QObject {
    Q_OBJECT

public:
    // Subscribes to Response on this request path at construction, before the method call is sent;
    // the parent owns the object until Response deletes it.
    RequestAnswer(QDBusConnection bus, QString path,
                  std::function<void(uint, const QVariantMap&)> answered, QObject* parent)
        : QObject(parent), m_bus(std::move(bus)), m_path(std::move(path)),
          m_answered(std::move(answered)) {
        m_bus.connect(kService, m_path, kRequest, QStringLiteral("Response"), this,
                      SLOT(Response(uint, QVariantMap)));
    }
    ~RequestAnswer() override {
        m_bus.disconnect(kService, m_path, kRequest, QStringLiteral("Response"), this,
                         SLOT(Response(uint, QVariantMap)));
    }

    // Routes a failed method call through the normal answer path: code 2 with the reason under
    // "error", which Rebind's callbacks log.
    void Fail(const QString& reason) {
        QVariantMap results;
        results.insert(QStringLiteral("error"), reason);
        Response(2, results);
    }

public slots:
    // The callback runs at most once: it is moved out and cleared before the call, so a later Fail
    // or repeated signal finds it empty; every call schedules deletion.
    void Response(uint response, const QVariantMap& results) {
        if (m_answered) {
            auto answered = std::move(m_answered);
            m_answered = nullptr;
            answered(response, results);
        }
        deleteLater();
    }

private:
    QDBusConnection m_bus;
    QString m_path;
    std::function<void(uint, const QVariantMap&)> m_answered;
};

// Session and request paths carry the caller's unique bus name: ":1.42" becomes "1_42".
QString SenderPart(const QDBusConnection& bus) {
    QString sender = bus.baseService();
    if (sender.startsWith(QLatin1Char(':'))) {
        sender.remove(0, 1);
    }
    return sender.replace(QLatin1Char('.'), QLatin1Char('_'));
}

}  // namespace

// The marshalling types are registered before any BindShortcuts call. Activated is heard for every
// session on the portal object, and OnActivated keeps only this one's.
PortalGlobalHotKey::PortalGlobalHotKey(QDBusConnection bus,
                                       std::function<void(const std::string&)> say)
    : m_bus(std::move(bus)), m_say(std::move(say)) {
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    m_bus.connect(kService, kPath, kShortcuts, QStringLiteral("Activated"), this,
                  SLOT(OnActivated(QDBusMessage)));
}

// Stops hearing activations before the session is closed.
PortalGlobalHotKey::~PortalGlobalHotKey() {
    m_bus.disconnect(kService, kPath, kShortcuts, QStringLiteral("Activated"), this,
                     SLOT(OnActivated(QDBusMessage)));
    CloseSession();
}

// Reads the interface's version property; an error reply, e.g. for an unknown interface, means not
// offered.
bool PortalGlobalHotKey::IsOffered(QDBusConnection bus) {
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kShortcuts << QStringLiteral("version");
    // A portal that does not answer in time is as good as none for a start-up decision.
    const QDBusMessage reply = bus.call(get, QDBus::Block, 3000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// Modifiers come first in a fixed order, then the keysym name; e.g. modifiers 6 (bits 2 and 4)
// give "CTRL+SHIFT+" followed by the name.
QString PortalGlobalHotKey::Trigger(std::uint32_t modifiers, std::uint32_t key) {
    const unsigned long sym = KeySymOfVirtualKey(key);
    // A zero keysym, or one Xlib cannot name, gives an empty trigger, which Register refuses.
    const char* name = sym == 0 ? nullptr : XKeysymToString(sym);
    if (name == nullptr) {
        return {};
    }
    QStringList parts;
    if ((modifiers & 2) != 0) parts << QStringLiteral("CTRL");
    if ((modifiers & 1) != 0) parts << QStringLiteral("ALT");
    if ((modifiers & 4) != 0) parts << QStringLiteral("SHIFT");
    if ((modifiers & 8) != 0) parts << QStringLiteral("LOGO");
    parts << QString::fromLatin1(name);
    return parts.join(QLatin1Char('+'));
}

// A second Register under the same name replaces the first. True only means a rebind was started;
// the binding's outcome arrives later through say.
bool PortalGlobalHotKey::Register(const std::string& name, std::uint32_t modifiers,
                                  std::uint32_t key, std::function<void()> pressed,
                                  std::string* error) {
    const QString trigger = Trigger(modifiers, key);
    if (trigger.isEmpty()) {
        *error = "the key has no name the desktop knows";
        return false;
    }
    if (!m_bus.isConnected()) {
        *error = "no session bus";
        return false;
    }
    m_keys[name] = Key{trigger, std::move(pressed)};
    Rebind();
    return true;
}

// Unknown names change nothing and cost no new session.
void PortalGlobalHotKey::Unregister(const std::string& name) {
    if (m_keys.erase(name) > 0) {
        Rebind();
    }
}

// Activations are ignored while no session is bound, when they carry too few arguments, or when
// they belong to another session.
void PortalGlobalHotKey::OnActivated(const QDBusMessage& signal) {
    // (o session_handle, s shortcut_id, t timestamp, a{sv} options)
    const QList<QVariant> args = signal.arguments();
    if (m_session.isEmpty() || args.size() < 2 ||
        args[0].value<QDBusObjectPath>().path() != m_session) {
        return;
    }
    // The shortcut id is the registration name; a key removed since binding finds nothing.
    const auto it = m_keys.find(args[1].toString().toStdString());
    if (it != m_keys.end() && it->second.pressed) {
        it->second.pressed();
    }
}

// Each call closes the old session and bumps m_generation, so callbacks still pending for the old
// key set return early; an empty set ends with no session.
void PortalGlobalHotKey::Rebind() {
    CloseSession();
    const unsigned generation = ++m_generation;
    if (m_keys.empty()) {
        return;
    }
    QVariantMap options;
    // Session and request tokens share one counter, so no two repeat within this object.
    options.insert(QStringLiteral("session_handle_token"), NewToken());
    Request(QStringLiteral("CreateSession"), {}, options,
            [this, generation](uint response, const QVariantMap& results) {
                if (generation != m_generation) {
                    return;
                }
                // A string by the interface's description; some portals send an object path.
                const QVariant handle = results.value(QStringLiteral("session_handle"));
                const QString session = handle.userType() == qMetaTypeId<QDBusObjectPath>()
                                            ? handle.value<QDBusObjectPath>().path()
                                            : handle.toString();
                if (response != 0 || session.isEmpty()) {
                    if (m_say) {
                        m_say("the desktop refused a global shortcut session (" +
                              results.value(QStringLiteral("error")).toString().toStdString() +
                              ")");
                    }
                    return;
                }
                // The session is recorded before BindShortcuts answers, so CloseSession and
                // OnActivated already treat it as current.
                m_session = session;
                QList<PortalShortcut> shortcuts;
                for (const auto& [name, key] : m_keys) {
                    QVariantMap properties;
                    // Every key gets the same description text.
                    properties.insert(QStringLiteral("description"),
                                      QStringLiteral("Show the Tablet Settings window"));
                    properties.insert(QStringLiteral("preferred_trigger"), key.trigger);
                    shortcuts.append(PortalShortcut{QString::fromStdString(name), properties});
                }
                // Arguments are the session path, the shortcut array and an empty parent window
                // string; Request appends the options.
                Request(QStringLiteral("BindShortcuts"),
                        {QVariant::fromValue(QDBusObjectPath(session)),
                         QVariant::fromValue(shortcuts), QString()},
                        {}, [this, generation](uint bound, const QVariantMap& answer) {
                            // Only logs the outcome; a refused binding leaves m_session set, so
                            // the session is still closed later.
                            if (generation == m_generation && m_say) {
                                m_say(bound == 0 ? "the desktop bound the global shortcuts"
                                                 : "the desktop did not bind the global shortcuts (" +
                                                       answer.value(QStringLiteral("error"))
                                                           .toString()
                                                           .toStdString() +
                                                       ")");
                            }
                        });
            });
}

// Sends Close without waiting and clears the path at once, so OnActivated stops matching that
// session.
void PortalGlobalHotKey::CloseSession() {
    if (m_session.isEmpty()) {
        return;
    }
    m_bus.call(QDBusMessage::createMethodCall(kService, m_session, kSession,
                                              QStringLiteral("Close")),
               QDBus::NoBlock);
    m_session.clear();
}

// Each call gets a fresh handle_token, which fixes the request object path where RequestAnswer
// waits for the Response; a watcher turns a failed call into Fail.
void PortalGlobalHotKey::Request(const QString& method, QList<QVariant> arguments,
                                 QVariantMap options,
                                 std::function<void(uint, const QVariantMap&)> answered) {
    const QString token = NewToken();
    options.insert(QStringLiteral("handle_token"), token);
    // Listen before asking: the answer may come before the call returns.
    QPointer<RequestAnswer> answer =
        new RequestAnswer(m_bus, RequestPath(token), std::move(answered), this);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kShortcuts, method);
    // Options go last, as the a{sv} argument that ends each of these portal calls.
    arguments.append(options);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // The QPointer becomes null once the RequestAnswer has answered and deleted itself, so a late
    // call error after a Response does nothing.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [answer, method](QDBusPendingCallWatcher* w) {
                if (w->isError() && answer) {
                    answer->Fail(method + QStringLiteral(": ") + w->error().message());
                }
                w->deleteLater();
            });
}

// Example: unique name ":1.42" and token "tablet_settings_3" give
// /org/freedesktop/portal/desktop/request/1_42/tablet_settings_3.
QString PortalGlobalHotKey::RequestPath(const QString& token) const {
    return kPath + QStringLiteral("/request/") + SenderPart(m_bus) + QLatin1Char('/') + token;
}

// The counter only grows, so the first token is "tablet_settings_1" and none repeats.
QString PortalGlobalHotKey::NewToken() {
    return QStringLiteral("tablet_settings_%1").arg(++m_tokens);
}

}  // namespace platform

#include "PortalGlobalHotKey.moc"
