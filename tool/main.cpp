/*
 * Starts the tool: works out the path it was called by, gives that and the socket path to a
 * locator, and lets a sender built on the locator serve the entry point, whose result becomes the
 * exit status.
 */
#include "TSCLIApplicationLocator.h"
#include "TSCLIConnectedInvocationSender.h"
#include "TSCLIConnectionPath.h"
#include "TSCLIEntryPoint.h"
#include "TSCLIRequest.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

// The tool's path as it was called, links unresolved: the application may be
// installed beside a link to the tool as well as beside the tool itself.
static std::string toolExecutablePath(const char *argument0)
{
    const std::string called = argument0 ? argument0 : "";
    char buffer[PATH_MAX];
    if (called.find('/') != std::string::npos) {
        if (called.starts_with('/'))
            return TSCLICleanPath(called);
        // Called as "bin/tool" from "/home/a", this gives "/home/a/bin/tool".
        return TSCLICleanPath(std::string(::getcwd(buffer, sizeof buffer) ? buffer : "") + '/' + called);
    }
    const char *path = std::getenv("PATH");
    const std::string folders = path ? path : "";
    // Without a slash the shell found the tool through PATH, so the same search is repeated in
    // order and the first match wins. Empty entries are skipped.
    for (size_t start = 0; !called.empty() && start <= folders.size();) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        if (end > start) {
            const std::string candidate = folders.substr(start, end - start) + '/' + called;
            struct stat status;
            // Folders can pass the execute test as well, hence the check for a regular file.
            if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode)
                && ::access(candidate.c_str(), X_OK) == 0)
                return TSCLICleanPath(candidate);
        }
        start = end + 1;
    }
    // The last resort has its links resolved, unlike the results above. readlink adds no closing
    // NUL, so the length bounds the string.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, size_t(length)) : called;
}

int main(int argc, char **argv)
{
    TSCLIConnectedInvocationSender sender(
        TSCLIApplicationLocator(TSCLIConnectionPath::socketPath(), toolExecutablePath(argv[0])));
    return TSCLIEntryPoint(argc, argv, sender);
}
