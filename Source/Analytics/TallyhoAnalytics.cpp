/*
 * Forwards both calls unchanged and keeps no state; what happens next is the client's business.
 */
#include "TallyhoAnalytics.h"

#include "TSLAnalyticsClient.h"

void TallyhoAnalytics::track(const QString &event, const std::optional<QVariantMap> &eventProperties)
{
    TSLAnalyticsClient::shared().capture(event, eventProperties);
}

void TallyhoAnalytics::flush()
{
    TSLAnalyticsClient::shared().flush();
}
