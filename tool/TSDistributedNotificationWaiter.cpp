/*
 * Turns the events of a connection into one blocking answer: true for an accepted event, false
 * with a cancel reason. Each round checks the process, then the deadline, then waits a short slice
 * for one event, which passes the observer, the accept test and the termination test in that
 * order. waitUntilFilesRead runs on the same loop, with an observer that gathers failures along
 * the way.
 */
#include "TSDistributedNotificationWaiter.h"

#include "TSCLIClientProtocol.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>

namespace Protocol = TSCLIClientProtocol;

TSDistributedNotificationWaiter::TSDistributedNotificationWaiter(TSCLIApplicationConnection &connection,
                                                                 double maximumDuration, std::int32_t processID,
                                                                 std::vector<std::string> notificationNames,
                                                                 std::optional<std::string> object)
    : m_connection(connection)
    , m_runDuration(maximumDuration)
    , m_processID(processID)
    , m_notificationNames(std::move(notificationNames))
    , m_notificationObject(std::move(object))
{
}

bool TSDistributedNotificationWaiter::runRunLoopUntilNotificationsReceived()
{
    using namespace std::chrono;
    // 10,000 days is beyond an int of milliseconds; the deadline keeps 64 bits.
    const auto deadline = steady_clock::now() + milliseconds(std::int64_t(m_runDuration * 1000.0));
    for (;;) {
        if (applicationIsGone()) {
            m_cancelReason = ApplicationQuitReason;
            return false;
        }
        const std::int64_t remaining = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (remaining <= 0) {
            m_cancelReason = TimedOutReason;
            return false;
        }
        // Short slices bring the loop back to the process check: with 2500 ms left it waits at
        // most 1000, then 1000, then 500. Taking the smaller value also keeps it within an int.
        const int slice = int(std::min<std::int64_t>(remaining, ProcessCheckIntervalMilliseconds));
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
        // Judged before the termination test, so a waiter made for the termination notification
        // itself succeeds instead of being cancelled.
        if (accepts(*event))
            return true;
        if (event->name == Protocol::WillTerminateNotification) {
            m_cancelReason = ApplicationQuitReason;
            return false;
        }
    }
}

bool TSDistributedNotificationWaiter::accepts(const TSCLIApplicationConnection::Event &event) const
{
    return std::ranges::find(m_notificationNames, event.name) != m_notificationNames.end()
        && (!m_notificationObject || event.object == *m_notificationObject);
}

bool TSDistributedNotificationWaiter::applicationIsGone() const
{
    // Signal 0 delivers nothing and only tests for the process; another error, such as EPERM,
    // means it exists. The comparison with 0 comes first because kill takes 0 as the caller's own
    // process group.
    return m_processID != 0 && ::kill(m_processID, 0) != 0 && errno == ESRCH;
}

TSDistributedNotificationWaiter::FilesRead
TSDistributedNotificationWaiter::waitUntilFilesRead(TSCLIApplicationConnection &connection, std::int32_t processID,
                                                    const std::string &documentGUID)
{
    FilesRead read;
    TSDistributedNotificationWaiter waiter(connection, UnlimitedDuration, processID,
                                           {Protocol::FilesReadNotification, Protocol::CloseTabNotification},
                                           documentGUID);
    waiter.setEventObserver([&read, &documentGUID](const TSCLIApplicationConnection::Event &event) {
        // This name is not one of the two awaited, so its reason is collected here and the wait
        // goes on.
        if (event.name == Protocol::FileNotShownNotification && event.object == documentGUID)
            read.filesNotShown.push_back(event.error);
    });
    if (!waiter.runRunLoopUntilNotificationsReceived())
        read.cancelReason = waiter.cancelReason();
    return read;
}
