#include "TSLGitHistorySectioning.h"

#include "PLDateFormatter.h"
#include "PLDateFormatterTSLGitFormatters.h"
#include "VLDateAdditions.h"

namespace {

QCalendar::YearMonthDay historySectionParts(const QDateTime &date, const QCalendar &calendar)
{
    return calendar.partsFromDate(date.toLocalTime().date());
}

} // namespace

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
    const QDate day = date.toLocalTime().date();
    if (day == QDate::currentDate().addDays(-1))
        return QStringLiteral("Yesterday");
    const int year = calendar.partsFromDate(day).year;
    if (year == calendar.partsFromDate(QDate::currentDate()).year)
        return monthYearSectionTitleForDate(date);
    return yearSectionTitleForYear(year);
}
