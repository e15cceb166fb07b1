#pragma once

#include "TSCLIApplicationConnection.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Waits until the application reports, over the tool's own connection, one
// of the events it was made for (a tab that closed), the application announces that
// it ends or its process goes away, or the time runs out. Made before the request whose outcome it waits
// for is sent, so an event that comes at once is not missed: the connection
// keeps it. Only the application can write on that connection, so nobody
// else can end the wait. The thread that made it.
class TSDistributedNotificationWaiter
{
public:
    static inline const std::string TimedOutReason = "Timed out waiting for a response.";
    static inline const std::string ApplicationQuitReason = "Tessellarium quit while the action was running.";
    // How often the application's process is looked for while waiting.
    static constexpr int ProcessCheckIntervalMilliseconds = 1000;
    // Ten thousand days: in effect no limit.
    static constexpr double UnlimitedDuration = 864000000.0;

    // A process identifier of 0 checks no process; a null object accepts the events for any object.
    TSDistributedNotificationWaiter(TSCLIApplicationConnection &connection, double maximumDuration,
                                    std::int32_t processID, std::vector<std::string> notificationNames,
                                    std::optional<std::string> object);

    // Sees every event that arrives while waiting, before it is judged (the
    // merge outcome comes this way).
    void setEventObserver(std::function<void(const TSCLIApplicationConnection::Event &)> observer)
    {
        m_eventObserver = std::move(observer);
    }

    // True when the awaited event came; false with the cancel reason otherwise.
    bool runRunLoopUntilNotificationsReceived();
    const std::optional<std::string> &cancelReason() const { return m_cancelReason; }
    bool isCancelled() const { return m_cancelReason.has_value(); }

    // What a caller that handed files over without waiting for the window
    // hears once the application has read them: the application's reason
    // for each file it could not show, in its order, or why the wait ended
    // first (the application ended). A document closed before its files
    // were read ends the wait too.
    struct FilesRead
    {
        std::vector<std::string> filesNotShown;
        std::optional<std::string> cancelReason;
    };
    static FilesRead waitUntilFilesRead(TSCLIApplicationConnection &connection, std::int32_t processID,
                                        const std::string &documentGUID);

private:
    bool accepts(const TSCLIApplicationConnection::Event &event) const;
    bool applicationIsGone() const;

    TSCLIApplicationConnection &m_connection;
    double m_runDuration;
    std::int32_t m_processID;
    std::vector<std::string> m_notificationNames;
    std::optional<std::string> m_notificationObject;
    std::function<void(const TSCLIApplicationConnection::Event &)> m_eventObserver;
    std::optional<std::string> m_cancelReason;
};
