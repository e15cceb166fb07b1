/*
 * Sends operations to the Git service and brings the answers back to callers on other threads. A
 * channel object lives on a dedicated reply thread and owns the socket; this class registers
 * handlers with it and guards the open flag, the delegate and the call log with one mutex. A
 * synchronous call is an asynchronous one plus a wait on a condition variable. Closing flips the
 * open flag first, then ends the waiting requests, then disconnects and tells the delegate.
 */
#include "TSLGitIntegrationService.h"

#include "TSLGitIntegrationServiceDelegate.h"
#include "TSLGitServiceChannel.h"

#include <QCborStreamReader>
#include <QCborValue>
#include <QDebug>
#include <QThread>

#include <condition_variable>

TSLGitIntegrationService::ReplyReader TSLGitIntegrationService::replyReader(Reply reply)
{
    // An empty handler stays an empty reader, so the channel's own test for a handler still works.
    // A wrapper around it would be callable and throw when the reply came.
    if (!reply)
        return nullptr;
    return [reply = std::move(reply)](QCborStreamReader &reader) { reply(QCborValue::fromCbor(reader).toArray()); };
}

TSLGitIntegrationService::EventReader TSLGitIntegrationService::eventReader(Event event)
{
    if (!event)
        return nullptr;
    return [event = std::move(event)](const QString &name, QCborStreamReader &reader) {
        event(name, QCborValue::fromCbor(reader).toArray());
    };
}

TSLGitIntegrationService::TSLGitIntegrationService()
    : m_thread(new QThread)
{
    m_thread->setObjectName(QStringLiteral("app.tessellarium.GitIntegrationService.reply"));
    m_thread->start();
    m_channel = new TSLGitServiceChannel(this);
    m_channel->moveToThread(m_thread);
    QString error;
    bool connected = false;
    // The connection is made on the reply thread because the socket belongs there. The blocking
    // call keeps this frame alive until the lambda has finished, which makes the captures by
    // reference valid.
    QMetaObject::invokeMethod(
        m_channel, [&] { connected = m_channel->connectToService(&error); }, Qt::BlockingQueuedConnection);
    m_open = connected;
    if (!connected)
        fail(error);
}

TSLGitIntegrationService::~TSLGitIntegrationService()
{
    // Closing comes first so that waiting requests are answered while this object still exists.
    // The channel's deletion is then posted before the thread is told to quit.
    close();
    QMetaObject::invokeMethod(m_channel, &QObject::deleteLater);
    m_thread->quit();
    if (isOnReplyThread()) {
        // Ended from one of its own handlers: the thread finishes after this returns.
        QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
        return;
    }
    m_thread->wait();
    delete m_thread;
}

bool TSLGitIntegrationService::isOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_open;
}

bool TSLGitIntegrationService::isOnReplyThread() const
{
    return QThread::currentThread() == m_thread;
}

void TSLGitIntegrationService::setDelegate(std::weak_ptr<TSLGitIntegrationServiceDelegate> delegate)
{
    std::lock_guard lock(m_mutex);
    m_delegate = std::move(delegate);
}

void TSLGitIntegrationService::fail(const QString &reason)
{
    qWarning().noquote() << QStringLiteral("error: %1").arg(reason);
}

void TSLGitIntegrationService::close()
{
    std::shared_ptr<TSLGitIntegrationServiceDelegate> delegate;
    {
        // Only the caller that finds the flag set goes on, so the delegate hears of a closing once
        // even if the service's disconnect and a close() coincide. The delegate is called after
        // the lock is released, since it may call back into isOpen.
        std::lock_guard lock(m_mutex);
        if (!m_open)
            return;
        m_open = false;
        delegate = m_delegate.lock();
    }
    // Closed here, not failed: the requests still waiting end without a word.
    m_channel->failAll(QString());
    QMetaObject::invokeMethod(m_channel, &TSLGitServiceChannel::disconnectFromService);
    if (delegate)
        delegate->gitIntegrationServiceDidCloseConnection(this);
}

void TSLGitIntegrationService::channelDidDisconnect()
{
    close();
}

std::optional<QCborArray> TSLGitIntegrationService::callSynchronously(const QString &operation,
                                                                      const QCborArray &arguments, const Event &events)
{
    // The reply would have to be read by the thread that is waiting for it, so the call would sit
    // until the time limit. It is refused instead.
    if (isOnReplyThread()) {
        fail(QStringLiteral("%1 was asked for on the Git service's reply thread").arg(operation));
        return std::nullopt;
    }
    struct Wait
    {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::optional<QCborArray> reply;
        QString error;
    };
    // Shared with the handlers because a reply can arrive after the time limit, when this frame
    // has gone.
    const auto wait = std::make_shared<Wait>();
    TSLGitServiceChannel::Pending pending;
    pending.reply = [wait](QCborStreamReader &reader) {
        const QCborArray reply = QCborValue::fromCbor(reader).toArray();
        std::lock_guard lock(wait->mutex);
        wait->reply = reply;
        wait->finished = true;
        wait->done.notify_all();
    };
    pending.failure = [wait](const QString &error) {
        std::lock_guard lock(wait->mutex);
        wait->error = error;
        wait->finished = true;
        wait->done.notify_all();
    };
    pending.event = eventReader(events);
    qint64 identifier = 0;
    {
        // The lock is held across the test and the send. Otherwise a close in between could empty
        // the pending table just before this request was added, and nobody would end it.
        std::lock_guard lock(m_mutex);
        if (!m_open) {
            fail(QStringLiteral("The Git service is not connected"));
            return std::nullopt;
        }
        logCall(operation);
        identifier = m_channel->send(operation, arguments, std::move(pending));
    }
    std::unique_lock lock(wait->mutex);
    // The predicate covers a reply that came before the wait began as well as spurious wakeups.
    if (!wait->done.wait_for(lock, m_timeLimit, [&] { return wait->finished; })) {
        lock.unlock();
        // The event handler may refer to the caller's frame, which is about to go.
        m_channel->forget(identifier);
        fail(QStringLiteral("%1 got no reply in time").arg(operation));
        return std::nullopt;
    }
    // No reply here means the request failed. An empty error comes from close(), and other text
    // comes from the channel or the service.
    if (!wait->reply)
        fail(wait->error.isEmpty() ? QStringLiteral("%1 was cut short by closing the connection").arg(operation)
                                   : wait->error);
    return wait->reply;
}

void TSLGitIntegrationService::call(const QString &operation, const QCborArray &arguments, Reply completion,
                                    Event events)
{
    callWithReaders(operation, arguments, replyReader(std::move(completion)), eventReader(std::move(events)));
}

void TSLGitIntegrationService::callWithReaders(const QString &operation, const QCborArray &arguments,
                                               ReplyReader completion, EventReader events)
{
    TSLGitServiceChannel::Pending pending;
    pending.reply = std::move(completion);
    pending.event = std::move(events);
    pending.failure = [this](const QString &error) {
        // An empty reason marks a deliberate close and is not logged.
        if (!error.isEmpty())
            fail(error);
    };
    std::lock_guard lock(m_mutex);
    if (!m_open) {
        fail(QStringLiteral("The Git service is not connected"));
        return;
    }
    logCall(operation);
    m_channel->send(operation, arguments, std::move(pending));
}

void TSLGitIntegrationService::logCall(const QString &operation)
{
    // With 256 entries held, the next operation pushes out the oldest one.
    if (m_callLog.size() == CallLogLength)
        m_callLog.removeFirst();
    m_callLog.append(operation);
}

QStringList TSLGitIntegrationService::callLog() const
{
    std::lock_guard lock(m_mutex);
    return m_callLog;
}
