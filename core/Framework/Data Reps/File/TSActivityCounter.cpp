/*
 * Keeps a signed count per task name in one map behind one mutex; beginning and ending a task are
 * the same locked update with +1 and -1, so concurrent calls lose no step. The status string is a
 * snapshot replaced by report(), so between reports it can lag behind the counts.
 */
#include "TSActivityCounter.h"

#include <QStringList>

TSActivityCounter &TSActivityCounter::sharedCounter()
{
    static TSActivityCounter counter;
    return counter;
}

void TSActivityCounter::beginTaskOfType(const QString &type)
{
    updateValueForKey(type, 1);
}

void TSActivityCounter::endTaskOfType(const QString &type)
{
    updateValueForKey(type, -1);
}

qint64 TSActivityCounter::updateValueForKey(const QString &key, qint64 change)
{
    std::lock_guard lock(m_mutex);
    const qint64 value = m_counters.value(key, 0) + change;
    // A change of 0 only queries: an unknown key yields 0 and gets no entry, so report() doesn't
    // list it.
    if (change != 0)
        m_counters.insert(key, value);
    return value;
}

void TSActivityCounter::report()
{
    std::lock_guard lock(m_mutex);
    QStringList parts;
    // QMap keeps its keys in string order, which is the order of the line.
    for (auto it = m_counters.cbegin(); it != m_counters.cend(); ++it)
        parts.append(QStringLiteral("%1=%2").arg(it.key()).arg(it.value(), 4));
    m_mostRecentStatusString = parts.join(QStringLiteral(", "));
}

QMap<QString, qint64> TSActivityCounter::counters() const
{
    std::lock_guard lock(m_mutex);
    return m_counters;
}

void TSActivityCounter::setCounters(const QMap<QString, qint64> &counters)
{
    std::lock_guard lock(m_mutex);
    m_counters = counters;
}

QString TSActivityCounter::mostRecentStatusString() const
{
    std::lock_guard lock(m_mutex);
    return m_mostRecentStatusString;
}
