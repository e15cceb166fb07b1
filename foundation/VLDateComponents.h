#pragma once

#include <QtGlobal>

#include <limits>

// The calendar units that select date components, as bits of a mask.
enum VLCalendarUnit : unsigned {
    VLCalendarUnitEra = 2,
    VLCalendarUnitYear = 4,
    VLCalendarUnitMonth = 8,
    VLCalendarUnitDay = 16,
    VLCalendarUnitHour = 32,
    VLCalendarUnitMinute = 64,
    VLCalendarUnitSecond = 128,
    VLCalendarUnitWeekday = 512,
    VLCalendarUnitWeekdayOrdinal = 1024,
    VLCalendarUnitWeekOfYear = 8192,
};
using VLCalendarUnits = unsigned;

// The components of a date in a calendar; units not asked for stay
// Undefined. Weekdays count from 1 (Sunday) to 7; the era of the common era
// is 1. Plain value; any thread.
struct VLDateComponents
{
    static constexpr qint64 Undefined = std::numeric_limits<qint64>::max();

    qint64 era = Undefined;
    qint64 year = Undefined;
    qint64 month = Undefined;
    qint64 day = Undefined;
    qint64 hour = Undefined;
    qint64 minute = Undefined;
    qint64 second = Undefined;
    qint64 weekday = Undefined;
    qint64 weekdayOrdinal = Undefined;
    qint64 weekOfYear = Undefined;

    qint64 value(VLCalendarUnit unit) const;
};

// True when every unit of the mask has equal values in both.
bool componentsMatch(const VLDateComponents &components, VLCalendarUnits mask, const VLDateComponents &other);

// Compares one unit: the first of the mask in the order second, minute, hour,
// day, week of year, month, year, weekday, weekday ordinal, era. -1 when
// components holds the smaller value, 1 when the larger, 0 when equal or for
// an empty mask.
int componentsCompare(const VLDateComponents &components, VLCalendarUnits mask, const VLDateComponents &other);
