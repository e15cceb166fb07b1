#pragma once

#include <QHash>
#include <QString>

class QDBusConnection;
class QDBusMessage;

// The session bus is the user's, but a bus can be shared: the objects the
// application exports serve only callers whose process runs as this user.
// The bus is asked once per caller: its unique name is never given to another
// connection, and a question asked while a long message is arriving waits
// behind that message. Main thread.
class TSLBusCallerCheck
{
public:
    bool callerIsThisUser(const QDBusMessage &message, const QDBusConnection &connection);
    // Answers a refused caller; true when the call was refused.
    bool refuseOtherUsers(const QDBusMessage &message, const QDBusConnection &connection);

private:
    // By unique bus name.
    QHash<QString, bool> m_callersOfThisUser;
};
