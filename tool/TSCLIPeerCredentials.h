#pragma once

#include <cstdint>

#include <optional>

// Who is at the other end of a connected local socket, as the kernel saw it
// when the connection was made (SO_PEERCRED): the one fact about a peer that
// the peer cannot choose. A plain value.
struct TSCLIPeerCredentials
{
    std::int64_t processIdentifier = 0;
    std::uint32_t userIdentifier = 0;

    // nullopt when the descriptor is no connected local socket.
    static std::optional<TSCLIPeerCredentials> ofSocketDescriptor(std::intptr_t descriptor);
    // Whether the peer runs as the user of this process.
    bool isCurrentUser() const;
};
