/*
 * Sends a line to the system log and to standard error, both behind one setting whose first answer
 * is kept in a static.
 */
#include "TSLDebugLog.h"

#include "TSCLIProcessName.h"
#include "TSCLIUserDefaults.h"

#include <cstdio>
#include <string>
#include <syslog.h>
#include <unistd.h>

bool TSLDebugLogIsEnabled()
{
    static const bool enabled = TSCLIUserDefaults::boolForKey(TSCLIUserDefaults::DebugLoggingKey);
    return enabled;
}

void TSLDebugLog(std::string_view text)
{
    if (!TSLDebugLogIsEnabled())
        return;
    // The view need not end in a NUL, which %s relies on.
    const std::string line(text);
    openlog(TSCLIUserDefaults::BundleIdentifier, LOG_PID, LOG_USER);
    syslog(LOG_NOTICE, "General: %s", line.c_str());
    std::fprintf(stderr, "%s[%d] %s\n", TSCLIProcessName(), int(getpid()), line.c_str());
}
