/*
 * Listens on one local socket and keeps the list of tools connected to it. Each accepted socket is
 * checked for its peer's user, wrapped in a TSCLIProxyConnection, listed and greeted, and events
 * go to whatever is on the list at that moment. A connection leaves the list when it reports
 * finished or when closeConnections empties it, and is deleted later from the event loop.
 */
#include "TSCLIProxy.h"

#include "PLPrivateTemporaryDirectory.h"
#include "TSCLIPeerCredentials.h"
#include "TSCLIProxyConnection.h"
#include "TSCLIProxyProtocol.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtDebug>

#include <unistd.h>
#include <utility>

namespace Protocol = TSCLIProxyProtocol;

static QString defaultSocketPath()
{
    // Without a folder the path stays empty, which listen() treats as a failure, instead of
    // becoming a bare name that would resolve somewhere else.
    const QString folder = PLPrivateTemporaryDirectory::sharedPath();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(Protocol::ConnectionName);
}

TSCLIProxy::TSCLIProxy(TSCLIProxyDelegate &delegate, const QString &socketPath, QObject *parent)
    : QObject(parent)
    , m_delegate(delegate)
    , m_socketPath(socketPath)
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &TSCLIProxy::acceptConnections);
    if (!listen())
        qWarning("%s", qUtf8Printable(UnableToCreateServiceFormat.arg(Protocol::ConnectionName)));
}

TSCLIProxy::TSCLIProxy(TSCLIProxyDelegate &delegate, QObject *parent)
    : TSCLIProxy(delegate, defaultSocketPath(), parent)
{
}

TSCLIProxy::~TSCLIProxy() = default;

bool TSCLIProxy::isListening() const
{
    return m_server->isListening();
}

void TSCLIProxy::postNotification(const QString &name, const std::optional<QString> &object, const QString &error)
{
    // A copy: a send finds a tool that has gone at once, and its connection
    // then leaves the list (it is deleted only later).
    const QList<TSCLIProxyConnection *> connections = m_connections;
    for (TSCLIProxyConnection *connection : connections)
        connection->sendEvent(name, object, error);
}

void TSCLIProxy::postApplicationWillTerminate()
{
    // The order matters: closing the server first means no tool connects too late to hear the
    // event, and closing the connections last lets the event be written.
    stopListening();
    postNotification(Protocol::WillTerminateNotification, std::nullopt);
    closeConnections();
}

void TSCLIProxy::stopListening()
{
    m_server->close();
}

void TSCLIProxy::closeConnections()
{
    // The list is emptied before the loop, so a finished signal raised by a closing socket finds
    // nothing in removeConnection and does not schedule a second deletion.
    const QList<TSCLIProxyConnection *> connections = std::exchange(m_connections, {});
    for (TSCLIProxyConnection *connection : connections) {
        connection->closeAfterWriting();
        connection->deleteLater();
    }
}

bool TSCLIProxy::listen()
{
    if (m_socketPath.isEmpty())
        return false;
    // Listening with owner-only access replaces whatever file is at the path,
    // so a running application's socket must be recognised first: one that
    // answers belongs to it; one that nobody answers on was left by an
    // application that did not quit cleanly.
    QLocalSocket probe;
    probe.connectToServer(m_socketPath);
    if (probe.waitForConnected(1000))
        return false;
    QLocalServer::removeServer(m_socketPath);
    return m_server->listen(m_socketPath);
}

void TSCLIProxy::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // A peer whose credentials cannot be read is refused like one of another user.
        const auto peer = TSCLIPeerCredentials::ofSocketDescriptor(socket->socketDescriptor());
        if (!peer || !peer->isCurrentUser()) {
            qWarning("TSCLIProxy refused a connection from another user");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto *connection = new TSCLIProxyConnection(socket, *peer, m_delegate, this);
        // Connected and listed before the greeting is sent: a tool that has already gone can make
        // that send fail, and its finished signal must find the connection on the list.
        connect(connection, &TSCLIProxyConnection::finished, this,
                [this, connection] { removeConnection(connection); });
        m_connections.append(connection);
        connection->sendGreeting(qint32(::getpid()), Protocol::TSDiffBundleVersion);
    }
}

void TSCLIProxy::removeConnection(TSCLIProxyConnection *connection)
{
    // finished can arrive twice for one connection, and only the first finds it listed. The signal
    // comes from the connection's own code, which is why it is not deleted on the spot.
    if (m_connections.removeOne(connection))
        connection->deleteLater();
}
