/*
 * Sorts commit dates into sections and words their titles. A date is first reduced to its local
 * calendar day through a small per-thread cache of zone offsets; the granularity of a list and the
 * section titles are worked out from the year and month of that day. Callers take the granularity
 * of the whole list first and then pass it to titleForDate for each date.
 */
#include "TSLGitHistorySectioning.h"

#include "PLDateFormatter.h"
#include "PLDateFormatterTSLGitFormatters.h"
#include "VLDateAdditions.h"

#include <array>
#include <limits>

namespace {

QCalendar::YearMonthDay historySectionParts(const QDateTime &date, const QCalendar &calendar)
{
    return calendar.partsFromDate(TSLGitHistorySectioning::localDayOfDate(date));
}

} // namespace

// Local time goes through the C library, which reads the zone file again on
// every call; a long history converts hundreds of thousands of dates. Zone
// offsets are whole quarter hours and change only on quarter hours, so one
// conversion serves every date of a quarter hour.
QDate TSLGitHistorySectioning::localDayOfDate(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    constexpr qint64 QuarterHour = 15 * 60 * 1000;
    const qint64 milliseconds = date.toMSecsSinceEpoch();
    // Rounds down for dates before 1970 too, where plain division would round towards zero: -1 ms
    // and -900000 ms both give quarter -1, and -900001 ms gives -2.
    const qint64 quarter = milliseconds >= 0 ? milliseconds / QuarterHour : (milliseconds + 1) / QuarterHour - 1;
    struct QuarterOffset
    {
        qint64 quarter = std::numeric_limits<qint64>::min();
        int offsetSeconds = 0;
    };
    thread_local std::array<QuarterOffset, 256> offsets;
    // The quarter picks its slot by remainder, so 256 neighbouring quarter hours (64 hours) do not
    // displace one another. A negative quarter wraps to a large unsigned value and still lands
    // inside the array: -1 takes slot 255.
    QuarterOffset &known = offsets[size_t(quarter) % offsets.size()];
    // A fresh slot holds the smallest qint64, which no date divided by 900000 can reach, so it
    // never passes for a known quarter.
    if (known.quarter != quarter) {
        known.quarter = quarter;
        known.offsetSeconds = QDateTime::fromMSecsSinceEpoch(quarter * QuarterHour, Qt::LocalTime).offsetFromUtc();
    }
    // The shifted time is read as UTC, which needs no zone lookup: 23:30 UTC with an offset of
    // 3600 seconds becomes 00:30 and so the next day.
    return QDateTime::fromMSecsSinceEpoch(milliseconds + qint64(known.offsetSeconds) * 1000, Qt::UTC).date();
}

TSLGitHistorySectionGranularity TSLGitHistorySectioning::granularityForDates(const QList<QDateTime> &dates,
                                                                             const QCalendar &calendar)
{
    if (dates.isEmpty())
        return TSLGitHistorySectionGranularity::None;
    const QCalendar::YearMonthDay first = historySectionParts(dates.first(), calendar);
    int previousYear = first.year;
    bool monthsDiffer = false;
    for (const QDateTime &date : dates) {
        const QCalendar::YearMonthDay parts = historySectionParts(date, calendar);
        // December 2023 beside January 2024 ends the search with Year. Past this test the years so
        // far are equal, so comparing months with the first date is enough.
        if (parts.year != previousYear)
            return TSLGitHistorySectionGranularity::Year;
        previousYear = parts.year;
        monthsDiffer = monthsDiffer || parts.month != first.month;
    }
    return monthsDiffer ? TSLGitHistorySectionGranularity::Month : TSLGitHistorySectionGranularity::None;
}

QString TSLGitHistorySectioning::titleForDate(const QDateTime &date, TSLGitHistorySectionGranularity granularity,
                                              const QCalendar &calendar)
{
    if (granularity == TSLGitHistorySectionGranularity::None || !date.isValid())
        return {};
    if (granularity == TSLGitHistorySectionGranularity::Year)
        return TSLGitHistoryDateFormatting::yearSectionTitleForYear(historySectionParts(date, calendar).year);
    return TSLGitHistoryDateFormatting::monthYearSectionTitleForDate(date);
}

QString TSLGitHistoryDateFormatting::shortRelativeDateStringForDate(const QDateTime &date)
{
    return date.isValid() ? TSLGitFormatters::shortGitDateFormatter().stringFromDate(date) : QString();
}

QString TSLGitHistoryDateFormatting::monthYearSectionTitleForDate(const QDateTime &date)
{
    // Built on the first call and kept for later ones.
    static const PLDateFormatter formatter([] {
        PLDateFormatter::Options options;
        options.patternTemplate = QStringLiteral("MMMMyyyy");
        return options;
    }());
    return formatter.stringFromDate(date);
}

QString TSLGitHistoryDateFormatting::yearSectionTitleForYear(qint64 year)
{
    return QString::number(year);
}

QString TSLGitHistoryDateFormatting::sectionTitleForDate(const QDateTime &date, const QCalendar &calendar)
{
    if (!date.isValid())
        return QStringLiteral("Unknown Date");
    if (isToday(date))
        return QStringLiteral("Today");
    const QDate day = TSLGitHistorySectioning::localDayOfDate(date);
    // Tested before the year, so that on 1 January the day before is "Yesterday" and not the old
    // year's title.
    if (day == QDate::currentDate().addDays(-1))
        return QStringLiteral("Yesterday");
    const int year = calendar.partsFromDate(day).year;
    if (year == calendar.partsFromDate(QDate::currentDate()).year)
        return monthYearSectionTitleForDate(date);
    return yearSectionTitleForYear(year);
}
