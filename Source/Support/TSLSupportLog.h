#pragma once

#include "TSLSupportComposer.h"

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QStringList>

// The private log file that a support request attaches. Not every machine
// lets a user read the system log back, so the application's logger also
// appends each entry here: "$XDG_STATE_HOME/app.tessellarium.v4/Logs", the
// folder owner-only, the file 0600. When the file passes RotationSize it
// becomes "tessellarium.log.1" (replacing the older one), which bounds both
// the disk use and the attachment. Any thread.
class TSLSupportLog
{
public:
    static inline const QString FileName = QStringLiteral("tessellarium.log");
    static inline const QString RotatedFileName = QStringLiteral("tessellarium.log.1");
    static constexpr qint64 RotationSize = qint64(4) << 20;
    static constexpr qint64 WindowSeconds = 86400;

    static TSLSupportLog &shared();
    // The folder above, with ~/.local/state for an unset XDG_STATE_HOME.
    static QString defaultFolderPath();

    explicit TSLSupportLog(const QString &folderPath);

    void append(const QString &processName, const QString &category, const QString &message,
                const QDateTime &time = QDateTime::currentDateTimeUtc());

    // The entries of our programs (the application and its Git service) from
    // `now` minus a day, oldest first, as the attachment's text: one
    // "[time] [category] message" line each, no line feed after the last;
    // empty when there are none.
    QByteArray recentLogText(const QDateTime &now = QDateTime::currentDateTimeUtc()) const;

private:
    QString m_folderPath;
    mutable QMutex m_mutex;
};
