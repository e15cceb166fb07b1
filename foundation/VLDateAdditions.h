#pragma once

#include "VLDateComponents.h"

#include <QDateTime>
#include <QString>

// Additions to dates: arithmetic, components and comparisons in the user's
// calendar (currentCalendar(), the system's time zone), and the timestamp of
// unified-diff file headers. Reentrant.

QDateTime dateByAddingSeconds(const QDateTime &date, qint64 seconds);
QDateTime dateByAddingMinutes(const QDateTime &date, qint64 minutes);
QDateTime dateByAddingHours(const QDateTime &date, qint64 hours);
QDateTime dateByAddingDays(const QDateTime &date, qint64 days);
QDateTime dateByAddingWeeks(const QDateTime &date, qint64 weeks);
QDateTime dateByAddingMonths(const QDateTime &date, int months);
QDateTime dateByAddingYears(const QDateTime &date, int years);

int second(const QDateTime &date);
int minute(const QDateTime &date);
int hour(const QDateTime &date);
int day(const QDateTime &date);
// The week of the year.
int week(const QDateTime &date);
// 1 (Sunday) to 7 (Saturday).
int weekday(const QDateTime &date);
int month(const QDateTime &date);
int year(const QDateTime &date);

// Whole minutes from other to date, truncated toward zero.
qint64 differenceInMinutes(const QDateTime &date, const QDateTime &other);

// True when the date falls on the present day.
bool isToday(const QDateTime &date);

// True when the units of the mask have equal values in both dates.
bool isEqualToDate(const QDateTime &date, const QDateTime &other, VLCalendarUnits mask);
// Year, month and day.
bool isEqualToDayOfDate(const QDateTime &date, const QDateTime &other);
// Year and week of the year.
bool isEqualToWeekOfDate(const QDateTime &date, const QDateTime &other);
// Year and month.
bool isEqualToMonthOfDate(const QDateTime &date, const QDateTime &other);

// componentsCompare of the two dates' components: a single unit, the first of
// the mask in the order of componentsCompare. With the day, week and month
// masks that is the day of the month, the week of the year or the month alone.
int compare(const QDateTime &date, const QDateTime &other, VLCalendarUnits mask);
int compareDay(const QDateTime &date, const QDateTime &other);
int compareWeek(const QDateTime &date, const QDateTime &other);
int compareMonth(const QDateTime &date, const QDateTime &other);

// "2024-03-05 14:07:09 +0100": the date in the system's time zone, Western
// digits and the Gregorian calendar whatever the user's locale.
QString unifiedDiffFileModificationString(const QDateTime &date);

// "15.500s", or " 1m 15.500s" from one minute on; minutes wrap at 60 and
// hours are not shown. For debugging logs.
QString DEBUG_formattedTimeInterval(double seconds);
