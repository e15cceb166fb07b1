#pragma once

#include "TSCLILocalSocket.h"
#include "TSCLIMessageFraming.h"

#include <QCborArray>
#include <QCborValue>
#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <variant>

class TSCLISerializedDiffInvocation;

// The tool's end of one connection to the application: the synchronous calls
// of the proxy protocol, and the events that the application pushes to this
// connection (tabs closed, merges finished), in the order it sent them. The
// server's user and the privacy of its folder are checked before anything is
// sent. A call whose connection breaks throws TSCLICommunicationException.
// Blocking; the thread that made it.
class TSCLIApplicationConnection
{
public:
    struct Event
    {
        QString name;
        // Null when the event carries no object.
        QString object;
        // Why, for an event of a failure; null otherwise.
        QString error;
    };
    struct TimedOut { };
    struct Closed { };
    using WaitResult = std::variant<Event, TimedOut, Closed>;

    // nullopt, with the reason, when nothing trustworthy answers at the path.
    static std::unique_ptr<TSCLIApplicationConnection> connectToServer(const QString &socketPath, QString *failure);

    // From the greeting the application sends on connection.
    qint32 applicationProcessID() const { return m_applicationProcessID; }
    qint64 bundleVersion() const { return m_bundleVersion; }

    // The document's identifier; nothing when none was made, with the reason in *refusal when the files were refused.
    std::optional<QString> GUIDForDocumentWithTSDiffInvocation(const TSCLISerializedDiffInvocation &invocation,
                                                               QString *refusal = nullptr);
    void markChangesetWithUUIDAsClosed(const QString &identifier);
    void requestAuthorizationForPath(const QString &path);
    // A second instance of the application hands its files over; the
    // identifier of the document that shows them once it is made, else
    // nothing with the application's reason.
    std::optional<QString> openFilesHandedOver(const QCborArray &paths, QString *error);

    // The next event, waiting at most the given time (-1: without limit).
    WaitResult waitForEvent(int milliseconds);

private:
    TSCLIApplicationConnection() = default;
    QCborValue call(const QString &method, const QCborValue &argument);
    // Reads until a message other than an event is complete; events met on
    // the way are kept for waitForEvent.
    std::optional<QCborMap> readReply();
    std::variant<QCborMap, TimedOut, Closed> readMessage(int milliseconds);
    static std::optional<Event> eventFromMessage(const QCborMap &message);

    TSCLILocalSocket m_socket;
    TSCLIMessageFraming m_framing;
    std::deque<Event> m_pendingEvents;
    qint32 m_applicationProcessID = 0;
    qint64 m_bundleVersion = 0;
};
