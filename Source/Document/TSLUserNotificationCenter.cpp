/*
 * Posts desktop notifications over D-Bus without blocking, and keeps a registry entry for each
 * from the moment of posting. A post goes through a server check, a short delay, a capability
 * query and the Notify call; each later step first looks whether the entry still exists, because
 * removing the entry is how a pending request is cancelled. The id in Notify's reply is stored in
 * the entry and links the server's later close and click signals to the caller's identifier.
 * Removals take the entry out first and then close the notification on the server if its id is
 * known.
 */
#include "TSLUserNotificationCenter.h"

#include "PLError.h"
#include "TSLAnalytics.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

// The service's name is also its interface name, so it is passed twice.
static QDBusMessage userNotificationCall(const QString &method)
{
    return QDBusMessage::createMethodCall(TSLUserNotificationCenter::ServiceName, TSLUserNotificationCenter::ObjectPath,
                                          TSLUserNotificationCenter::ServiceName, method);
}

// Created on first use and never deleted, so it is not torn down among the static objects at exit.
TSLUserNotificationCenter &TSLUserNotificationCenter::defaultUserNotificationCenter()
{
    static auto *center = new TSLUserNotificationCenter();
    return *center;
}

TSLUserNotificationCenter::TSLUserNotificationCenter()
{
    // Naming the service makes the bus connection deliver only the signals
    // of the name's current owner.
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(ServiceName, ObjectPath, ServiceName, QStringLiteral("NotificationClosed"), this,
                SLOT(notificationClosed(uint, uint)));
    bus.connect(ServiceName, ObjectPath, ServiceName, QStringLiteral("ActionInvoked"), this,
                SLOT(actionInvoked(uint, QString)));
}

void TSLUserNotificationCenter::checkAuthorizationWithCompletion(std::function<void(bool authorized)> completion)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Deferred to the event loop, so the completion never runs inside the caller's own call,
        // just as when the bus answers.
        QTimer::singleShot(0, this, [completion] { completion(false); });
        return;
    }
    auto *watcher = new QDBusPendingCallWatcher(
        bus.asyncCall(userNotificationCall(QStringLiteral("GetServerInformation"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [completion](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        // Only whether an answer came matters; the server's details are ignored. An error reply or
        // a timeout counts as no server.
        completion(!finished->isError());
    });
}

void TSLUserNotificationCenter::postUserNotification(const Request &request, std::function<void()> defaultAction)
{
    // Noted before the action is moved into the registry, which leaves the parameter unusable for
    // this test.
    const bool withDefaultAction = bool(defaultAction);
    // Registered before anything is sent, so a removal during the check or the delay can find and
    // cancel the request. The id 0 lets the registry carry over the id of a notification already
    // shown under this identifier.
    m_registry.insert(request.identifier, {0, request.threadIdentifier, std::move(defaultAction)});
    checkAuthorizationWithCompletion([this, request, withDefaultAction](bool authorized) {
        if (!authorized) {
            // Nothing will be shown, so the entry must not stay listed as delivered.
            m_registry.take(request.identifier);
            return;
        }
        QTimer::singleShot(DeliveryDelayMilliseconds, this, [this, request, withDefaultAction] {
            // A removal in the meantime covers the request too.
            if (m_registry.contains(request.identifier))
                deliver(request, withDefaultAction);
        });
    });
}

void TSLUserNotificationCenter::deliver(const Request &request, bool withDefaultAction)
{
    // Servers that read the body as markup would take a file name's "<" or
    // "&" for tags, so the body is escaped for them; asked at every delivery,
    // as the server may have been replaced since the last one.
    auto *capabilities = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(userNotificationCall(QStringLiteral("GetCapabilities"))), this);
    connect(capabilities, &QDBusPendingCallWatcher::finished, this,
            [this, request, withDefaultAction](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<QStringList> reply = *finished;
                // When the server does not answer this query, the body is sent as plain text.
                const bool bodyIsMarkup = !reply.isError() && reply.value().contains(BodyMarkupCapability);
                // Checked again because a removal may have come while the server was answering;
                // notify reads the entry without testing for it.
                if (m_registry.contains(request.identifier))
                    notify(request, withDefaultAction, bodyIsMarkup);
            });
}

// Requires a registry entry for the request's identifier, as it dereferences the lookup directly.
void TSLUserNotificationCenter::notify(const Request &request, bool withDefaultAction, bool bodyIsMarkup)
{
    QDBusMessage call = userNotificationCall(QStringLiteral("Notify"));
    // The urgency hint must travel as a byte, hence uchar. PresentationListAndBanner (24) has bit
    // 16 set and gives 1; PresentationList (8) does not and gives 0.
    QVariantMap hints = {{ThreadIdentifierHint, request.threadIdentifier},
                         {UrgencyHint, QVariant::fromValue(uchar(request.presentation & PresentationBanner ? 1 : 0))}};
    if (!request.imagePath.isEmpty())
        hints.insert(ImagePathHint, request.imagePath);
    const QString text
        = request.subtitle.isEmpty() ? request.body : request.subtitle + QLatin1Char('\n') + request.body;
    // Escaping comes after joining, so the subtitle is covered as well.
    const QString body = bodyIsMarkup ? text.toHtmlEscaped() : text;
    // Actions are sent as a flat list of key and label pairs; without a default action the list is
    // empty and the server offers none.
    const QStringList actions = withDefaultAction ? QStringList{DefaultActionKey, DefaultActionLabel} : QStringList();
    // The order and integer types follow Notify's signature. The second argument is the id to
    // replace, where 0 asks for a new notification; the final -1 leaves the display time to the
    // server.
    call << ApplicationName << m_registry.entry(request.identifier)->serverID << ApplicationIcon << request.title
         << body << actions << hints << qint32(-1);
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    const QString identifier = request.identifier;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, identifier](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        const QDBusPendingReply<uint> reply = *finished;
        if (reply.isError()) {
            qCritical("%s - Error: %s", Q_FUNC_INFO, qUtf8Printable(reply.error().message()));
            TSLAnalytics::sharedAnalytics().captureError(
                PLError(reply.error().name(), 0, {{PLError::LocalizedDescriptionKey, reply.error().message()}}));
            // A failed posting is forgotten, so it is not listed as shown.
            m_registry.take(identifier);
            return;
        }
        // Removed while the server was answering: the notification is on
        // screen now, and only its id can take it away.
        if (!m_registry.contains(identifier)) {
            closeOnServer(reply.value());
            return;
        }
        m_registry.setServerID(identifier, reply.value());
    });
}

