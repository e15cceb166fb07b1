/*
 * Splits a moment into calendar components and moves it by clock or calendar units. Qt supplies
 * all components but the week of the year, which ICU computes. Minutes and hours are reduced to
 * seconds and weeks to days, while months and years replace the date of a local date-time.
 */
#include "VLCalendarAdditions.h"

#include <QLocale>

#include <unicode/ucal.h>

#include <memory>

QCalendar currentCalendar()
{
    return QCalendar(QCalendar::System::Gregorian);
}

// The week of the year of a Gregorian date by the week rules (first weekday,
// days of the first week) of the user's locale; Qt knows only ISO weeks.
static qint64 weekOfYear(QDate date)
{
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray locale = QLocale().name().toUtf8();
    // The date is set and the week read in the same zone, UTC, so no offset can shift the day.
    const std::unique_ptr<UCalendar, decltype(&ucal_close)> calendar(
        ucal_open(u"UTC", -1, locale.constData(), UCAL_GREGORIAN, &status), &ucal_close);
    if (U_FAILURE(status))
        return VLDateComponents::Undefined;
    // ICU counts months from 0, so March goes in as 2.
    ucal_setDate(calendar.get(), date.year(), date.month() - 1, date.day(), &status);
    const qint64 week = ucal_get(calendar.get(), UCAL_WEEK_OF_YEAR, &status);
    // ICU calls do nothing once status holds a failure, so this one check covers both calls above.
    return U_FAILURE(status) ? VLDateComponents::Undefined : week;
}

// Components outside the mask stay as VLDateComponents() leaves them. All parts are read from
// local time, whatever zone date is in.
VLDateComponents componentsFromDate(const QCalendar &calendar, VLCalendarUnits mask, const QDateTime &date)
{
    const QDateTime local = date.toLocalTime();
    const QCalendar::YearMonthDay parts = calendar.partsFromDate(local.date());
    // Without a year zero, years before the common era are negative here; they count up from 1 in their era.
    const bool beforeCommonEra = !calendar.hasYearZero() && parts.year < 0;
    VLDateComponents components;
    if (mask & VLCalendarUnitEra)
        components.era = beforeCommonEra ? 0 : 1;
    // Year -44 becomes year 44 of era 0.
    if (mask & VLCalendarUnitYear)
        components.year = beforeCommonEra ? -parts.year : parts.year;
    if (mask & VLCalendarUnitMonth)
        components.month = parts.month;
    if (mask & VLCalendarUnitDay)
        components.day = parts.day;
    if (mask & VLCalendarUnitHour)
        components.hour = local.time().hour();
    if (mask & VLCalendarUnitMinute)
        components.minute = local.time().minute();
    if (mask & VLCalendarUnitSecond)
        components.second = local.time().second();
    // Qt counts Monday as 1 to Sunday as 7; here Sunday is 7 % 7 + 1 = 1, Monday 2 and Saturday 7.
    if (mask & VLCalendarUnitWeekday)
        components.weekday = calendar.dayOfWeek(local.date()) % 7 + 1;
    // Which occurrence of its weekday in the month: days 1 to 7 give 1, day 8 gives 7 / 7 + 1 = 2.
    if (mask & VLCalendarUnitWeekdayOrdinal)
        components.weekdayOrdinal = (parts.day - 1) / 7 + 1;
    if (mask & VLCalendarUnitWeekOfYear)
        components.weekOfYear = weekOfYear(local.date());
    return components;
}

QDateTime dateByAddingSeconds(const QCalendar &, qint64 seconds, const QDateTime &date)
{
    return date.addSecs(seconds);
}

QDateTime dateByAddingMinutes(const QCalendar &calendar, qint64 minutes, const QDateTime &date)
{
    return dateByAddingSeconds(calendar, minutes * 60, date);
}

QDateTime dateByAddingHours(const QCalendar &calendar, qint64 hours, const QDateTime &date)
{
    return dateByAddingSeconds(calendar, hours * 3600, date);
}

QDateTime dateByAddingDays(const QCalendar &, qint64 days, const QDateTime &date)
{
    // Converted first so that the local date moves; across a clock change the step may be 23 or 25
    // hours. The result is in local time.
    return date.toLocalTime().addDays(days);
}

QDateTime dateByAddingWeeks(const QCalendar &calendar, qint64 weeks, const QDateTime &date)
{
    return dateByAddingDays(calendar, weeks * 7, date);
}

QDateTime dateByAddingMonths(const QCalendar &calendar, int months, const QDateTime &date)
{
    QDateTime moved = date.toLocalTime();
    // Qt falls back to the last day of a shorter month: January 31 plus one month is February 28
    // or 29.
    moved.setDate(moved.date().addMonths(months, calendar));
    return moved;
}

QDateTime dateByAddingYears(const QCalendar &calendar, int years, const QDateTime &date)
{
    QDateTime moved = date.toLocalTime();
    // February 29 plus one year becomes February 28.
    moved.setDate(moved.date().addYears(years, calendar));
    return moved;
}
