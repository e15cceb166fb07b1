/*
 * Joins posted frames in one buffer; the post that finds it empty queues a flush, and later posts
 * ride along until the flush takes everything.
 */
#include "TGIServiceOutbox.h"

#include "TSCLIMessageFraming.h"

#include <QLocalSocket>

TGIServiceOutbox::TGIServiceOutbox(QLocalSocket *socket)
    : m_socket(socket)
{
}

void TGIServiceOutbox::post(const QCborMap &message)
{
    postFrame(TSCLIMessageFraming::frame(message));
}

void TGIServiceOutbox::postFrame(const QByteArray &frame)
{
    bool wasEmpty = false;
    {
        std::lock_guard lock(m_mutex);
        wasEmpty = m_pending.isEmpty();
        m_pending.append(frame);
    }
    if (wasEmpty)
        QMetaObject::invokeMethod(this, &TGIServiceOutbox::flush, Qt::QueuedConnection);
}

void TGIServiceOutbox::flush()
{
    QByteArray bytes;
    {
        std::lock_guard lock(m_mutex);
        bytes.swap(m_pending);
    }
    // Frames taken while the socket is gone or not connected are dropped, not kept.
    if (m_socket && m_socket->state() == QLocalSocket::ConnectedState)
        m_socket->write(bytes);
}
