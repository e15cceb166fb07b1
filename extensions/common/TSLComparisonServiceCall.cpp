/*
 * Builds and performs the D-Bus call behind each comparison request. perform first rejects items
 * the bus cannot carry, then needs a connected session bus, and only then sends the message from
 * makeCall and blocks for the answer. Each of these failures returns false and fills error if the
 * caller gave one.
 */
#include "TSLComparisonServiceCall.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusReply>

namespace TSLComparisonServiceCall {

QString unsendableReason(const QList<QVariantMap> &items)
{
    for (const QVariantMap &item : items) {
        for (const QVariant &value : item) {
            // Only strings are checked; a byte array, such as a PNG's, may hold zero bytes.
            if (value.typeId() == QMetaType::QString && value.toString().contains(QChar(0)))
                return QStringLiteral("The text holds a NUL character, which cannot be compared as text.");
        }
    }
    return QString();
}

QDBusMessage makeCall(const QString &service, const QList<QVariantMap> &items, const QVariantMap &source)
{
    QDBusMessage call
        = QDBusMessage::createMethodCall(ApplicationBusName, ServicesObjectPath, ServicesInterface, service);
    // Written element by element, with the element type given up front, so that even an empty list
    // has the signature aa{sv}.
    QDBusArgument marshalledItems;
    marshalledItems.beginArray(QMetaType::fromType<QVariantMap>());
    for (const QVariantMap &item : items)
        marshalledItems << item;
    marshalledItems.endArray();
    call << QVariant::fromValue(marshalledItems) << source << QString();
    return call;
}

bool perform(const QString &service, const QList<QVariantMap> &items, const QVariantMap &source, QString *error,
             int timeoutMilliseconds)
{
    const QString unsendable = unsendableReason(items);
    if (!unsendable.isEmpty()) {
        if (error)
            *error = unsendable;
        return false;
    }
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        if (error)
            *error = QStringLiteral("No session bus.");
        return false;
    }
    const QDBusReply<bool> reply = bus.call(makeCall(service, items, source), QDBus::Block, timeoutMilliseconds);
    if (!reply.isValid()) {
        if (error)
            *error = reply.error().message();
        return false;
    }
    // A service that answers false leaves error untouched, which lets a caller tell a refusal from
    // a failed call.
    return reply.value();
}

} // namespace TSLComparisonServiceCall
