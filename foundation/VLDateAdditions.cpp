/*
 * Answers questions about dates by calling the calendar functions with currentCalendar() filled
 * in. The arithmetic functions pass straight through, while the component getters, equality tests
 * and comparisons go through currentComponents(), which extracts the units of a mask. Equality
 * then rests on componentsMatch() and ordering on componentsCompare(), so the day, week and month
 * variants differ only in their mask. The two formatting functions, for diff headers and logs,
 * stand apart and do not use the calendar.
 */
#include "VLDateAdditions.h"

#include "VLCalendarAdditions.h"

#include <QLocale>

#include <cmath>
#include <cstdlib>

static constexpr VLCalendarUnits kDayMask = VLCalendarUnitYear | VLCalendarUnitMonth | VLCalendarUnitDay;
static constexpr VLCalendarUnits kWeekMask = VLCalendarUnitYear | VLCalendarUnitWeekOfYear;
static constexpr VLCalendarUnits kMonthMask = VLCalendarUnitYear | VLCalendarUnitMonth;

// The call inside has three arguments and so picks the calendar overload, not this function; there
// the amount comes before the date.
QDateTime dateByAddingSeconds(const QDateTime &date, qint64 seconds)
{
    return dateByAddingSeconds(currentCalendar(), seconds, date);
}

QDateTime dateByAddingMinutes(const QDateTime &date, qint64 minutes)
{
    return dateByAddingMinutes(currentCalendar(), minutes, date);
}

QDateTime dateByAddingHours(const QDateTime &date, qint64 hours)
{
    return dateByAddingHours(currentCalendar(), hours, date);
}

QDateTime dateByAddingDays(const QDateTime &date, qint64 days)
{
    return dateByAddingDays(currentCalendar(), days, date);
}

QDateTime dateByAddingWeeks(const QDateTime &date, qint64 weeks)
{
    return dateByAddingWeeks(currentCalendar(), weeks, date);
}

QDateTime dateByAddingMonths(const QDateTime &date, int months)
{
    return dateByAddingMonths(currentCalendar(), months, date);
}

QDateTime dateByAddingYears(const QDateTime &date, int years)
{
    return dateByAddingYears(currentCalendar(), years, date);
}

static VLDateComponents currentComponents(VLCalendarUnits mask, const QDateTime &date)
{
    return componentsFromDate(currentCalendar(), mask, date);
}

// Only the requested unit is filled in, so each getter must read the field that belongs to its own
// mask bit; another field would hold Undefined, which does not fit an int.
int second(const QDateTime &date)
{
    return int(currentComponents(VLCalendarUnitSecond, date).second);
}

int minute(const QDateTime &date)
{
    return int(currentComponents(VLCalendarUnitMinute, date).minute);
}

int hour(const QDateTime &date)
{
    return int(currentComponents(VLCalendarUnitHour, date).hour);
}

int day(const QDateTime &date)
{
    return int(currentComponents(VLCalendarUnitDay, date).day);
}

int week(const QDateTime &date)
{
    return int(currentComponents(VLCalendarUnitWeekOfYear, date).weekOfYear);
}

int weekday(const QDateTime &date)
{
    return int(currentComponents(VLCalendarUnitWeekday, date).weekday);
}

int month(const QDateTime &date)
{
    return int(currentComponents(VLCalendarUnitMonth, date).month);
}

int year(const QDateTime &date)
{
    return int(currentComponents(VLCalendarUnitYear, date).year);
}

qint64 differenceInMinutes(const QDateTime &date, const QDateTime &other)
{
    // msecsTo() counts from other to date, so a later date gives a positive result: 90 seconds
    // later is 90000 / 60000 = 1, 90 seconds earlier is -1.
    return other.msecsTo(date) / 60'000;
}

bool isToday(const QDateTime &date)
{
    return isEqualToDayOfDate(date, QDateTime::currentDateTime());
}

bool isEqualToDate(const QDateTime &date, const QDateTime &other, VLCalendarUnits mask)
{
    return componentsMatch(currentComponents(mask, date), mask, currentComponents(mask, other));
}

bool isEqualToDayOfDate(const QDateTime &date, const QDateTime &other)
{
    return isEqualToDate(date, other, kDayMask);
}

bool isEqualToWeekOfDate(const QDateTime &date, const QDateTime &other)
{
    return isEqualToDate(date, other, kWeekMask);
}

bool isEqualToMonthOfDate(const QDateTime &date, const QDateTime &other)
{
    return isEqualToDate(date, other, kMonthMask);
}

int compare(const QDateTime &date, const QDateTime &other, VLCalendarUnits mask)
{
    return componentsCompare(currentComponents(mask, date), mask, currentComponents(mask, other));
}

int compareDay(const QDateTime &date, const QDateTime &other)
{
    return compare(date, other, kDayMask);
}

int compareWeek(const QDateTime &date, const QDateTime &other)
{
    return compare(date, other, kWeekMask);
}

int compareMonth(const QDateTime &date, const QDateTime &other)
{
    return compare(date, other, kMonthMask);
}

QString unifiedDiffFileModificationString(const QDateTime &date)
{
    const QDateTime local = date.toLocalTime();
    // Taken from the converted time, so that the offset and the clock reading agree, daylight
    // saving included.
    const int offsetMinutes = local.offsetFromUtc() / 60;
    // The sign is printed apart, since / and % would each carry it: -12600 seconds is -210
    // minutes, giving '-', 210 / 60 = 3 and 210 % 60 = 30, so "-0330".
    const int absoluteMinutes = std::abs(offsetMinutes);
    return QLocale::c().toString(local, QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        + QString::asprintf(" %c%02d%02d", offsetMinutes < 0 ? '-' : '+', absoluteMinutes / 60, absoluteMinutes % 60);
}

QString DEBUG_formattedTimeInterval(double seconds)
{
    // 3700 seconds leave 40 here and 61 whole minutes below, which wrap to 1: " 1m 40.000s".
    const QString secondsText = QString::asprintf("%2.3fs", std::fmod(seconds, 60.0));
    const double minutes = std::floor(seconds / 60.0);
    if (minutes > 0)
        return QString::asprintf("%2.0fm ", std::fmod(minutes, 60.0)) + secondsText;
    return secondsText;
}
