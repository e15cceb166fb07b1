/*
 * Opens a checked connection to the application's local socket and runs request and reply calls
 * over it, while events that the application pushes arrive on the same stream. connectToServer
 * checks the folder and the peer, then takes the greeting, which has to be read before the first
 * call because readReply takes the first message that is not an event as the reply. Events met
 * while waiting for a reply are queued in m_pendingEvents, which waitForEvent empties before it
 * reads the socket. All reading passes through readMessage, and m_stream keeps what has arrived
 * but not been taken yet.
 */
#include "TSCLIApplicationConnection.h"

#include "TSCLIClientProtocol.h"
#include "TSCLICommunicationException.h"
#include "TSCLIConnectionPath.h"
#include "TSCLIPeerCredentials.h"
#include "TSLDebugLog.h"

#include <chrono>
#include <utility>

namespace Protocol = TSCLIClientProtocol;

namespace {

// Milliseconds left until the deadline, or -1 (no limit) for none.
class Deadline
{
public:
    // A negative limit sets m_forever; the end point computed from it lies in the past but is then
    // not read.
    explicit Deadline(int milliseconds)
        : m_forever(milliseconds < 0)
        , m_end(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds))
    {
    }
    // Stops at 0 once the time is up, because a negative number would tell the reader to wait
    // without limit. The cast drops fractions, so 0.7 ms left also gives 0.
    int remaining() const
    {
        if (m_forever)
            return -1;
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(m_end - std::chrono::steady_clock::now());
        return left.count() > 0 ? int(left.count()) : 0;
    }

private:
    bool m_forever;
    std::chrono::steady_clock::time_point m_end;
};

} // namespace

std::unique_ptr<TSCLIApplicationConnection> TSCLIApplicationConnection::connectToServer(const std::string &socketPath,
                                                                                        std::string *failure)
{
    // A folder that another user controls could hold anybody's socket.
    const size_t slash = socketPath.rfind('/');
    // "/run/a/s" gives "/run/a", "/s" gives "/" and "s" gives ".". Without the middle case a
    // socket in the root would yield an empty folder name.
    const std::string folder = slash == std::string::npos ? std::string(".")
        : slash == 0                                      ? std::string("/")
                                                          : socketPath.substr(0, slash);
    if (!TSCLIConnectionPath::isPrivateFolder(folder)) {
        *failure = folder + " is not a private folder of this user";
        return nullptr;
    }
    std::unique_ptr<TSCLIApplicationConnection> connection(new TSCLIApplicationConnection);
    if (!connection->m_socket.connectToPath(socketPath, failure))
        return nullptr;
    // The peer is looked up on the open descriptor, so this has to follow the connect. Credentials
    // that cannot be read are refused like those of another user.
    const auto server = TSCLIPeerCredentials::ofSocketDescriptor(connection->m_socket.descriptor());
    if (!server || !server->isCurrentUser()) {
        *failure = "the server at " + socketPath + " runs as another user";
        return nullptr;
    }
    // Waits without limit. If the connection closes first, the variant holds Closed, get_if gives
    // null and the attempt fails.
    const auto greeting = connection->readMessage(-1);
    const TSCLICborValue *message = std::get_if<TSCLICborValue>(&greeting);
    if (!message || !message->value(Protocol::ProcessIDKey).isInteger()) {
        *failure = "the server at " + socketPath + " sent no greeting";
        return nullptr;
    }
    connection->m_applicationProcessID = std::int32_t(message->value(Protocol::ProcessIDKey).toInteger());
    connection->m_bundleVersion = message->value(Protocol::BundleVersionKey).toInteger();
    return connection;
}

std::optional<std::string>
TSCLIApplicationConnection::GUIDForDocumentWithTSDiffInvocation(const TSCLICborValue &invocation, std::string *refusal)
{
    // A text result is the identifier, while a map carries the reason for a refusal. With any
    // other result *refusal stays as the caller left it.
    const TSCLICborValue result = call(Protocol::GUIDForDocumentMethod, invocation);
    if (result.isText())
        return result.toString();
    if (refusal && result.isMap())
        *refusal = result.value(Protocol::ErrorKey).toString();
    return std::nullopt;
}

void TSCLIApplicationConnection::markChangesetWithUUIDAsClosed(const std::string &identifier)
{
    // The result is dropped, but call still waits for the reply: left unread, it would be taken as
    // the answer to the next call.
    call(Protocol::MarkChangesetClosedMethod, TSCLICborValue::text(identifier));
}

