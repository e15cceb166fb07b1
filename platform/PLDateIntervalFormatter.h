#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// The span from one date to another as the locale writes it, with the fields
// of the skeleton ("yMMMd": the medium date without time); the parts the two
// dates share are written once ("Mar 3 – 9, 2024"). The locale is ICU's name
// ("en_US"), empty for the application's; an invalid zone is the system's.
// Empty for an invalid date or when ICU refuses. Any thread. (Written beside
// the date formatter, whose ICU helpers it shares.)
QString PLDateIntervalString(const QDateTime &from, const QDateTime &to, const QString &skeleton,
                             const QString &localeName = QString(), const QTimeZone &timeZone = QTimeZone());
