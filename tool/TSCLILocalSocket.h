#pragma once

#include <string>

// The client end of a local (Unix-domain) stream socket, blocking, on plain
// POSIX calls: all tsdiff needs of a socket, without a network library and
// the dozen libraries such a library loads at every start. Owns its
// descriptor; the thread that made it.
class TSCLILocalSocket
{
public:
    enum class ReadResult { Data, TimedOut, Closed };

    TSCLILocalSocket() = default;
    ~TSCLILocalSocket();
    TSCLILocalSocket(const TSCLILocalSocket &) = delete;
    TSCLILocalSocket &operator=(const TSCLILocalSocket &) = delete;

    // False, with the system's reason, when nothing listens at the path.
    bool connectToPath(const std::string &path, std::string *failure);
    int descriptor() const { return m_descriptor; }
    bool isConnected() const { return m_descriptor >= 0; }
    // The whole of the bytes; false when the peer has gone (the socket is then closed).
    bool writeAll(const std::string &bytes);
    // Appends what arrives within the time (-1: without limit) to `bytes`.
    ReadResult readAvailable(std::string &bytes, int milliseconds);
    void close();

private:
    int m_descriptor = -1;
};
