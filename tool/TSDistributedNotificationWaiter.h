#pragma once

#include "TSCLIApplicationConnection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Waits until the application reports, over the tool's own connection, one
// of the events it was made for (a tab that closed), the application announces that
// it ends or its process goes away, or the time runs out. Made before the request whose outcome it waits
// for is sent, so an event that comes at once is not missed: the connection
// keeps it. Only the application can write on that connection, so nobody
// else can end the wait. The thread that made it.
class TSDistributedNotificationWaiter
{
public:
    static inline const QString TimedOutReason = QStringLiteral("Timed out waiting for a response.");
    static inline const QString ApplicationQuitReason = QStringLiteral("Tessellarium quit while the action was running.");
    // How often the application's process is looked for while waiting.
    static constexpr int ProcessCheckIntervalMilliseconds = 1000;

    // A process identifier of 0 checks no process; a null object accepts the events for any object.
    TSDistributedNotificationWaiter(TSCLIApplicationConnection &connection, double maximumDuration, qint32 processID,
                                    QStringList notificationNames, std::optional<QString> object);

    // Sees every event that arrives while waiting, before it is judged (the
    // merge outcome comes this way).
    void setEventObserver(std::function<void(const TSCLIApplicationConnection::Event &)> observer)
    {
        m_eventObserver = std::move(observer);
    }

    // True when the awaited event came; false with the cancel reason otherwise.
    bool runRunLoopUntilNotificationsReceived();
    const std::optional<QString> &cancelReason() const { return m_cancelReason; }
    bool isCancelled() const { return m_cancelReason.has_value(); }

private:
    bool accepts(const TSCLIApplicationConnection::Event &event) const;
    bool applicationIsGone() const;

    TSCLIApplicationConnection &m_connection;
    double m_runDuration;
    qint32 m_processID;
    QStringList m_notificationNames;
    std::optional<QString> m_notificationObject;
    std::function<void(const TSCLIApplicationConnection::Event &)> m_eventObserver;
    std::optional<QString> m_cancelReason;
};
