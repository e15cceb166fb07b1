/*
 * Puts the helper on the session bus under one name and answers two calls there: a request to quit
 * and a request to perform a shortcut. Registration takes the name and then the object, and the
 * destructor gives both back. A second process can pass a shortcut to the helper that owns the
 * name; the call arrives in that helper's handleMessage, which checks the sender before it runs a
 * handler.
 */
#include "LanternBusService.h"

#include "TSLComparisonServiceCall.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTimer>

#include <unistd.h>

// This only describes the methods to callers. handleMessage compares names and signatures itself,
// so a change here needs the same change there.
static const char LanternBusInterfaceXML[] = R"XML(  <interface name="app.tessellarium.v4.TessellariumLantern">
    <method name="terminate"/>
    <method name="performShortcut">
      <arg name="name" type="s" direction="in"/>
      <arg name="performed" type="b" direction="out"/>
    </method>
  </interface>
)XML";

LanternBusService::LanternBusService(TerminateHandler terminate, ShortcutHandler shortcut)
    : m_terminate(std::move(terminate))
    , m_shortcut(std::move(shortcut))
{
}

LanternBusService::~LanternBusService()
{
    // An instance that failed to register must not release the name: another service of this
    // process may hold it on the same shared connection.
    if (!m_registered)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(ObjectPath);
    bus.unregisterService(BusName);
}

bool LanternBusService::registerOnSessionBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Asked first: the bus answers "already the owner" as success, and a
    // second service of this process must not take the first one's name away.
    if (!bus.isConnected() || helperRuns())
        return false;
    // Another process may take the name after the check above. DontQueueService makes that a
    // failure at once instead of a place in the queue, and anything but ServiceRegistered ends the
    // attempt.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> owned = bus.interface()->registerService(
        BusName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!owned.isValid() || owned.value() != QDBusConnectionInterface::ServiceRegistered)
        return false;
    m_registered = bus.registerVirtualObject(ObjectPath, this);
    // A name kept without its object would make helperRuns() true while no one answers the calls.
    if (!m_registered)
        bus.unregisterService(BusName);
    return m_registered;
}

bool LanternBusService::helperRuns()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface()->isServiceRegistered(BusName);
}

QString LanternBusService::performShortcutInRunningHelper(const QString &name)
{
    const QDBusMessage call
        = QDBusMessage::createMethodCall(BusName, ObjectPath, Interface, QStringLiteral("performShortcut")) << name;
    // The helper answers once the application took the request, which may
    // take as long as its own call to the application may.
    const QDBusMessage answer = QDBusConnection::sessionBus().call(
        call, QDBus::Block, TSLComparisonServiceCall::DefaultTimeoutMilliseconds + 5000);
    // An empty result means success. A timeout, a missing helper and a refusal all arrive as error
    // messages and give their text.
    if (answer.type() == QDBusMessage::ErrorMessage)
        return answer.errorMessage();
    if (answer.arguments().value(0).toBool())
        return {};
    return QStringLiteral("The helper does not know the action %1.").arg(name);
}

QString LanternBusService::introspect(const QString &) const
{
    return QString::fromUtf8(LanternBusInterfaceXML);
}

static bool lanternCallerOwnsName(const QDBusMessage &message, const QDBusConnection &connection, const QString &name)
{
    // The sender is given by its unique name, such as ":1.42", so the well-known name must be
    // resolved to its owner's unique name before the two can be compared.
    const QDBusReply<QString> owner = connection.interface()->serviceOwner(name);
    return owner.isValid() && owner.value() == message.service();
}

static bool lanternCallerIsThisUser(const QDBusMessage &message, const QDBusConnection &connection)
{
    const QDBusReply<uint> uid = connection.interface()->serviceUid(message.service());
    return uid.isValid() && uid.value() == ::getuid();
}

bool LanternBusService::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    const QString interface = message.interface();
    // D-Bus lets a caller leave the interface out, so an empty one is accepted. Returning false
    // tells Qt that the message was not handled.
    if (!interface.isEmpty() && interface != Interface)
        return false;
    const QString member = message.member();
    if (member == QLatin1String("terminate") && message.signature().isEmpty()) {
        // Any program on the bus could send this; only the application may.
        if (!lanternCallerOwnsName(message, connection, ApplicationBusName)
            || !lanternCallerIsThisUser(message, connection)) {
            connection.send(message.createErrorReply(QDBusError::AccessDenied,
                                                     QStringLiteral("Only Tessellarium may ask the helper to quit.")));
            // True although refused: the error reply has answered the message, and false would
            // have Qt answer it again.
            return true;
        }
        connection.send(message.createReply());
        // Run from the event loop, after the reply is sent and this method has returned, since the
        // handler may end the service. The lambda holds its own copy of the handler and does not
        // need this object.
        QTimer::singleShot(0, [terminate = m_terminate] { terminate(); });
        return true;
    }
    if (member == QLatin1String("performShortcut") && message.signature() == QLatin1String("s")) {
        if (!lanternCallerIsThisUser(message, connection)) {
            connection.send(
                message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("Not this user's request.")));
            return true;
        }
        // The answer may come after this method returns, so the callback below keeps copies of the
        // message and the connection.
        message.setDelayedReply(true);
        const bool known = m_shortcut(
            message.arguments().value(0).toString(), [message, connection](bool performed, const QString &failure) {
                connection.send(performed ? message.createReply(true)
                                          : message.createErrorReply(NotReceivedError, failure));
            });
        // A known name is answered through the callback, with true or an error. For an unknown one
        // the handler must not call it as well, or the caller would be sent two replies.
        if (!known)
            connection.send(message.createReply(false));
        return true;
    }
    return false;
}
