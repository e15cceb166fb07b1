#pragma once

#include <QDBusVirtualObject>
#include <QString>

#include <functional>

// The helper on the session bus: it owns "app.tessellarium.v4.TessellariumLantern"
// (so that one helper runs per session) and answers at
// /app/tessellarium/v4/TessellariumLantern, interface of the same name:
//   terminate()        the application asks the helper to quit; honoured only
//                      when the caller owns the application's name
//                      "app.tessellarium.v4", refused for anyone else;
//   performShortcut(s) a second start of the helper from the command line
//                      hands over one of the shortcut actions; callers of
//                      this user only. The answer comes once the action is
//                      done: for a request to the application, once it took
//                      it, or an error with the reason when it did not.
// Main thread.
class LanternBusService : public QDBusVirtualObject
{
public:
    static inline const QString BusName = QStringLiteral("app.tessellarium.v4.TessellariumLantern");
    static inline const QString ObjectPath = QStringLiteral("/app/tessellarium/v4/TessellariumLantern");
    static inline const QString Interface = QStringLiteral("app.tessellarium.v4.TessellariumLantern");
    static inline const QString ApplicationBusName = QStringLiteral("app.tessellarium.v4");

    using TerminateHandler = std::function<void()>;
    static inline const QString NotReceivedError
        = QStringLiteral("app.tessellarium.v4.TessellariumLantern.Error.NotReceived");

    // Called once the action is done: whether it was, and why not.
    using ShortcutDone = std::function<void(bool performed, const QString &failure)>;
    // The answer: whether the name is a known action (done is called only then).
    using ShortcutHandler = std::function<bool(const QString &name, ShortcutDone done)>;

    LanternBusService(TerminateHandler terminate, ShortcutHandler shortcut);
    ~LanternBusService() override;

    // Takes the bus name and exports the object; false when another helper
    // owns the name or there is no session bus.
    bool registerOnSessionBus();

    // Whether a helper owns the name on the session bus.
    static bool helperRuns();
    // Hands the action over to the helper that owns the name and waits until
    // it is done; the reason when it fails, empty on success.
    static QString performShortcutInRunningHelper(const QString &name);

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    TerminateHandler m_terminate;
    ShortcutHandler m_shortcut;
    bool m_registered = false;
};
