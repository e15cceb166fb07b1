#pragma once

#include "TSLAnalyticsSink.h"

#include <QList>
#include <QMutex>

// Keeps every event it is handed, in order, for tests to read back.
class TSLRecordingAnalyticsSink final : public TSLAnalyticsSink
{
public:
    struct Event
    {
        QString name;
        std::optional<QVariantMap> properties;
    };

    void capture(const QString &event, const std::optional<QVariantMap> &properties) override;
    void flush() override;

    QList<Event> events() const;
    // The events of one name, oldest first.
    QList<Event> eventsNamed(const QString &name) const;
    int flushCount() const;
    void clear();

private:
    mutable QMutex m_mutex;
    QList<Event> m_events;
    int m_flushCount = 0;
};
