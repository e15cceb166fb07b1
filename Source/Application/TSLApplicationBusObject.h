#pragma once

#include "TSLApplicationServices.h"
#include "TSLBusCallerCheck.h"

#include <QDBusVirtualObject>
#include <QList>
#include <QThreadPool>
#include <QUrl>
#include <QVariantMap>

#include <functional>

// What the application serves on its bus name at /app/tessellarium/v4: the
// desktop's org.freedesktop.Application (Activate raises the front window,
// Open hands URLs to the application as if it had been started with them,
// ActivateAction runs one of the launcher's actions of the desktop entry),
// the comparison services (app.tessellarium.v4.service) and the comparison
// actions (app.tessellarium.v4.Actions), whose failures are bus errors with
// the actions' texts. Only callers of this user are served. Owned by the
// application delegate; main thread.
class TSLApplicationBusObject : public QDBusVirtualObject
{
public:
    static inline const QString ObjectPath = QStringLiteral("/app/tessellarium/v4");
    static inline const QString ApplicationInterface = QStringLiteral("org.freedesktop.Application");
    static inline const QString ServicesInterface = QStringLiteral("app.tessellarium.v4.service");
    static inline const QString ActionsInterface = QStringLiteral("app.tessellarium.v4.Actions");
    static inline const QString FolderItemsLeftOutTitle
        = QStringLiteral("Some items are missing from the folder comparison");

    using ActivateHandler = std::function<void()>;
    using OpenHandler = std::function<void(const QList<QUrl> &urls)>;
    // Runs the named action; false when there is no such action.
    using ActionHandler = std::function<bool(const QString &name)>;

    TSLApplicationBusObject(ActivateHandler activate, OpenHandler open, ActionHandler action);
    ~TSLApplicationBusObject() override;

    // Exports the object on the session bus; false when it cannot.
    bool registerOnSessionBus();
    TSLApplicationServices &services() { return m_services; }

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    bool handleApplication(const QDBusMessage &message, const QDBusConnection &connection);
    bool handleServices(const QDBusMessage &message, const QDBusConnection &connection);
    bool handleActions(const QDBusMessage &message, const QDBusConnection &connection);
    void replyNoSuchMethod(const QDBusMessage &message, const QDBusConnection &connection) const;

    ActivateHandler m_activate;
    OpenHandler m_open;
    ActionHandler m_action;
    TSLApplicationServices m_services;
    // One thread: reads and checks the services' and actions' requests (their
    // items, files and pictures) in the order they came, never the main thread.
    QThreadPool m_requestReader;
    TSLBusCallerCheck m_callers;
    bool m_registered = false;
};
