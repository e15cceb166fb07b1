/*
 * Compares the user id that the bus reports for a caller with the process's own, remembers the
 * verdict by bus name and answers a foreign caller with an AccessDenied error.
 */
#include "TSLBusCallerCheck.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <unistd.h>

bool TSLBusCallerCheck::callerIsThisUser(const QDBusMessage &message, const QDBusConnection &connection)
{
    const auto known = m_callersOfThisUser.constFind(message.service());
    if (known != m_callersOfThisUser.constEnd())
        return *known;
    const QDBusReply<uint> uid = connection.interface()->serviceUid(message.service());
    const bool thisUser = uid.isValid() && uid.value() == ::getuid();
    // Only a real answer is remembered: without a user id the call is refused, but the next one
    // asks again.
    if (uid.isValid())
        m_callersOfThisUser.insert(message.service(), thisUser);
    return thisUser;
}

bool TSLBusCallerCheck::refuseOtherUsers(const QDBusMessage &message, const QDBusConnection &connection)
{
    if (callerIsThisUser(message, connection))
        return false;
    connection.send(message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("Not this user's request.")));
    return true;
}
