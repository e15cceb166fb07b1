/*
 * Finds the home folder from HOME, then from the user database, and derives the configuration
 * folder from it. A variable set to the empty string counts as unset.
 */
#include "TSIntegrationHome.h"

#include <QDir>

#include <pwd.h>
#include <unistd.h>

QString TSIntegrationHomePath()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return home;
    if (const passwd *entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return QFile::decodeName(entry->pw_dir);
    return {};
}

QString TSIntegrationConfigHomePath()
{
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configHome.isEmpty())
        return configHome;
    const QString home = TSIntegrationHomePath();
    return home.isEmpty() ? QString() : QDir(home).filePath(QStringLiteral(".config"));
}
