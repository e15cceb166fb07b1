#pragma once

#include <QCborArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QCborStreamReader;
class QThread;
class TSLGitIntegrationServiceDelegate;
class TSLGitServiceChannel;

// The client of the Git service: one connection, made when the client is
// made (the service is started when it does not answer yet) and checked to
// end at a service of this user. Replies, streamed results and asynchronous
// completions arrive on the connection's own reply thread; a failure is
// logged as "error: %@", a synchronous call then gives nothing and an
// asynchronous completion is not called. When the service goes away the
// client closes itself and tells its delegate. Any thread.
class TSLGitIntegrationService
{
public:
    using Reply = std::function<void(const QCborArray &reply)>;
    using Event = std::function<void(const QString &event, const QCborArray &arguments)>;
    // The same, reading the reply's array or the event's arguments straight from the message.
    using ReplyReader = std::function<void(QCborStreamReader &reply)>;
    using EventReader = std::function<void(const QString &event, QCborStreamReader &arguments)>;
    // Readers that build the value and hand it to the handler (none for none).
    static ReplyReader replyReader(Reply reply);
    static EventReader eventReader(Event event);

    TSLGitIntegrationService();
    ~TSLGitIntegrationService();
    TSLGitIntegrationService(const TSLGitIntegrationService &) = delete;
    TSLGitIntegrationService &operator=(const TSLGitIntegrationService &) = delete;

    bool isOpen() const;
    void close();
    void setDelegate(std::weak_ptr<TSLGitIntegrationServiceDelegate> delegate);

    // Waits for the reply at most the time limit; streamed results go to `events` on the reply thread.
    std::optional<QCborArray> callSynchronously(const QString &operation, const QCborArray &arguments,
                                                const Event &events = {});
    void call(const QString &operation, const QCborArray &arguments, Reply completion, Event events = {});
    void callWithReaders(const QString &operation, const QCborArray &arguments, ReplyReader completion,
                         EventReader events);

    // The last operations sent, oldest first.
    QStringList callLog() const;

    void setSynchronousTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    bool isOnReplyThread() const;

private:
    friend class TSLGitServiceChannel;
    void channelDidDisconnect();
    void fail(const QString &reason);
    // With the lock held.
    void logCall(const QString &operation);
    static constexpr qsizetype CallLogLength = 256;

    mutable std::mutex m_mutex;
    QThread *m_thread = nullptr;
    TSLGitServiceChannel *m_channel = nullptr;
    bool m_open = false;
    std::weak_ptr<TSLGitIntegrationServiceDelegate> m_delegate;
    QStringList m_callLog;
    std::chrono::milliseconds m_timeLimit = std::chrono::seconds(60);
};
