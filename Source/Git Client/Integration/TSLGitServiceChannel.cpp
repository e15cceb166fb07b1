#include "TSLGitServiceChannel.h"

#include "TGIServiceProtocol.h"
#include "TSCLIPeerCredentials.h"
#include "TSLGitIntegrationService.h"
#include "TSLGitServiceLauncher.h"

#include <QCborMap>
#include <QLocalSocket>

using namespace TGIServiceProtocol;

TSLGitServiceChannel::TSLGitServiceChannel(TSLGitIntegrationService *owner)
    : m_owner(owner)
    , m_socket(new QLocalSocket(this))
{
    connect(m_socket, &QLocalSocket::readyRead, this, &TSLGitServiceChannel::readReplies);
    connect(m_socket, &QLocalSocket::disconnected, this, [this] {
        failAll(QStringLiteral("The Git service closed the connection"));
        m_owner->channelDidDisconnect();
    });
}

bool TSLGitServiceChannel::connectToService(QString *error)
{
    if (!TSLGitServiceLauncher::ensureRunning(error))
        return false;
    m_socket->connectToServer(TSLGitServiceLauncher::socketPath());
    if (!m_socket->waitForConnected(5000)) {
        *error = m_socket->errorString();
        return false;
    }
    const std::optional<TSCLIPeerCredentials> peer
        = TSCLIPeerCredentials::ofSocketDescriptor(m_socket->socketDescriptor());
    if (!peer || !peer->isCurrentUser()) {
        *error = QStringLiteral("The Git service does not run as this user");
        m_socket->abort();
        return false;
    }
    return true;
}

qint64 TSLGitServiceChannel::send(const QString &operation, const QCborArray &arguments, Pending pending)
{
    qint64 identifier = 0;
    {
        std::lock_guard lock(m_mutex);
        identifier = m_nextIdentifier++;
        m_pending.insert(identifier, std::move(pending));
    }
    const QByteArray frame = TSCLIMessageFraming::frame(
        {{IdentifierKey, identifier}, {OperationKey, operation}, {ArgumentsKey, arguments}});
    QMetaObject::invokeMethod(
        this, [this, frame] { write(frame); }, Qt::QueuedConnection);
    return identifier;
}

void TSLGitServiceChannel::forget(qint64 identifier)
{
    std::lock_guard lock(m_mutex);
    m_pending.remove(identifier);
}

void TSLGitServiceChannel::disconnectFromService()
{
    m_socket->disconnect(this);
    // Written requests still go out (a last "closeRepository").
    m_socket->disconnectFromServer();
}

void TSLGitServiceChannel::write(const QByteArray &frame)
{
    if (m_socket->state() == QLocalSocket::ConnectedState)
        m_socket->write(frame);
}

void TSLGitServiceChannel::failAll(const QString &reason)
{
    QHash<qint64, Pending> pending;
    {
        std::lock_guard lock(m_mutex);
        pending.swap(m_pending);
    }
    for (const Pending &request : std::as_const(pending)) {
        if (request.failure)
            request.failure(reason);
    }
}

void TSLGitServiceChannel::readReplies()
{
    m_framing.append(m_socket->readAll());
    while (std::optional<QCborMap> message = m_framing.takeMessage()) {
        const qint64 identifier = message->value(IdentifierKey).toInteger(-1);
        if (message->contains(EventKey)) {
            std::function<void(const QString &, const QCborArray &)> event;
            {
                std::lock_guard lock(m_mutex);
                event = m_pending.value(identifier).event;
            }
            if (event)
                event(message->value(EventKey).toString(), message->value(ArgumentsKey).toArray());
            continue;
        }
        Pending request;
        {
            std::lock_guard lock(m_mutex);
            request = m_pending.take(identifier);
        }
        if (message->contains(ReplyKey)) {
            if (request.reply)
                request.reply(message->value(ReplyKey).toArray());
        } else if (request.failure) {
            request.failure(message->value(ErrorKey).toString());
        }
    }
    if (m_framing.isBad())
        m_socket->abort();
}
