#pragma once

#include "TSLAnalyticsSink.h"

#include <QMutex>

#include <memory>

// The process's one analytics client: set up once, opted in or out, asked to
// capture events and to flush. It forwards to its sink and drops events while
// it is not set up or is opted out. Any thread; calls are serialised, so
// events reach the sink one at a time and in the order they were captured.
class TSLAnalyticsClient
{
public:
    static TSLAnalyticsClient &shared();

    // Replaces the sink (the silent one until then). Tests install a recorder.
    void setSink(std::shared_ptr<TSLAnalyticsSink> sink);

    void setup();
    void optIn();
    void optOut();

    void capture(const QString &event, const std::optional<QVariantMap> &properties);
    void flush();

    // Back to not set up and opted in, for tests that start the facade again.
    void reset();

private:
    TSLAnalyticsClient();

    mutable QMutex m_mutex;
    std::shared_ptr<TSLAnalyticsSink> m_sink;
    bool m_isSetUp = false;
    bool m_optedOut = false;
};
