#pragma once

#include "TSLAnalytics.h"
#include "TSLAnalyticsClient.h"
#include "TSLRecordingAnalyticsSink.h"

#include <memory>

// The usage events sent while an instance lives, kept by a recording sink;
// analytics are on for that time and reset after.
class TSRecordedAnalytics
{
public:
    TSRecordedAnalytics()
    {
        TSLAnalyticsClient::shared().setSink(m_sink);
        TSLAnalytics::sharedAnalytics().startAnalytics();
        m_sink->clear();
    }
    ~TSRecordedAnalytics()
    {
        TSLAnalytics::sharedAnalytics().resetForTesting();
        TSLAnalyticsClient::shared().setSink(nullptr);
    }

    TSLRecordingAnalyticsSink &sink() { return *m_sink; }
    // The properties of each event of the name, oldest first.
    QList<QVariantMap> propertiesOf(const QString &name) const
    {
        QList<QVariantMap> properties;
        for (const TSLRecordingAnalyticsSink::Event &event : m_sink->eventsNamed(name))
            properties << event.properties.value_or(QVariantMap());
        return properties;
    }

private:
    std::shared_ptr<TSLRecordingAnalyticsSink> m_sink = std::make_shared<TSLRecordingAnalyticsSink>();
};
