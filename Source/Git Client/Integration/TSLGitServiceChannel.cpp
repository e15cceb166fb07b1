/*
 * Speaks the framed CBOR protocol with the Git service over a local socket. A request gets a
 * number and an entry in the pending table, and its frame is queued to the channel's thread, which
 * does the writing. Incoming frames are matched by that number: an event leaves the entry in
 * place, while a reply or an error removes it. The table is shared between threads under a mutex,
 * and handlers are called after it is released, so they may send further requests.
 */
#include "TSLGitServiceChannel.h"

#include "TGIRecordCoding.h"
#include "TGIServiceProtocol.h"
#include "TSCLIPeerCredentials.h"
#include "TSLGitIntegrationService.h"
#include "TSLGitServiceLauncher.h"

#include <QCborMap>
#include <QCborStreamReader>
#include <QLocalSocket>

using namespace TGIServiceProtocol;

TSLGitServiceChannel::TSLGitServiceChannel(TSLGitIntegrationService *owner)
    : m_owner(owner)
    , m_socket(new QLocalSocket(this))
{
    connect(m_socket, &QLocalSocket::readyRead, this, &TSLGitServiceChannel::readReplies);
    connect(m_socket, &QLocalSocket::disconnected, this, [this] {
        // The waiting requests are failed with a reason before the owner is told. The owner's
        // close would otherwise end them with an empty one, which is not logged.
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
    // The peer's user is checked before any request is written. Credentials that can't be read
    // count as a mismatch.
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
        // The entry is in the table before the frame is queued, so a fast reply can't arrive ahead
        // of it.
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
    // A reply that comes later finds no entry and is dropped.
    m_pending.remove(identifier);
}

void TSLGitServiceChannel::disconnectFromService()
{
    // The signals are cut first, so a closing begun on this side is not reported as the service
    // going away.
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
        // Swapping empties the table in one step, so a request is ended here or by its reply, not
        // by both.
        pending.swap(m_pending);
    }
    for (const Pending &request : std::as_const(pending)) {
        if (request.failure)
            request.failure(reason);
    }
}

void TSLGitServiceChannel::readReplies()
{
    // One read may bring part of a frame or several frames. The loop delivers the complete ones,
    // and the rest waits for the next signal.
    m_framing.append(m_socket->readAll());
    while (std::optional<QByteArray> frame = m_framing.takeFrame()) {
        if (!deliver(*frame))
            m_framing.markBad();
    }
    if (m_framing.isBad())
        m_socket->abort();
}

// The reply's values or the event's arguments come last in their message: the handler reads
// them from where they start, and nothing is read twice.
bool TSLGitServiceChannel::deliver(const QByteArray &frame)
{
    QCborStreamReader reader(frame);
    if (!reader.isMap())
        return false;
    reader.enterContainer();
    qint64 identifier = -1;
    std::optional<QString> event;
    QString error;
    QVarLengthArray<char, 32> keyBytes;
    while (reader.lastError() == QCborError::NoError && reader.hasNext()) {
        keyBytes.clear();
        TGIRecordCoding::readTextBytes(reader, keyBytes);
        const QLatin1String key(keyBytes.data(), keyBytes.size());
        if (key == ReplyKey) {
            // Uses the identifier read so far, so the message must carry it ahead of the reply. If
            // it came later, the number would still be -1 and no request would match.
            deliverReply(identifier, reader);
            return reader.lastError() == QCborError::NoError;
        }
        if (key == ArgumentsKey && event) {
            deliverEvent(identifier, *event, reader);
            return reader.lastError() == QCborError::NoError;
        }
        if (key == IdentifierKey)
            identifier = TGIRecordCoding::readInteger(reader).value_or(-1);
        else if (key == EventKey)
            event = TGIRecordCoding::readText(reader);
        else if (key == ErrorKey)
            error = TGIRecordCoding::readText(reader);
        else
            reader.next();
    }
    if (reader.lastError() != QCborError::NoError)
        return false;
    if (event) {
        // The single byte 0x80 is an empty CBOR array, so an event sent without arguments still
        // gives its handler an array to read.
        QCborStreamReader noArguments(QByteArray(1, char(0x80)));
        deliverEvent(identifier, *event, noArguments);
        return true;
    }
    Pending request;
    {
        std::lock_guard lock(m_mutex);
        // A message with neither reply nor event ends its request as failed, with whatever error
        // text it held.
        request = m_pending.take(identifier);
    }
    if (request.failure)
        request.failure(error);
    return true;
}

void TSLGitServiceChannel::deliverEvent(qint64 identifier, const QString &event, QCborStreamReader &arguments)
{
    std::function<void(const QString &, QCborStreamReader &)> handler;
    {
        std::lock_guard lock(m_mutex);
        // The handler is copied and the entry stays, since more events and the final reply may
        // follow.
        handler = m_pending.value(identifier).event;
    }
    if (handler)
        handler(event, arguments);
}

void TSLGitServiceChannel::deliverReply(qint64 identifier, QCborStreamReader &values)
{
    Pending request;
    {
        std::lock_guard lock(m_mutex);
        request = m_pending.take(identifier);
    }
    if (request.reply)
        request.reply(values);
}
