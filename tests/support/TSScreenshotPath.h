#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// Where screenshots go: $TS_SCREENSHOT_DIR when set, else a temporary folder
// of the test program (never the source tree).
inline QString screenshotPath(const QString &name)
{
    static QTemporaryDir fallback;
    const QString folder
        = qEnvironmentVariableIsSet("TS_SCREENSHOT_DIR") ? qEnvironmentVariable("TS_SCREENSHOT_DIR") : fallback.path();
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}
