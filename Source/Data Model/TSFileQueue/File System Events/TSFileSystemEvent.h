#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One change delivered by TSFileSystemEventsMonitor: the changed path, the
// watched path it belongs to, and the event-stream flags (the names of
// PLFileSystemWatcher::EventFlag). A plain value; any thread.
struct TSFileSystemEvent
{
    quint64 eventId = 0;
    QDateTime eventDate;
    QString eventPath;
    // Absent when the event matched no watched path by prefix.
    std::optional<QString> watchedPath;
    quint32 eventFlags = 0;
    bool isSubdirectoryEvent = false;

    // The names of all set flags in ascending bit order joined by "|", or "None".
    static QString descriptionOfFlags(quint32 flags);
    // "<TSFileSystemEvent { eventId = …, eventPath = …, eventFlags = … } >"
    QString description() const;
};