// The reply is not awaited, so a failure here goes unnoticed by the caller.
void TSLUserNotificationCenter::closeOnServer(uint serverID)
{
    QDBusMessage call = userNotificationCall(QStringLiteral("CloseNotification"));
    call << serverID;
    QDBusConnection::sessionBus().asyncCall(call);
}

void TSLUserNotificationCenter::removeDeliveredNotificationsWithIdentifiers(const QStringList &identifiers)
{
    for (const QString &identifier : identifiers) {
        const std::optional<TSLUserNotificationRegistry::Entry> entry = m_registry.take(identifier);
        // An id of 0 means Notify has not been answered yet. Nothing can be closed now; the reply
        // handler in notify finds the entry gone and closes the notification then.
        if (entry && entry->serverID != 0)
            closeOnServer(entry->serverID);
    }
}

void TSLUserNotificationCenter::removeAllDeliveredNotifications()
{
    removeDeliveredNotificationsWithIdentifiers(m_registry.identifiers());
}

void TSLUserNotificationCenter::removeDeliveredNotificationsExceptThreadIdentifierPrefix(const QString &prefix)
{
    removeDeliveredNotificationsWithIdentifiers(m_registry.identifiersExceptThreadIdentifierPrefix(prefix));
}

void TSLUserNotificationCenter::removeDeliveredNotificationsWithThreadIdentifier(const QString &threadIdentifier)
{
    removeDeliveredNotificationsWithIdentifiers(m_registry.identifiersWithThreadIdentifier(threadIdentifier));
}

void TSLUserNotificationCenter::notificationClosed(uint serverID, uint)
{
    // An unknown id, such as one already removed here, is ignored. The reason for closing makes no
    // difference.
    if (const std::optional<QString> identifier = m_registry.identifierForServerID(serverID))
        m_registry.take(*identifier);
}

void TSLUserNotificationCenter::actionInvoked(uint serverID, const QString &actionKey)
{
    if (actionKey != DefaultActionKey)
        return;
    const std::optional<QString> identifier = m_registry.identifierForServerID(serverID);
    if (!identifier)
        return;
    // The action is moved out before it runs, so a second click signal finds none, and the action
    // may itself remove the notification.
    if (const std::function<void()> action = m_registry.takeDefaultAction(*identifier))
        action();
}
