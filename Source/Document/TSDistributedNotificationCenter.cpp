/*
 * Sends a notification along two routes: to the command-line tools through the proxy, when one is
 * set, and to the session bus as a signal that bears the notification's name. The two file reports
 * take only the proxy route. Listening doesn't involve the proxy: each registration creates a
 * small receiver object, which the bus library calls by slot name and which hands the signal's
 * string to the caller's block.
 */
#include "TSDistributedNotificationCenter.h"

#include "TSCLIProxy.h"
#include "TSCLIProxyProtocol.h"

#include <QDBusConnection>
#include <QDBusMessage>

TSDistributedNotificationCenter &TSDistributedNotificationCenter::defaultCenter()
{
    static TSDistributedNotificationCenter center;
    return center;
}

void TSDistributedNotificationCenter::postNotificationName(const QString &name, const QString &object)
{
    // The pointer clears itself when the proxy is destroyed; this route is then skipped and the
    // bus signal still goes out.
    if (m_proxy)
        m_proxy->postNotification(name, object);
    QDBusMessage signal = QDBusMessage::createSignal(ObjectPath, Interface, name);
    signal << object;
    QDBusConnection::sessionBus().send(signal);
}

void TSDistributedNotificationCenter::postFileNotShown(const QString &documentGUID, const QString &reason)
{
    if (m_proxy)
        m_proxy->postNotification(TSCLIProxyProtocol::FileNotShownNotification, documentGUID, reason);
}

void TSDistributedNotificationCenter::postFilesRead(const QString &documentGUID)
{
    if (m_proxy)
        m_proxy->postNotification(TSCLIProxyProtocol::FilesReadNotification, documentGUID);
}

namespace {
// Receives one signal name for one block; lives as long as its context.
class SignalReceiver : public QObject
{
    Q_OBJECT

public:
    SignalReceiver(QObject *context, std::function<void(const QString &)> block)
        : QObject(context)
        , m_block(std::move(block))
    {
    }

public slots:
    void receive(const QString &object) { m_block(object); }

private:
    std::function<void(const QString &)> m_block;
};
} // namespace

bool TSDistributedNotificationCenter::addObserver(QObject *context, const QString &name, const QString &senderBusName,
                                                  std::function<void(const QString &object)> block)
{
    // The context owns the receiver as its parent, so deleting the context also ends the
    // subscription.
    auto *receiver = new SignalReceiver(context, std::move(block));
    // Naming the service makes the bus library match only signals whose
    // sender is the current owner of that name.
    const bool connected = QDBusConnection::sessionBus().connect(senderBusName, ObjectPath, Interface, name, receiver,
                                                                 SLOT(receive(QString)));
    // Nothing would ever call an unconnected receiver, yet it would stay with the context until
    // that goes.
    if (!connected)
        delete receiver;
    return connected;
}

#include "TSDistributedNotificationCenter.moc"
