#pragma once

#include <QString>

// A length of time in words with full unit names, in days, hours and minutes:
// "1 day", "2 hours, 30 minutes". Units of 0 are left out; a largest unit of
// exactly 1 that has a smaller unit beside it is folded into that one
// ("26 hours", not "1 day, 2 hours"). Seconds are dropped. Any thread.
class PLDurationFormatter
{
public:
    // An empty locale name means the application's locale.
    static QString localizedStringForInterval(qint64 seconds, const QString &localeName = QString());
};
