#pragma once

#include <QDateTime>
#include <QString>

// How long ago (or ahead) a date lies, in words, as a sentence begins them:
// "Yesterday", "5 minutes ago", "In 2 hours", "Last week". ICU's relative
// formatter words it in the named style with full units; the unit is the
// largest whole one of seconds, minutes, hours, days, weeks, months and
// years that the distance reaches. Any thread.
class PLRelativeDateTimeFormatter
{
public:
    enum class Unit { Second, Minute, Hour, Day, Week, Month, Year };

    // The unit for a distance of that many seconds (either sign) and the
    // whole count of it, rounded towards zero.
    static Unit unitForInterval(qint64 seconds);
    static qint64 countInUnit(qint64 seconds, Unit unit);

    // An empty locale name means the application's locale.
    static QString localizedStringForDate(const QDateTime &date, const QDateTime &referenceDate,
                                          const QString &localeName = QString());
    // The same distance always in numbers and as the middle of a sentence
    // words it: "in 23 hours", "2 days ago", never "tomorrow".
    static QString localizedNumericStringForInterval(qint64 seconds, const QString &localeName = QString());
};
