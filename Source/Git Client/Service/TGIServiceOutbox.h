#pragma once

#include <QCborMap>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <mutex>

class QCborStreamWriter;
class QLocalSocket;

// The messages waiting to be written to one socket. Any thread may post; the
// socket's own thread frames and writes them, many at a time, so that a long
// stream of results costs one wake-up per batch rather than one per result,
// and the poster goes on with its work while its messages are encoded.
class TGIServiceOutbox : public QObject
{
    Q_OBJECT

public:
    // The outbox lives in the socket's thread.
    explicit TGIServiceOutbox(QLocalSocket *socket);

    using MessageWriter = std::function<void(QCborStreamWriter &writer)>;

    void post(const QCborMap &message);
    // The one CBOR map the function writes, called on the socket's thread: it owns what it writes.
    void postWritten(MessageWriter writeMessage);

private:
    void flush();

    QPointer<QLocalSocket> m_socket;
    std::mutex m_mutex;
    QList<MessageWriter> m_pending;
};
