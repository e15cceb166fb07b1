#include "TSDateToStringTransformer.h"

#include <QDateTime>
#include <QLocale>

QVariant TSDateToStringTransformer::transformedValue(const QVariant &value) const
{
    if (value.metaType().id() != QMetaType::QDateTime)
        return QStringLiteral("N/A");
    const QDateTime date = value.toDateTime();
    const QLocale locale;
    // The locale's short date (its order of day, month and two-digit year),
    // then the time to ten-thousandths of a second.
    const QString fraction = QStringLiteral("%1").arg(date.time().msec() * 10, 4, 10, QLatin1Char('0'));
    return locale.toString(date.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + date.toString(QStringLiteral("HH:mm:ss")) + locale.decimalPoint() + fraction;
}
