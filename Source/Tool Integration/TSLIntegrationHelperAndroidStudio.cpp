/*
 * Points the shared JetBrains steps at Android Studio's settings; an empty path means no products
 * are searched.
 */
#include "TSLIntegrationHelperAndroidStudio.h"

#include "TSIntegrationHome.h"

#include <QDir>

QString TSLIntegrationHelperAndroidStudio::baseApplicationSupportURL() const
{
    const QString configHome = TSIntegrationConfigHomePath();
    return configHome.isEmpty() ? QString() : QDir(configHome).filePath(QStringLiteral("Google"));
}
