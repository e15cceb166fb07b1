#pragma once

#include <QMap>
#include <QString>

#include <mutex>

// Task types counted by the shared activity counter.
inline const QString TSActivityTaskTypeFolderImport = QStringLiteral("ImportFolder");
inline const QString TSActivityTaskTypeFolderContentEnumeration = QStringLiteral("Enum");
inline const QString TSActivityTaskTypeNonCryptoHash = QStringLiteral("NonCryptoHash");

// Counts running tasks per kind, for a one-line status of the folder scan.
// One shared instance; every member may be called from any thread, and the
// counts are exact at every moment. An end without a begin drives a count
// below 0; nothing guards against it.
class TSActivityCounter
{
public:
    static TSActivityCounter &sharedCounter();

    TSActivityCounter() = default;
    TSActivityCounter(const TSActivityCounter &) = delete;
    TSActivityCounter &operator=(const TSActivityCounter &) = delete;

    void beginTaskOfType(const QString &type);
    void endTaskOfType(const QString &type);

    // The type's count (0 without an entry) plus change; stored when change is not 0.
    qint64 updateValueForKey(const QString &key, qint64 change);

    // Makes the status line, "Enum=   2, ImportFolder=   1" (types in
    // string order, counts right-aligned in four places), and keeps it in
    // mostRecentStatusString().
    void report();

    QMap<QString, qint64> counters() const;
    void setCounters(const QMap<QString, qint64> &counters);
    QString mostRecentStatusString() const;

private:
    mutable std::mutex m_mutex;
    QMap<QString, qint64> m_counters;
    QString m_mostRecentStatusString;
};
