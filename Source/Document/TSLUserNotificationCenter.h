#pragma once

#include "TSLUserNotificationRegistry.h"

#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The application's one door to user notifications: the desktop's
// org.freedesktop.Notifications server on the session bus. Notifications may
// be shown when a server answers GetServerInformation; a request is sent a
// tenth of a second after it is posted, and a new request with the
// identifier of one still shown takes its place. The centre remembers what
// it posted (the server keeps no list to ask), forgets a notification when
// the server reports it closed, calls the caller's default action when the
// user clicks it, and removes notifications by identifier or by thread. It
// takes the server's signals only from the bus name's owner. One shared
// instance, made by the application at start-up; main thread.
class TSLUserNotificationCenter : public QObject
{
    Q_OBJECT

public:
    static inline const QString ServiceName = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString ObjectPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString ApplicationName = QStringLiteral("Tessellarium");
    static inline const QString ApplicationIcon = QStringLiteral("app.tessellarium.v4");
    // Carries the thread identifier, for servers that group by it.
    static inline const QString ThreadIdentifierHint = QStringLiteral("x-tessellarium-thread-identifier");
    static inline const QString UrgencyHint = QStringLiteral("urgency");
    static inline const QString DefaultActionKey = QStringLiteral("default");
    static inline const QString DefaultActionLabel = QStringLiteral("Open");
    static inline const QString LiveChangesetThreadIdentifierPrefix
        = QStringLiteral("app.tessellarium.UserNotification.LiveChangeset");
    static constexpr int DeliveryDelayMilliseconds = 100;

    // How a notification shows while the application is in front: a banner,
    // or only in the server's list. Servers know no such choice; a banner
    // is sent with normal urgency, a list-only one with low urgency.
    enum Presentation : int { PresentationList = 8, PresentationBanner = 16, PresentationListAndBanner = 24 };
    // The server shows this picture in place of the application's icon.
    static inline const QString ImagePathHint = QStringLiteral("image-path");
    // A server with this capability reads the body as markup.
    static inline const QString BodyMarkupCapability = QStringLiteral("body-markup");

    struct Request
    {
        QString identifier; // not empty
        QString threadIdentifier;
        QString title;
        QString body;
        Presentation presentation = PresentationList;
        // Servers know no subtitle: it becomes the body's first line.
        QString subtitle{};
        // A picture file of the notification's own, or empty.
        QString imagePath{};
    };

    static TSLUserNotificationCenter &defaultUserNotificationCenter();

    // The answer comes on the main thread.
    void checkAuthorizationWithCompletion(std::function<void(bool authorized)> completion);
    // Posts the notification unless no server answers; the default action,
    // when given, runs on the main thread once the user clicks the notification.
    void postUserNotification(const Request &request, std::function<void()> defaultAction = {});

    void removeDeliveredNotificationsWithIdentifiers(const QStringList &identifiers);
    void removeAllDeliveredNotifications();
    // Removes every notification whose thread does not begin with the prefix
    // (all of them for an empty prefix).
    void removeDeliveredNotificationsExceptThreadIdentifierPrefix(const QString &prefix);
    // Removes the notifications of exactly that thread (none for an empty one).
    void removeDeliveredNotificationsWithThreadIdentifier(const QString &threadIdentifier);

    const TSLUserNotificationRegistry &registry() const { return m_registry; }

private slots:
    void notificationClosed(uint serverID, uint reason);
    void actionInvoked(uint serverID, const QString &actionKey);

private:
    TSLUserNotificationCenter();
    void deliver(const Request &request, bool withDefaultAction);
    void notify(const Request &request, bool withDefaultAction, bool bodyIsMarkup);
    void closeOnServer(uint serverID);

    TSLUserNotificationRegistry m_registry;
};
