/*
 * Keeps events and a flush count in memory for tests to read back, under its own mutex because
 * reads do not pass through the client's lock.
 */
#include "TSLRecordingAnalyticsSink.h"

#include <QMutexLocker>

void TSLRecordingAnalyticsSink::capture(const QString &event, const std::optional<QVariantMap> &properties)
{
    QMutexLocker locker(&m_mutex);
    m_events.append({event, properties});
}

void TSLRecordingAnalyticsSink::flush()
{
    QMutexLocker locker(&m_mutex);
    ++m_flushCount;
}

QList<TSLRecordingAnalyticsSink::Event> TSLRecordingAnalyticsSink::events() const
{
    QMutexLocker locker(&m_mutex);
    return m_events;
}

QList<TSLRecordingAnalyticsSink::Event> TSLRecordingAnalyticsSink::eventsNamed(const QString &name) const
{
    QList<Event> named;
    // events() returns a copy made under the lock, so the search runs unlocked. Locking here as
    // well would deadlock, since events() takes the same mutex.
    for (const Event &event : events())
        if (event.name == name)
            named.append(event);
    return named;
}

int TSLRecordingAnalyticsSink::flushCount() const
{
    QMutexLocker locker(&m_mutex);
    return m_flushCount;
}

void TSLRecordingAnalyticsSink::clear()
{
    QMutexLocker locker(&m_mutex);
    m_events.clear();
    m_flushCount = 0;
}
