#pragma once

#include "TSCLICbor.h"
#include "TSCLILocalSocket.h"
#include "TSCLIMessageStream.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The tool's end of one connection to the application: the synchronous calls
// of the proxy protocol, and the events that the application pushes to this
// connection (tabs closed, merges finished), in the order it sent them. The
// server's user and the privacy of its folder are checked before anything is
// sent. A call whose connection breaks throws TSCLICommunicationException.
// Texts are UTF-8. Blocking; the thread that made it.
class TSCLIApplicationConnection
{
public:
    struct Event
    {
        std::string name;
        // Empty when the event carries no object.
        std::string object;
        // Why, for an event of a failure; empty otherwise.
        std::string error;
    };
    struct TimedOut
    {
    };
    struct Closed
    {
    };
    using WaitResult = std::variant<Event, TimedOut, Closed>;

    // Null, with the reason, when nothing trustworthy answers at the path (in the system's bytes).
    static std::unique_ptr<TSCLIApplicationConnection> connectToServer(const std::string &socketPath,
                                                                       std::string *failure);

    // From the greeting the application sends on connection.
    std::int32_t applicationProcessID() const { return m_applicationProcessID; }
    std::int64_t bundleVersion() const { return m_bundleVersion; }

    // The identifier of the document made for the encoded invocation; nothing
    // when none was made, with the reason in *refusal when the files were refused.
    std::optional<std::string> GUIDForDocumentWithTSDiffInvocation(const TSCLICborValue &invocation,
                                                                   std::string *refusal = nullptr);
    void markChangesetWithUUIDAsClosed(const std::string &identifier);
    // A second instance of the application hands its files (absolute paths)
    // over; the identifier of the document that shows them once it is made,
    // else nothing with the application's reason.
    std::optional<std::string> openFilesHandedOver(const std::vector<std::string> &paths, std::string *error);

    // The next event, waiting at most the given time (-1: without limit).
    WaitResult waitForEvent(int milliseconds);

private:
    TSCLIApplicationConnection() = default;
    TSCLICborValue call(const char *method, TSCLICborValue argument);
    // Reads until a message other than an event is complete; events met on
    // the way are kept for waitForEvent.
    std::optional<TSCLICborValue> readReply();
    std::variant<TSCLICborValue, TimedOut, Closed> readMessage(int milliseconds);
    static std::optional<Event> eventFromMessage(const TSCLICborValue &message);

    TSCLILocalSocket m_socket;
    TSCLIMessageStream m_stream;
    std::deque<Event> m_pendingEvents;
    std::int32_t m_applicationProcessID = 0;
    std::int64_t m_bundleVersion = 0;
};
