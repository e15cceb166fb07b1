#include "TSDistributedNotificationWaiter.h"

#include "TSCLIProxyProtocol.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>

TSDistributedNotificationWaiter::TSDistributedNotificationWaiter(TSCLIApplicationConnection &connection,
                                                                 double maximumDuration, qint32 processID,
                                                                 QStringList notificationNames, std::optional<QString> object)
    : m_connection(connection), m_runDuration(maximumDuration), m_processID(processID),
      m_notificationNames(std::move(notificationNames)), m_notificationObject(std::move(object))
{
}

bool TSDistributedNotificationWaiter::runRunLoopUntilNotificationsReceived()
{
    // 10,000 days is beyond an int of milliseconds; the deadline keeps 64 bits.
    const QDeadlineTimer deadline(qint64(m_runDuration * 1000.0));
    for (;;) {
        if (applicationIsGone()) {
            m_cancelReason = ApplicationQuitReason;
            return false;
        }
        if (deadline.hasExpired()) {
            m_cancelReason = TimedOutReason;
            return false;
        }
        const int slice = int(std::min<qint64>(deadline.remainingTime(), ProcessCheckIntervalMilliseconds));
        const auto result = m_connection.waitForEvent(slice);
        if (std::holds_alternative<TSCLIApplicationConnection::Closed>(result)) {
            m_cancelReason = ApplicationQuitReason;
            return false;
        }
        const auto *event = std::get_if<TSCLIApplicationConnection::Event>(&result);
        if (!event)
            continue;
        if (m_eventObserver)
            m_eventObserver(*event);
        if (accepts(*event))
            return true;
        if (event->name == TSCLIProxyProtocol::WillTerminateNotification) {
            m_cancelReason = ApplicationQuitReason;
            return false;
        }
    }
}

bool TSDistributedNotificationWaiter::accepts(const TSCLIApplicationConnection::Event &event) const
{
    return m_notificationNames.contains(event.name) && (!m_notificationObject || event.object == *m_notificationObject);
}

bool TSDistributedNotificationWaiter::applicationIsGone() const
{
    return m_processID != 0 && ::kill(m_processID, 0) != 0 && errno == ESRCH;
}
