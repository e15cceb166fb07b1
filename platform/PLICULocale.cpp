/*
 * Maps the unset locales "C" and "POSIX" to en_US_POSIX and passes other names on as UTF-8.
 */
#include "PLICULocale.h"

#include <QLocale>

QByteArray PLICULocaleID(const QString &localeName)
{
    const QString name = localeName.isEmpty() ? QLocale().name() : localeName;
    if (name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return QByteArrayLiteral("en_US_POSIX");
    return name.toUtf8();
}
