/*
 * Turns the bytes of one tool's socket into requests and writes the answers back. readRequests
 * feeds m_framing, takes out one complete message at a time and hands it to answer(), whose value
 * goes back under the result key, while nullopt ends the connection. Greeting, events and results
 * all leave through send(), so an event posted while a request is being answered reaches the tool
 * before that request's result.
 */
#include "TSCLIProxyConnection.h"

#include "TSCLIHandedOverFiles.h"
#include "TSCLIProxyDelegate.h"
#include "TSCLIProxyProtocol.h"
#include "TSCLISerializedDiffInvocation.h"
#include "VLProcessInformation.h"

#include <QCborArray>
#include <QDir>
#include <QLocalSocket>
#include <QSet>
#include <QtDebug>

#include <unistd.h>

namespace Protocol = TSCLIProxyProtocol;

TSCLIProxyConnection::TSCLIProxyConnection(QLocalSocket *socket, TSCLIPeerCredentials peer,
                                           TSCLIProxyDelegate &delegate, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_peer(peer)
    , m_delegate(delegate)
{
    // The socket arrives as a child of the server; from here on it lives and dies with this
    // connection.
    m_socket->setParent(this);
    connect(m_socket, &QLocalSocket::readyRead, this, &TSCLIProxyConnection::readRequests);
    connect(m_socket, &QLocalSocket::disconnected, this, &TSCLIProxyConnection::finished);
}

void TSCLIProxyConnection::sendGreeting(qint32 processID, qint64 bundleVersion)
{
    send({{Protocol::ProcessIDKey, processID}, {Protocol::BundleVersionKey, bundleVersion}});
}

void TSCLIProxyConnection::sendEvent(const QString &name, const std::optional<QString> &object, const QString &error)
{
    // A missing object or an empty error leaves its key out of the map, whereas an object that is
    // an empty string is still sent.
    QCborMap event{{Protocol::NotificationKey, name}};
    if (object)
        event.insert(Protocol::ObjectKey, *object);
    if (!error.isEmpty())
        event.insert(Protocol::ErrorKey, error);
    send(event);
}

void TSCLIProxyConnection::closeAfterWriting()
{
    // Written out here: once the application ends, no event loop sends the rest.
    constexpr int WriteOutMilliseconds = 1000;
    // Each wait lasts at most a second, and a failed or timed-out wait ends the loop, so a tool
    // that has stopped reading cannot hold up quitting for long.
    while (m_socket->bytesToWrite() > 0 && m_socket->waitForBytesWritten(WriteOutMilliseconds)) { }
    m_socket->disconnectFromServer();
}

bool TSCLIProxyConnection::isProcessSelfOrAncestor(qint64 candidate, qint64 processIdentifier)
{
    // Walks up the parents: for process 70 with parent 60 and grandparent 50, candidate 50 is
    // found at the third step. Identifiers can be reused during the walk and close a circle, which
    // the visited set breaks.
    QSet<qint64> visited;
    for (qint64 current = processIdentifier; current > 0 && !visited.contains(current);) {
        if (current == candidate)
            return true;
        visited.insert(current);
        current = VLProcessInformation(qint32(current)).parentProcessIdentifier();
    }
    return false;
}

void TSCLIProxyConnection::readRequests()
{
    // Bytes that arrive meanwhile stay in the socket; the outer call reads them once its answer is
    // sent.
    if (m_answering)
        return;
    m_answering = true;
    m_framing.append(m_socket->readAll());
    while (auto request = m_framing.takeMessage()) {
        const auto result = answer(*request);
        if (!result) {
            // Messages queued behind the refused one are discarded with it.
            m_framing = {};
            drop();
            break;
        }
        send({{Protocol::ResultKey, *result}});
        // Requests that came in while a nested event loop ran.
        m_framing.append(m_socket->readAll());
    }
    m_answering = false;
    // takeMessage yields nothing both for an incomplete message and for a broken stream; only the
    // second ends the connection.
    if (m_framing.isBad())
        drop();
}

// A CBOR null is a valid answer that carries no value and keeps the connection open, unlike
// nullopt.
std::optional<QCborValue> TSCLIProxyConnection::answer(const QCborMap &request)
{
    const QString method = request.value(Protocol::MethodKey).toString();
    const QCborValue argument = request.value(Protocol::ArgumentKey);
    if (method == Protocol::ProcessIDMethod)
        return QCborValue(qint64(::getpid()));
    if (method == Protocol::GUIDForDocumentMethod)
        return answerGUIDRequest(argument);
    if (method == Protocol::OpenFilesMethod)
        return answerOpenFilesRequest(argument);
    if (method == Protocol::MarkChangesetClosedMethod) {
        if (!argument.isString())
            return std::nullopt;
        m_delegate.markChangesetWithUUIDAsClosed(argument.toString());
        return QCborValue(QCborValue::Null);
    }
    // There is no sandbox here, so there is no file access to grant.
    if (method == Protocol::RequestAuthorizationMethod)
        return argument.isString() ? std::optional(QCborValue(QCborValue::Null)) : std::nullopt;
    return std::nullopt;
}

// The checks run before the delegate is called, so a refused invocation opens no document. The
// tool gets a string with the identifier, a map with the reason for refused files, or null when
// the caller is not its ancestor or no document results. A parent of 0 names no caller and skips
// the ancestor check.
std::optional<QCborValue> TSCLIProxyConnection::answerGUIDRequest(const QCborValue &argument)
{
    const auto invocation = TSCLISerializedDiffInvocation::fromCbor(argument);
    if (!invocation)
        return std::nullopt;
    // The caller's process decides the road a changeset takes and whose
    // environment is read; only a process the tool really descends from counts.
    if (invocation->parentPID() != 0 && !isProcessSelfOrAncestor(invocation->parentPID(), m_peer.processIdentifier)) {
        qWarning("TSCLIProxy refused an invocation naming process %d, which did not start the tool",
                 invocation->parentPID());
        return QCborValue(QCborValue::Null);
    }
    if (const auto refusal = TSCLIHandedOverFiles::refusalOf(*invocation))
        return QCborValue(QCborMap{{Protocol::ErrorKey, *refusal}});
    const auto GUID = m_delegate.GUIDForDocumentWithTSDiffInvocation(*invocation);
    return GUID ? QCborValue(*GUID) : QCborValue(QCborValue::Null);
}

std::optional<QCborValue> TSCLIProxyConnection::answerOpenFilesRequest(const QCborValue &argument)
{
    if (!argument.isArray())
        return std::nullopt;
    QStringList paths;
    for (const QCborValue &path : argument.toArray()) {
        // One bad entry rejects the whole list before the delegate sees any of it. A relative path
        // would resolve against this application's working directory, not the sender's.
        if (!path.isString() || !QDir::isAbsolutePath(path.toString()))
            return std::nullopt;
        paths.append(path.toString());
    }
    QString error;
    const auto GUID = m_delegate.openFilesHandedOver(paths, &error);
    if (GUID)
        return QCborValue(*GUID);
    return QCborValue(QCborMap{{Protocol::ErrorKey, error}});
}

void TSCLIProxyConnection::send(const QCborMap &message)
{
    // The tool may have hung up while its request was being answered; the message is then silently
    // discarded.
    if (m_socket->state() != QLocalSocket::ConnectedState)
        return;
    m_socket->write(TSCLIMessageFraming::frame(message));
    // Out now: left to the event loop, an answer waits behind the layout and
    // first paint of the window it opened, and the tool with it.
    m_socket->flush();
}

void TSCLIProxyConnection::drop()
{
    // abort() throws away unwritten data and, on a connected socket, already raises finished
    // through disconnected. The explicit signal covers a socket that was closed before, so
    // receivers must bear hearing it twice.
    m_socket->abort();
    emit finished();
}
