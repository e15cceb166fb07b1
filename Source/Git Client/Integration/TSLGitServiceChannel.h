#pragma once

#include "TSCLIMessageFraming.h"

#include <QCborArray>
#include <QHash>
#include <QObject>

#include <functional>
#include <mutex>

class QCborStreamReader;
class QLocalSocket;
class TSLGitIntegrationService;

// The socket of one Git service client and the requests waiting on it. Lives
// on the client's reply thread: reads there and calls the handlers there.
// Requests may be added from any thread.
class TSLGitServiceChannel : public QObject
{
    Q_OBJECT

public:
    // The handlers read the reply's values, or an event's arguments, from a reader that stands
    // on their array: a long list goes into its records without being built as a value first.
    struct Pending
    {
        std::function<void(QCborStreamReader &reply)> reply;
        std::function<void(const QString &event, QCborStreamReader &arguments)> event;
        // Called instead of `reply` when the request failed (also on close).
        std::function<void(const QString &)> failure;
    };

    explicit TSLGitServiceChannel(TSLGitIntegrationService *owner);

    // On the reply thread: connects and checks that the service runs as this user.
    bool connectToService(QString *error);
    // Any thread: sends the request; its handlers run on the reply thread. Returns its identifier.
    qint64 send(const QString &operation, const QCborArray &arguments, Pending pending);
    // Any thread: the request's handlers are not called any more (its caller stopped waiting).
    void forget(qint64 identifier);
    // On the reply thread: ends the connection without telling the owner again.
    void disconnectFromService();
    // Fails every waiting request with the reason (empty when the client
    // closed the connection itself); they get no reply any more.
    void failAll(const QString &reason);

private:
    void readReplies();
    // False when the frame is no message of the service's.
    bool deliver(const QByteArray &frame);
    void deliverEvent(qint64 identifier, const QString &event, QCborStreamReader &arguments);
    void deliverReply(qint64 identifier, QCborStreamReader &values);
    void write(const QByteArray &frame);

    TSLGitIntegrationService *m_owner;
    QLocalSocket *m_socket;
    TSCLIMessageFraming m_framing;
    std::mutex m_mutex;
    qint64 m_nextIdentifier = 1;
    QHash<qint64, Pending> m_pending;
};
