#include "TGIServiceOutbox.h"

#include "TSCLIMessageFraming.h"

#include <QCborValue>
#include <QLocalSocket>

TGIServiceOutbox::TGIServiceOutbox(QLocalSocket *socket)
    : m_socket(socket)
{
}

void TGIServiceOutbox::post(const QCborMap &message)
{
    postWritten([message](QCborStreamWriter &writer) { QCborValue(message).toCbor(writer); });
}

void TGIServiceOutbox::postWritten(MessageWriter writeMessage)
{
    bool wasEmpty = false;
    {
        std::lock_guard lock(m_mutex);
        wasEmpty = m_pending.isEmpty();
        m_pending.append(std::move(writeMessage));
    }
    if (wasEmpty)
        QMetaObject::invokeMethod(this, &TGIServiceOutbox::flush, Qt::QueuedConnection);
}

void TGIServiceOutbox::flush()
{
    QList<MessageWriter> messages;
    {
        std::lock_guard lock(m_mutex);
        messages.swap(m_pending);
    }
    QByteArray bytes;
    for (const MessageWriter &writeMessage : std::as_const(messages))
        bytes += TSCLIMessageFraming::frame(writeMessage);
    if (m_socket && m_socket->state() == QLocalSocket::ConnectedState)
        m_socket->write(bytes);
}
