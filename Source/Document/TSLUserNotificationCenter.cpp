#include "TSLUserNotificationCenter.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <QVariantMap>

TSLUserNotificationCenter &TSLUserNotificationCenter::defaultUserNotificationCenter()
{
    static auto *center = new TSLUserNotificationCenter();
    return *center;
}

void TSLUserNotificationCenter::checkAuthorizationWithCompletion(std::function<void(bool authorized)> completion)
{
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    bool authorized = false;
    if (bus) {
        authorized = bus->isServiceRegistered(ServiceName).value();
        if (!authorized)
            authorized = bus->activatableServiceNames().value().contains(ServiceName);
    }
    QTimer::singleShot(0, this, [completion, authorized] { completion(authorized); });
}

void TSLUserNotificationCenter::postUserNotification(const Request &request)
{
    QDBusMessage call = QDBusMessage::createMethodCall(ServiceName, ObjectPath, ServiceName, QStringLiteral("Notify"));
    const QVariantMap hints = {{ThreadIdentifierHint, request.threadIdentifier}};
    call << ApplicationName << m_notificationIDs.value(request.identifier) << ApplicationIcon << request.title
         << request.body << QStringList() << hints << qint32(-1);
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    const QString identifier = request.identifier;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, identifier](QDBusPendingCallWatcher *finished) {
        const QDBusPendingReply<uint> reply = *finished;
        if (!reply.isError())
            m_notificationIDs.insert(identifier, reply.value());
        finished->deleteLater();
    });
}
