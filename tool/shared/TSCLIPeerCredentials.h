#pragma once

#include <QtGlobal>

#include <optional>

// Who is at the other end of a connected local socket, as the kernel saw it
// when the connection was made (SO_PEERCRED): the one fact about a peer that
// the peer cannot choose. A plain value.
struct TSCLIPeerCredentials
{
    qint64 processIdentifier = 0;
    quint32 userIdentifier = 0;

    // nullopt when the descriptor is no connected local socket.
    static std::optional<TSCLIPeerCredentials> ofSocketDescriptor(qintptr descriptor);
    // Whether the peer runs as the user of this process.
    bool isCurrentUser() const;
};
