/*
 * Derives the folder from the environment on every call, so a changed XDG_STATE_HOME takes effect
 * at once; subfolderPath builds on path().
 */
#include "PLApplicationStateFolder.h"

#include <QDir>

QString PLApplicationStateFolder::path()
{
    QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    if (stateHome.isEmpty() || !QDir::isAbsolutePath(stateHome))
        stateHome = QDir::homePath() + QStringLiteral("/.local/state");
    return stateHome + QLatin1Char('/') + FolderName;
}

QString PLApplicationStateFolder::subfolderPath(const QString &name)
{
    return path() + QLatin1Char('/') + name;
}
