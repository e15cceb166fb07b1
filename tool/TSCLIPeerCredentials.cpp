/*
 * Asks the kernel for the process and user at the far end of a socket, and compares that user with
 * this process's effective user, not its real one.
 */
#include "TSCLIPeerCredentials.h"

#include <sys/socket.h>
#include <unistd.h>

std::optional<TSCLIPeerCredentials> TSCLIPeerCredentials::ofSocketDescriptor(std::intptr_t descriptor)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (descriptor < 0 || getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    return TSCLIPeerCredentials{credentials.pid, credentials.uid};
}

bool TSCLIPeerCredentials::isCurrentUser() const
{
    return userIdentifier == geteuid();
}
