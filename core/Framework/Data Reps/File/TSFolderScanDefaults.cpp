#include "TSFolderScanDefaults.h"

#include <QCoreApplication>
#include <QSettings>

QVariant TSFolderScanUserDefault(const QString &key, const QVariant &defaultValue)
{
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                             QCoreApplication::applicationName());
    return settings.value(key, defaultValue);
}
