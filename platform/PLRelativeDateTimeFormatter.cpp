/*
 * Turns a distance in seconds into words by choosing one unit for its size, dividing by that
 * unit's length and handing the signed count to ICU. Both public string methods end in one shared
 * helper and differ in the sentence position and in whether a word such as "yesterday" may replace
 * the number.
 */
#include "PLRelativeDateTimeFormatter.h"
#include "PLICULocale.h"

#include <unicode/udisplaycontext.h>
#include <unicode/ureldatefmt.h>

#include <array>
#include <cstdlib>

namespace {

constexpr qint64 RelativeMinute = 60;
constexpr qint64 RelativeHour = 60 * RelativeMinute;
constexpr qint64 RelativeDay = 24 * RelativeHour;
constexpr qint64 RelativeWeek = 7 * RelativeDay;
// Months and years have fixed lengths of 30 and 365 days, since only a distance is known here, not
// a calendar: 360 days counts as 12 months, not as a year.
constexpr qint64 RelativeMonth = 30 * RelativeDay;
constexpr qint64 RelativeYear = 365 * RelativeDay;

qint64 secondsPerUnit(PLRelativeDateTimeFormatter::Unit unit)
{
    using Unit = PLRelativeDateTimeFormatter::Unit;
    switch (unit) {
    case Unit::Second:
        return 1;
    case Unit::Minute:
        return RelativeMinute;
    case Unit::Hour:
        return RelativeHour;
    case Unit::Day:
        return RelativeDay;
    case Unit::Week:
        return RelativeWeek;
    case Unit::Month:
        return RelativeMonth;
    case Unit::Year:
        return RelativeYear;
    }
    return 1;
}

URelativeDateTimeUnit icuRelativeUnit(PLRelativeDateTimeFormatter::Unit unit)
{
    using Unit = PLRelativeDateTimeFormatter::Unit;
    switch (unit) {
    case Unit::Second:
        return UDAT_REL_UNIT_SECOND;
    case Unit::Minute:
        return UDAT_REL_UNIT_MINUTE;
    case Unit::Hour:
        return UDAT_REL_UNIT_HOUR;
    case Unit::Day:
        return UDAT_REL_UNIT_DAY;
    case Unit::Week:
        return UDAT_REL_UNIT_WEEK;
    case Unit::Month:
        return UDAT_REL_UNIT_MONTH;
    case Unit::Year:
        return UDAT_REL_UNIT_YEAR;
    }
    return UDAT_REL_UNIT_SECOND;
}

} // namespace

PLRelativeDateTimeFormatter::Unit PLRelativeDateTimeFormatter::unitForInterval(qint64 seconds)
{
    const qint64 distance = std::llabs(seconds);
    // Runs from the largest unit down, so the first one reached wins: 13 days reaches a week but
    // not a month. Below 60 seconds none is reached and the answer is seconds.
    for (Unit unit : {Unit::Year, Unit::Month, Unit::Week, Unit::Day, Unit::Hour, Unit::Minute}) {
        if (distance >= secondsPerUnit(unit))
            return unit;
    }
    return Unit::Second;
}

qint64 PLRelativeDateTimeFormatter::countInUnit(qint64 seconds, Unit unit)
{
    // Integer division drops the remainder towards zero: -119 seconds in minutes is -1. The sign
    // stays, and ICU takes past or future from it.
    return seconds / secondsPerUnit(unit);
}

static QString formatRelativeInterval(qint64 seconds, const QString &localeName, UDisplayContext context, bool numeric)
{
    using Unit = PLRelativeDateTimeFormatter::Unit;
    const Unit unit = PLRelativeDateTimeFormatter::unitForInterval(seconds);
    const QByteArray locale = PLICULocaleID(localeName);
    UErrorCode status = U_ZERO_ERROR;
    URelativeDateTimeFormatter *formatter
        = ureldatefmt_open(locale.constData(), nullptr, UDAT_STYLE_LONG, context, &status);
    if (U_FAILURE(status))
        return {};
    // Text longer than these 128 UTF-16 units sets a failure status, so the caller gets an empty
    // string and not a cut one.
    std::array<UChar, 128> text{};
    const double count = double(PLRelativeDateTimeFormatter::countInUnit(seconds, unit));
    const int32_t length = numeric
        ? ureldatefmt_formatNumeric(formatter, count, icuRelativeUnit(unit), text.data(), int32_t(text.size()), &status)
        : ureldatefmt_format(formatter, count, icuRelativeUnit(unit), text.data(), int32_t(text.size()), &status);
    // Closed before the status is looked at, so a failed format does not leak the formatter.
    ureldatefmt_close(formatter);
    if (U_FAILURE(status))
        return {};
    return QString(reinterpret_cast<const QChar *>(text.data()), length);
}

QString PLRelativeDateTimeFormatter::localizedStringForDate(const QDateTime &date, const QDateTime &referenceDate,
                                                            const QString &localeName)
{
    return formatRelativeInterval(referenceDate.secsTo(date), localeName,
                                  UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE, false);
}

QString PLRelativeDateTimeFormatter::localizedNumericStringForInterval(qint64 seconds, const QString &localeName)
{
    return formatRelativeInterval(seconds, localeName, UDISPCTX_CAPITALIZATION_FOR_MIDDLE_OF_SENTENCE, true);
}
