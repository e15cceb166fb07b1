#include "TSCLIApplicationConnection.h"

#include "TSCLICommunicationException.h"
#include "TSCLIConnectionPath.h"
#include "TSCLIPeerCredentials.h"
#include "TSCLIProxyProtocol.h"
#include "TSCLISerializedDiffInvocation.h"
#include "TSLDebugLog.h"

#include <QCborMap>
#include <QDeadlineTimer>
#include <QFileInfo>

#include <utility>

namespace Protocol = TSCLIProxyProtocol;

std::unique_ptr<TSCLIApplicationConnection> TSCLIApplicationConnection::connectToServer(const QString &socketPath,
                                                                                        QString *failure)
{
    // A folder that another user controls could hold anybody's socket.
    const QString folder = QFileInfo(socketPath).absolutePath();
    if (!TSCLIConnectionPath::isPrivateFolder(folder)) {
        *failure = QStringLiteral("%1 is not a private folder of this user").arg(folder);
        return nullptr;
    }
    std::unique_ptr<TSCLIApplicationConnection> connection(new TSCLIApplicationConnection);
    if (!connection->m_socket.connectToPath(socketPath, failure))
        return nullptr;
    const auto server = TSCLIPeerCredentials::ofSocketDescriptor(connection->m_socket.descriptor());
    if (!server || !server->isCurrentUser()) {
        *failure = QStringLiteral("the server at %1 runs as another user").arg(socketPath);
        return nullptr;
    }
    const auto greeting = connection->readMessage(-1);
    const QCborMap *message = std::get_if<QCborMap>(&greeting);
    if (!message || !message->value(Protocol::ProcessIDKey).isInteger()) {
        *failure = QStringLiteral("the server at %1 sent no greeting").arg(socketPath);
        return nullptr;
    }
    connection->m_applicationProcessID = qint32(message->value(Protocol::ProcessIDKey).toInteger());
    connection->m_bundleVersion = message->value(Protocol::BundleVersionKey).toInteger();
    return connection;
}

std::optional<QString> TSCLIApplicationConnection::GUIDForDocumentWithTSDiffInvocation(const TSCLISerializedDiffInvocation &invocation,
                                                                                      QString *refusal)
{
    const QCborValue result = call(Protocol::GUIDForDocumentMethod, invocation.toCbor());
    if (result.isString())
        return result.toString();
    if (refusal && result.isMap())
        *refusal = result.toMap().value(Protocol::ErrorKey).toString();
    return std::nullopt;
}

void TSCLIApplicationConnection::markChangesetWithUUIDAsClosed(const QString &identifier)
{
    call(Protocol::MarkChangesetClosedMethod, identifier);
}

void TSCLIApplicationConnection::requestAuthorizationForPath(const QString &path)
{
    call(Protocol::RequestAuthorizationMethod, path);
}

std::optional<QString> TSCLIApplicationConnection::openFilesHandedOver(const QCborArray &paths, QString *error)
{
    const QCborValue result = call(Protocol::OpenFilesMethod, paths);
    if (result.isString())
        return result.toString();
    *error = result.toMap().value(Protocol::ErrorKey).toString();
    return std::nullopt;
}

TSCLIApplicationConnection::WaitResult TSCLIApplicationConnection::waitForEvent(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(milliseconds));
    while (m_pendingEvents.empty()) {
        const auto message = readMessage(int(deadline.remainingTime()));
        if (std::holds_alternative<TimedOut>(message))
            return TimedOut {};
        if (std::holds_alternative<Closed>(message))
            return Closed {};
        // A stray reply has no waiter any more; only events count here.
        if (auto event = eventFromMessage(std::get<QCborMap>(message)))
            m_pendingEvents.push_back(std::move(*event));
    }
    Event event = std::move(m_pendingEvents.front());
    m_pendingEvents.pop_front();
    return event;
}

QCborValue TSCLIApplicationConnection::call(const QString &method, const QCborValue &argument)
{
    QCborMap request {{Protocol::MethodKey, method}};
    if (!argument.isUndefined())
        request.insert(Protocol::ArgumentKey, argument);
    if (!m_socket.writeAll(TSCLIMessageFraming::frame(request)))
        throw TSCLICommunicationException();
    const auto reply = readReply();
    if (!reply)
        throw TSCLICommunicationException();
    return reply->value(Protocol::ResultKey);
}

std::optional<QCborMap> TSCLIApplicationConnection::readReply()
{
    for (;;) {
        auto message = readMessage(-1);
        QCborMap *map = std::get_if<QCborMap>(&message);
        if (!map)
            return std::nullopt;
        auto event = eventFromMessage(*map);
        if (!event)
            return std::move(*map);
        m_pendingEvents.push_back(std::move(*event));
    }
}

std::variant<QCborMap, TSCLIApplicationConnection::TimedOut, TSCLIApplicationConnection::Closed>
TSCLIApplicationConnection::readMessage(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(milliseconds));
    QByteArray received;
    for (;;) {
        // Bytes that arrived before the peer closed still count.
        m_framing.append(std::exchange(received, QByteArray()));
        if (auto message = m_framing.takeMessage())
            return std::move(*message);
        if (m_framing.isBad()) {
            TSLDebugLog(QStringLiteral("Tessellarium sent a malformed message"));
            m_socket.close();
            return Closed {};
        }
        switch (m_socket.readAvailable(received, deadline.isForever() ? -1 : int(deadline.remainingTime()))) {
        case TSCLILocalSocket::ReadResult::Data:
            break;
        case TSCLILocalSocket::ReadResult::TimedOut:
            return TimedOut {};
        case TSCLILocalSocket::ReadResult::Closed:
            return Closed {};
        }
    }
}

std::optional<TSCLIApplicationConnection::Event> TSCLIApplicationConnection::eventFromMessage(const QCborMap &message)
{
    const QCborValue name = message.value(Protocol::NotificationKey);
    if (!name.isString())
        return std::nullopt;
    const QCborValue object = message.value(Protocol::ObjectKey);
    const QCborValue error = message.value(Protocol::ErrorKey);
    return Event {name.toString(), object.isString() ? object.toString() : QString(), error.isString() ? error.toString() : QString()};
}
