#pragma once

#include <QByteArray>
#include <QCborMap>
#include <QObject>
#include <QPointer>

#include <mutex>

class QLocalSocket;

// The frames waiting to be written to one socket. Any thread may post; the
// socket's own thread writes them, many at a time, so that a long stream of
// results costs one wake-up per batch rather than one per result.
class TGIServiceOutbox : public QObject
{
    Q_OBJECT

public:
    // The outbox lives in the socket's thread.
    explicit TGIServiceOutbox(QLocalSocket *socket);

    void post(const QCborMap &message);
    // A message already framed (TSCLIMessageFraming).
    void postFrame(const QByteArray &frame);

private:
    void flush();

    QPointer<QLocalSocket> m_socket;
    std::mutex m_mutex;
    QByteArray m_pending;
};