std::optional<std::string> TSCLIApplicationConnection::openFilesHandedOver(const std::vector<std::string> &paths,
                                                                           std::string *error)
{
    TSCLICborValue array = TSCLICborValue::array();
    for (const std::string &path : paths)
        array.append(TSCLICborValue::text(path));
    const TSCLICborValue result = call(Protocol::OpenFilesMethod, std::move(array));
    if (result.isText())
        return result.toString();
    *error = result.value(Protocol::ErrorKey).toString();
    return std::nullopt;
}

TSCLIApplicationConnection::WaitResult TSCLIApplicationConnection::waitForEvent(int milliseconds)
{
    // One deadline covers the whole wait, so skipped replies do not restart the time: with a limit
    // of 100 ms and a stray reply after 30, the next read gets at most 70. A queued event is
    // returned without touching the socket, even when the limit is 0.
    const Deadline deadline(milliseconds);
    while (m_pendingEvents.empty()) {
        const auto message = readMessage(deadline.remaining());
        if (std::holds_alternative<TimedOut>(message))
            return TimedOut{};
        if (std::holds_alternative<Closed>(message))
            return Closed{};
        // A stray reply has no waiter any more; only events count here.
        if (auto event = eventFromMessage(std::get<TSCLICborValue>(message)))
            m_pendingEvents.push_back(std::move(*event));
    }
    Event event = std::move(m_pendingEvents.front());
    m_pendingEvents.pop_front();
    return event;
}

TSCLICborValue TSCLIApplicationConnection::call(const char *method, TSCLICborValue argument)
{
    TSCLICborValue request = TSCLICborValue::map();
    request.insert(Protocol::MethodKey, TSCLICborValue::text(method));
    if (!argument.isUndefined())
        request.insert(Protocol::ArgumentKey, std::move(argument));
    if (!m_socket.writeAll(TSCLIMessageStream::frame(request)))
        throw TSCLICommunicationException();
    // A request carries no number, so a reply is matched by order alone. Each call has to read its
    // reply before the next request is written.
    const auto reply = readReply();
    if (!reply)
        throw TSCLICommunicationException();
    return reply->value(Protocol::ResultKey);
}

std::optional<TSCLICborValue> TSCLIApplicationConnection::readReply()
{
    for (;;) {
        auto message = readMessage(-1);
        TSCLICborValue *map = std::get_if<TSCLICborValue>(&message);
        if (!map)
            return std::nullopt;
        auto event = eventFromMessage(*map);
        if (!event)
            return std::move(*map);
        m_pendingEvents.push_back(std::move(*event));
    }
}

std::variant<TSCLICborValue, TSCLIApplicationConnection::TimedOut, TSCLIApplicationConnection::Closed>
TSCLIApplicationConnection::readMessage(int milliseconds)
{
    const Deadline deadline(milliseconds);
    std::string received;
    // The first pass appends nothing and so looks into m_stream before the socket. When two
    // messages arrive in one read, the second is returned by the next call without waiting for
    // more bytes.
    for (;;) {
        // Bytes that arrived before the peer closed still count.
        m_stream.append(received.data(), received.size());
        received.clear();
        if (auto message = m_stream.takeMessage())
            return std::move(*message);
        // Reported as Closed, so callers treat a malformed message like a lost connection; call
        // then throws.
        if (m_stream.isBad()) {
            TSLDebugLog("Tessellarium sent a malformed message");
            m_socket.close();
            return Closed{};
        }
        switch (m_socket.readAvailable(received, deadline.remaining())) {
        case TSCLILocalSocket::ReadResult::Data:
            break;
        case TSCLILocalSocket::ReadResult::TimedOut:
            return TimedOut{};
        case TSCLILocalSocket::ReadResult::Closed:
            return Closed{};
        }
    }
}

std::optional<TSCLIApplicationConnection::Event>
TSCLIApplicationConnection::eventFromMessage(const TSCLICborValue &message)
{
    // A text under this key is what makes a message an event; without it readReply takes the
    // message as a reply. Object and error are optional and become empty strings.
    const TSCLICborValue &name = message.value(Protocol::NotificationKey);
    if (!name.isText())
        return std::nullopt;
    const TSCLICborValue &object = message.value(Protocol::ObjectKey);
    const TSCLICborValue &error = message.value(Protocol::ErrorKey);
    return Event{name.toString(), object.isText() ? object.toString() : std::string(),
                 error.isText() ? error.toString() : std::string()};
}
