/*
 * Builds the paths of the integration's scripts, of the tsdiff program and of its link, from the
 * application's folder and the user's home.
 */
#include "TSIntegrationPaths.h"

#include "TSIntegrationHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace TSIntegrationPaths {

QString defaultScriptsFolder()
{
    // From a program in /usr/bin this gives /usr/share/tessellarium/Integration/scripts; cleanPath
    // folds the "..".
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral("../share/tessellarium/Integration/scripts")));
}

QString applicationToolPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tsdiff"));
}

QString linkFolder()
{
    return QDir(TSIntegrationHomePath()).filePath(QStringLiteral(".local/bin"));
}

QString linkPath()
{
    return QDir(linkFolder()).filePath(QStringLiteral("tsdiff"));
}

QString scriptPath(const QString &scriptsFolder, const QString &name)
{
    const QString path = QDir(scriptsFolder).filePath(name);
    // A folder of that name counts as missing, and callers test for the empty string.
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace TSIntegrationPaths
