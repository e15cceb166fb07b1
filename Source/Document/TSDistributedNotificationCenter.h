#pragma once

#include "TSCLIProxy.h"
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// Notifications that leave the application: each is sent to the waiting
// command-line tools over their own connections (when the server runs) and
// as a signal on the session bus, with the document's GUID as its one
// argument. Listeners accept a signal only from the process that owns the
// application's bus name, so no other local program can forge an outcome.
// Main thread only.
class TSDistributedNotificationCenter : public QObject
{
    Q_OBJECT

public:
    static inline const QString ObjectPath = QStringLiteral("/app/tessellarium/DistributedNotifications");
    static inline const QString Interface = QStringLiteral("app.tessellarium.DistributedNotifications");

    static TSDistributedNotificationCenter &defaultCenter();

    // The server of the command-line tool; none until the application starts it.
    void setCLIProxy(TSCLIProxy *proxy) { m_proxy = proxy; }
    void postNotificationName(const QString &name, const QString &object);
    // Tells the tools that a file of the document could not be shown, and
    // why; only they wait on a document's files, so the bus hears nothing.
    void postFileNotShown(const QString &documentGUID, const QString &reason);
    // Tells the tools that the files the document shows side by side were all
    // read, after the reasons of those that could not be shown.
    void postFilesRead(const QString &documentGUID);

    // Calls the block with the object of every signal of that name sent by
    // the owner of the bus name; false when the session bus is unreachable.
    static bool addObserver(QObject *context, const QString &name, const QString &senderBusName,
                            std::function<void(const QString &object)> block);

private:
    QPointer<TSCLIProxy> m_proxy;
};
