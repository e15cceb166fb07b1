/*
 * Reads and writes settings in one INI file. Each call builds a short-lived QSettings, whose
 * destructor writes out a pending change, so no object is shared between calls.
 */
#include "TSCLIUserDefaults.h"

#include <QSettings>
#include <QStandardPaths>

namespace TSCLIUserDefaults {

QString filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + BundleIdentifier
        + QStringLiteral(".conf");
}

QVariant objectForKey(const QString &key)
{
    return QSettings(filePath(), QSettings::IniFormat).value(key);
}

bool boolForKey(const QString &key)
{
    const QVariant value = objectForKey(key);
    // INI keeps no types: "true", "YES" and "1" all read as set.
    const QString text = value.toString().toLower();
    // toLongLong gives 0 for text that is no number: "2" and "-1" read as set, while "on", an
    // empty text and a missing key do not.
    return text == u"true" || text == u"yes" || text.toLongLong() != 0;
}

void setObjectForKey(const QVariant &value, const QString &key)
{
    QSettings(filePath(), QSettings::IniFormat).setValue(key, value);
}

void removeObjectForKey(const QString &key)
{
    QSettings(filePath(), QSettings::IniFormat).remove(key);
}

} // namespace TSCLIUserDefaults
