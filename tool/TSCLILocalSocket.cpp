/*
 * A client end of a local stream socket that owns one descriptor, with -1 meaning closed.
 * connectToPath must succeed before writing or reading; a failed send, a failed receive or the
 * peer's end of stream closes the socket, and later calls then report that state.
 */
#include "TSCLILocalSocket.h"

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

TSCLILocalSocket::~TSCLILocalSocket()
{
    close();
}

void TSCLILocalSocket::close()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    // The reset makes a second close harmless, as when the destructor follows a failed write.
    m_descriptor = -1;
}

bool TSCLILocalSocket::connectToPath(const std::string &path, std::string *failure)
{
    close();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for a closing zero byte, which the zeroed address supplies: with
    // 108 bytes in sun_path, 107 fit.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        *failure = path + ": the socket path is empty or too long";
        return false;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        *failure = std::strerror(errno);
        return false;
    }
    int connected;
    do {
        connected = ::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    } while (connected != 0 && errno == EINTR);
    if (connected != 0) {
        *failure = path + ": " + std::strerror(errno);
        ::close(descriptor);
        return false;
    }
    m_descriptor = descriptor;
    return true;
}

bool TSCLILocalSocket::writeAll(const std::string &bytes)
{
    size_t written = 0;
    while (m_descriptor >= 0 && written < bytes.size()) {
        // MSG_NOSIGNAL: a peer that went away is an answer, not a reason to die of SIGPIPE.
        const ssize_t sent = ::send(m_descriptor, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0) {
            close();
            return false;
        }
        written += size_t(sent);
    }
    // For empty input nothing is sent, and the answer is just whether the socket is open.
    return m_descriptor >= 0;
}

TSCLILocalSocket::ReadResult TSCLILocalSocket::readAvailable(std::string &bytes, int milliseconds)
{
    if (m_descriptor < 0)
        return ReadResult::Closed;
    pollfd waiting{m_descriptor, POLLIN, 0};
    int ready;
    do {
        // Any negative time waits without limit. A signal restarts the wait with the full time.
        ready = ::poll(&waiting, 1, milliseconds < 0 ? -1 : milliseconds);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0)
        return ReadResult::TimedOut;
    char buffer[64 * 1024];
    ssize_t received;
    do {
        received = ::recv(m_descriptor, buffer, sizeof buffer, 0);
    } while (received < 0 && errno == EINTR);
    if (received <= 0) {
        close();
        return ReadResult::Closed;
    }
    // Received bytes are added after what the caller already holds, so a message can be gathered
    // over several calls.
    bytes.append(buffer, size_t(received));
    return ReadResult::Data;
}
