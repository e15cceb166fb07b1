/*
 * Sends a debug text to syslog and standard error if the setting allows it.
 */
#include "TSLDebugLog.h"

#include "TSCLIProcessName.h"
#include "TSCLIUserDefaults.h"

#include <cstdio>
#include <syslog.h>
#include <unistd.h>

bool TSLDebugLogIsEnabled()
{
    // The static keeps the first answer, so a later change of the setting takes effect only in a
    // new process.
    static const bool enabled = TSCLIUserDefaults::boolForKey(TSCLIUserDefaults::DebugLoggingKey);
    return enabled;
}

void TSLDebugLog(const QString &text)
{
    if (!TSLDebugLogIsEnabled())
        return;
    // openlog keeps the pointer it is given rather than a copy, so the bytes must outlive this
    // call.
    static const QByteArray ident = TSCLIUserDefaults::BundleIdentifier.toUtf8();
    const QByteArray utf8 = text.toUtf8();
    openlog(ident.constData(), LOG_PID, LOG_USER);
    syslog(LOG_NOTICE, "General: %s", utf8.constData());
    std::fprintf(stderr, "%s[%d] %s\n", TSCLIProcessName().toLocal8Bit().constData(), int(getpid()), utf8.constData());
}
