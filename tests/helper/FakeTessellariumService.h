/*
 * Receives real D-Bus calls inside the test process and keeps them for comparison. The constructor
 * opens a named connection, registers the object and claims the service name; handleMessage then
 * unpacks each call, stores it and replies. Calls arrive through the event loop, so a test has to
 * keep it running until the list fills.
 */
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QVariantMap>

// Stands in for the application on the session bus: a connection of its own
// owns "app.tessellarium.v4" and records every call to its comparison
// services with the exact arguments; it answers true, or never when silent.
// Activate of org.freedesktop.Application is recorded and answered too.
class FakeTessellariumService : public QDBusVirtualObject
{
public:
    struct Call
    {
        QString member;
        // Kept as received, because the exact wire types can no longer be seen in the unpacked
        // values.
        QString signature;
        QList<QVariantMap> items;
        QVariantMap source;
        QString userData;
    };

    QList<Call> calls;
    bool silent = false;

    // The connection name must be one not in use in this process, or Qt hands back the connection
    // that already has it. The object is registered before the service name, so whoever sees the
    // name also finds the object.
    explicit FakeTessellariumService(const QString &connectionName)
        : m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
    {
        m_connection.registerVirtualObject(QStringLiteral("/app/tessellarium/v4"), this);
        m_owned = m_connection.registerService(QStringLiteral("app.tessellarium.v4"));
    }

    ~FakeTessellariumService() override
    {
        m_connection.unregisterObject(QStringLiteral("/app/tessellarium/v4"));
        m_connection.unregisterService(QStringLiteral("app.tessellarium.v4"));
        QDBusConnection::disconnectFromBus(m_connection.name());
    }

    // False when another connection already held the name; the calls would then go there.
    bool ownsName() const { return m_owned; }
    QDBusConnection &connection() { return m_connection; }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() == QLatin1String("org.freedesktop.Application")) {
            calls.append({message.member(), message.signature(), {}, {}, {}});
            connection.send(message.createReply());
            return true;
        }
        if (message.interface() != QLatin1String("app.tessellarium.v4.service"))
            return false;
        Call call{message.member(), message.signature(), {}, {}, {}};
        const QList<QVariant> arguments = message.arguments();
        // A call with another number of arguments is still recorded, with its member and signature
        // but no items.
        if (arguments.size() == 3) {
            // Qt leaves nested containers packed in a QDBusArgument, so the list of maps is read
            // out element by element.
            const QDBusArgument items = arguments[0].value<QDBusArgument>();
            items.beginArray();
            while (!items.atEnd()) {
                QVariantMap item;
                items >> item;
                call.items.append(item);
            }
            items.endArray();
            call.source = qdbus_cast<QVariantMap>(arguments[1]);
            call.userData = arguments[2].toString();
        }
        calls.append(call);
        // When silent, the call is taken but never answered, so the caller runs into its timeout.
        if (!silent)
            connection.send(message.createReply(true));
        else
            message.setDelayedReply(true);
        return true;
    }

private:
    QDBusConnection m_connection;
    bool m_owned = false;
};
