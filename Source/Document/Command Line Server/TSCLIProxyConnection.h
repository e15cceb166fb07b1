#pragma once

#include "TSCLIMessageFraming.h"
#include "TSCLIPeerCredentials.h"

#include <QCborMap>
#include <QObject>

#include <optional>

class QLocalSocket;
class TSCLIProxyDelegate;

// One connected tool, as the application's proxy serves it: reads its
// requests, answers each in turn through the delegate, and carries the
// events the application pushes to every tool. A peer that sends a message
// that is too long, no CBOR map, an unknown method or an argument of the
// wrong type is dropped. Owned by TSCLIProxy; the main thread.
class TSCLIProxyConnection : public QObject
{
    Q_OBJECT

public:
    TSCLIProxyConnection(QLocalSocket *socket, TSCLIPeerCredentials peer, TSCLIProxyDelegate &delegate,
                         QObject *parent);

    void sendGreeting(qint32 processID, qint64 bundleVersion);
    void sendEvent(const QString &name, const std::optional<QString> &object, const QString &error = {});
    // Writes out what is still buffered (the application may be about to
    // end) and closes the connection.
    void closeAfterWriting();

    // Whether the invocation's caller is the peer or one of its ancestors: a
    // tool names the process it was started by, never an unrelated one.
    static bool isProcessSelfOrAncestor(qint64 candidate, qint64 processIdentifier);

signals:
    void finished();

private:
    void readRequests();
    // nullopt for a request the connection must be dropped for.
    std::optional<QCborValue> answer(const QCborMap &request);
    std::optional<QCborValue> answerGUIDRequest(const QCborValue &argument);
    std::optional<QCborValue> answerOpenFilesRequest(const QCborValue &argument);
    void send(const QCborMap &message);
    void drop();

    QLocalSocket *m_socket;
    TSCLIPeerCredentials m_peer;
    TSCLIProxyDelegate &m_delegate;
    TSCLIMessageFraming m_framing;
    // Set while a request is being answered: a delegate that runs a nested
    // event loop (a modal dialog) must not make this connection answer twice at once.
    bool m_answering = false;
};
