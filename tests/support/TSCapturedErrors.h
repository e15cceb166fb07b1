#pragma once

#include "TSLAnalytics.h"
#include "TSLCrashReporter.h"

#include <QFile>
#include <QStringList>

// The errors and messages reported for diagnostics while an instance lives:
// it starts the reporter (in the test program's temporary home) and reads
// back what was appended to the error log since.
class TSCapturedErrors
{
public:
    TSCapturedErrors()
    {
        TSLAnalytics::sharedAnalytics().startDiagnostics();
        m_start = logText().size();
    }
    ~TSCapturedErrors() { TSLAnalytics::sharedAnalytics().stopDiagnostics(); }

    // The reports appended since the instance was made, oldest first, each
    // without the time that begins its line.
    QStringList lines() const
    {
        QStringList reports;
        for (const QString &line : logText().mid(m_start).split(u'\n', Qt::SkipEmptyParts))
            reports << line.section(u' ', 1);
        return reports;
    }

private:
    static QString logText()
    {
        QFile log(TSLCrashReporter::reportsFolderPath() + u'/' + TSLCrashReporter::ErrorLogFileName);
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    qsizetype m_start = 0;
};
