#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <utility>

// A notification server for tests, on a bus connection of its own (so that
// it is a peer of the application, as a desktop's server is): it answers
// GetServerInformation, GetCapabilities, Notify and CloseNotification,
// records every call and sends the server's signals on request.
class TSTestNotificationServer : public QDBusVirtualObject
{
public:
    struct Notification
    {
        uint replacesID = 0;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    static inline const QString ServiceName = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString ObjectPath = QStringLiteral("/org/freedesktop/Notifications");

    explicit TSTestNotificationServer(const QString &connectionName = QStringLiteral("ts-test-notification-server"))
        : m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
    {
    }
    ~TSTestNotificationServer() override
    {
        stop();
        QDBusConnection::disconnectFromBus(m_connection.name());
    }

    bool start()
    {
        return m_connection.isConnected() && m_connection.registerVirtualObject(ObjectPath, this)
            && m_connection.registerService(ServiceName);
    }
    void stop()
    {
        m_connection.unregisterService(ServiceName);
        m_connection.unregisterObject(ObjectPath);
    }
    QDBusConnection &connection() { return m_connection; }
    // While held, Notify is recorded but not answered, so a test can act in
    // the moment a real server takes to reply.
    void holdNotifyReplies() { m_holdingReplies = true; }
    void releaseNotifyReplies()
    {
        m_holdingReplies = false;
        for (const QDBusMessage &reply : std::exchange(m_heldReplies, {}))
            m_connection.send(reply);
    }

    void emitNotificationClosed(uint id, uint reason = 2)
    {
        QDBusMessage signal = QDBusMessage::createSignal(ObjectPath, ServiceName, QStringLiteral("NotificationClosed"));
        signal << id << reason;
        m_connection.send(signal);
    }
    void emitActionInvoked(uint id, const QString &key)
    {
        QDBusMessage signal = QDBusMessage::createSignal(ObjectPath, ServiceName, QStringLiteral("ActionInvoked"));
        signal << id << key;
        m_connection.send(signal);
    }

    QString introspect(const QString &) const override { return QString(); }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QString member = message.member();
        const QList<QVariant> arguments = message.arguments();
        if (member == QLatin1String("GetServerInformation")) {
            connection.send(message.createReply(QVariantList{QStringLiteral("test"), QStringLiteral("tessellarium"),
                                                             QStringLiteral("1"), QStringLiteral("1.2")}));
            return true;
        }
        if (member == QLatin1String("GetCapabilities")) {
            connection.send(message.createReply(QVariant::fromValue(capabilities)));
            return true;
        }
        if (member == QLatin1String("Notify") && arguments.size() == 8 && refusesNotify) {
            connection.send(message.createErrorReply(RefusalErrorName, QStringLiteral("refused by the test")));
            return true;
        }
        if (member == QLatin1String("Notify") && arguments.size() == 8) {
            Notification notification;
            notification.replacesID = arguments[1].toUInt();
            notification.summary = arguments[3].toString();
            notification.body = arguments[4].toString();
            notification.actions = arguments[5].toStringList();
            notification.hints = qdbus_cast<QVariantMap>(arguments[6]);
            notifications.append(notification);
            const uint id = notification.replacesID ? notification.replacesID : uint(notifications.size() + 40);
            const QDBusMessage reply = message.createReply(QVariant::fromValue(id));
            if (m_holdingReplies)
                m_heldReplies.append(reply);
            else
                connection.send(reply);
            return true;
        }
        if (member == QLatin1String("CloseNotification") && arguments.size() == 1) {
            closed.append(arguments[0].toUInt());
            connection.send(message.createReply());
            return true;
        }
        return false;
    }

    static inline const QString RefusalErrorName = QStringLiteral("org.freedesktop.Notifications.Error.Refused");
    // While set, Notify is answered with an error named RefusalErrorName.
    bool refusesNotify = false;
    QList<Notification> notifications;
    QList<uint> closed;
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};

private:
    QDBusConnection m_connection;
    bool m_holdingReplies = false;
    QList<QDBusMessage> m_heldReplies;
};

// A fixture base whose server holds the name for the whole suite: a
// notification one of its tests posts would otherwise start the desktop's
// server, which keeps the name from a server a later test starts.
template <typename Fixture> class TSWithSuiteNotificationServer : public Fixture
{
protected:
    static void SetUpTestSuite()
    {
        notificationServer = new TSTestNotificationServer;
        ASSERT_TRUE(notificationServer->start());
    }
    static void TearDownTestSuite()
    {
        delete notificationServer;
        notificationServer = nullptr;
    }
    static inline TSTestNotificationServer *notificationServer = nullptr;
};
