/*
 * Gives mask-driven access to the fields of a date: value() maps one unit bit to its field, and
 * the two comparison functions walk kComparisonOrder, picking the units whose bit is set. Matching
 * goes on until a selected unit differs, while comparing settles on the first selected unit.
 */
#include "VLDateComponents.h"

#include <array>

qint64 VLDateComponents::value(VLCalendarUnit unit) const
{
    switch (unit) {
    case VLCalendarUnitEra:
        return era;
    case VLCalendarUnitYear:
        return year;
    case VLCalendarUnitMonth:
        return month;
    case VLCalendarUnitDay:
        return day;
    case VLCalendarUnitHour:
        return hour;
    case VLCalendarUnitMinute:
        return minute;
    case VLCalendarUnitSecond:
        return second;
    case VLCalendarUnitWeekday:
        return weekday;
    case VLCalendarUnitWeekdayOrdinal:
        return weekdayOrdinal;
    case VLCalendarUnitWeekOfYear:
        return weekOfYear;
    }
    // Reached for a number that is none of the enumerators, such as two bits combined.
    return Undefined;
}

// The units in the order in which a comparison looks for the one to compare.
static constexpr std::array<VLCalendarUnit, 10> kComparisonOrder = {
    VLCalendarUnitSecond,         VLCalendarUnitMinute, VLCalendarUnitHour, VLCalendarUnitDay,
    VLCalendarUnitWeekOfYear,     VLCalendarUnitMonth,  VLCalendarUnitYear, VLCalendarUnitWeekday,
    VLCalendarUnitWeekdayOrdinal, VLCalendarUnitEra,
};

bool componentsMatch(const VLDateComponents &components, VLCalendarUnits mask, const VLDateComponents &other)
{
    for (const VLCalendarUnit unit : kComparisonOrder) {
        if ((mask & unit) && components.value(unit) != other.value(unit))
            return false;
    }
    return true;
}

int componentsCompare(const VLDateComponents &components, VLCalendarUnits mask, const VLDateComponents &other)
{
    for (const VLCalendarUnit unit : kComparisonOrder) {
        if (!(mask & unit))
            continue;
        // The first selected unit decides even when it is equal: for hour and minute, 9:50 against
        // 10:05 compares 50 with 5 and gives 1.
        const qint64 mine = components.value(unit);
        const qint64 theirs = other.value(unit);
        // Undefined is the largest qint64, so an unset value sorts last; subtracting instead could
        // overflow.
        return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
    }
    return 0;
}
