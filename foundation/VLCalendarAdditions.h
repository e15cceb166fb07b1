#pragma once

#include "VLDateComponents.h"

#include <QCalendar>
#include <QDateTime>

// Date arithmetic and date components in a calendar, in the system's time
// zone. Seconds, minutes and hours move the moment by elapsed time; days,
// weeks, months and years move the calendar date and keep the time of day.
// The week of the year follows the week rules of the user's locale. Reentrant.

// The user's calendar. Linux keeps no calendar system per user, so this is
// the Gregorian calendar.
QCalendar currentCalendar();

VLDateComponents componentsFromDate(const QCalendar &calendar, VLCalendarUnits mask, const QDateTime &date);

QDateTime dateByAddingSeconds(const QCalendar &calendar, qint64 seconds, const QDateTime &date);
QDateTime dateByAddingMinutes(const QCalendar &calendar, qint64 minutes, const QDateTime &date);
QDateTime dateByAddingHours(const QCalendar &calendar, qint64 hours, const QDateTime &date);
QDateTime dateByAddingDays(const QCalendar &calendar, qint64 days, const QDateTime &date);
QDateTime dateByAddingWeeks(const QCalendar &calendar, qint64 weeks, const QDateTime &date);
QDateTime dateByAddingMonths(const QCalendar &calendar, int months, const QDateTime &date);
QDateTime dateByAddingYears(const QCalendar &calendar, int years, const QDateTime &date);
