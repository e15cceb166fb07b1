/*
 * Claims the socket path, then gives each connection from the current user a connection object of
 * its own.
 */
#include "TGIServiceServer.h"

#include "TGIServiceConnection.h"
#include "TSCLIPeerCredentials.h"

#include <QLocalSocket>

TGIServiceServer::TGIServiceServer(QObject *parent)
    : QObject(parent)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &TGIServiceServer::acceptConnections);
}

bool TGIServiceServer::listen(const QString &socketPath, QString *error)
{
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    // No answer within 200 ms counts as no running service.
    if (probe.waitForConnected(200)) {
        *error = QStringLiteral("A Git service already answers at %1").arg(socketPath);
        return false;
    }
    // A socket file left by a service that died would make listen() fail. It is removed only after
    // the probe, or a live service would lose its path.
    QLocalServer::removeServer(socketPath);
    if (!m_server.listen(socketPath)) {
        *error = m_server.errorString();
        return false;
    }
    return true;
}

void TGIServiceServer::acceptConnections()
{
    // One signal may stand for several waiting clients.
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        const std::optional<TSCLIPeerCredentials> peer
            = TSCLIPeerCredentials::ofSocketDescriptor(socket->socketDescriptor());
        if (!peer || !peer->isCurrentUser()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        new TGIServiceConnection(socket);
    }
}
