#include "TSLMainBundle.h"

#include <TSCLIProxyProtocol.h>

TSLMainBundle TSLMainBundle::current()
{
    // tsdiff and the application are built and released together, so the
    // tool's bundle version is the application's build number too.
    return {QStringLiteral("Tessellarium"), QStringLiteral(TS_SHORT_VERSION_STRING),
            QString::number(TSCLIProxyProtocol::TSDiffBundleVersion), QStringLiteral(TS_REVISION_HASH)};
}
