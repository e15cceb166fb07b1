/*
 * Passes events on to the sink only while the client is set up and not opted out. One mutex is
 * held across the sink call, so a sink must not call back into the client.
 */
#include "TSLAnalyticsClient.h"

#include <QMutexLocker>

TSLAnalyticsClient &TSLAnalyticsClient::shared()
{
    static TSLAnalyticsClient client;
    return client;
}

TSLAnalyticsClient::TSLAnalyticsClient()
    : m_sink(std::make_shared<TSLSilentAnalyticsSink>())
{
}

void TSLAnalyticsClient::setSink(std::shared_ptr<TSLAnalyticsSink> sink)
{
    QMutexLocker locker(&m_mutex);
    // A null sink selects the silent one, so m_sink is never null and capture() needs no check.
    m_sink = sink ? std::move(sink) : std::make_shared<TSLSilentAnalyticsSink>();
}

void TSLAnalyticsClient::setup()
{
    QMutexLocker locker(&m_mutex);
    m_isSetUp = true;
}

void TSLAnalyticsClient::optIn()
{
    QMutexLocker locker(&m_mutex);
    m_optedOut = false;
}

void TSLAnalyticsClient::optOut()
{
    QMutexLocker locker(&m_mutex);
    m_optedOut = true;
}

void TSLAnalyticsClient::capture(const QString &event, const std::optional<QVariantMap> &properties)
{
    QMutexLocker locker(&m_mutex);
    if (m_isSetUp && !m_optedOut)
        m_sink->capture(event, properties);
}

void TSLAnalyticsClient::flush()
{
    QMutexLocker locker(&m_mutex);
    if (m_isSetUp)
        m_sink->flush();
}

void TSLAnalyticsClient::reset()
{
    QMutexLocker locker(&m_mutex);
    // The sink stays installed, so a test's recorder survives the reset.
    m_isSetUp = false;
    m_optedOut = false;
}
