#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

// The application's user notifications, posted to the desktop's
// org.freedesktop.Notifications service on the session bus. Notifications
// are allowed when such a service is there (running or startable); a new
// notification with the identifier of an earlier one replaces it. One shared
// instance; main thread.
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

    struct Request
    {
        QString identifier;
        QString threadIdentifier;
        QString title;
        QString body;
    };

    static TSLUserNotificationCenter &defaultUserNotificationCenter();

    // The answer comes on the main thread.
    void checkAuthorizationWithCompletion(std::function<void(bool authorized)> completion);
    void postUserNotification(const Request &request);

private:
    QHash<QString, uint> m_notificationIDs;
};
