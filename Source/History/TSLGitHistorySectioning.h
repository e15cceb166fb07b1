#pragma once

#include <QCalendar>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// The date sections of the history tables: none within one month, months
// within one year, years across years. Main thread.
enum class TSLGitHistorySectionGranularity : quint64 { None = 0, Month = 1, Year = 2 };

namespace TSLGitHistorySectioning {

// The day of the date in the local time zone; invalid for an invalid date.
QDate localDayOfDate(const QDateTime &date);

// Year as soon as two neighbouring dates differ in year; else Month when
// any month differs from the first date's; else None (also for no dates).
TSLGitHistorySectionGranularity granularityForDates(const QList<QDateTime> &dates,
                                                    const QCalendar &calendar = QCalendar());
// Empty for None or an invalid date.
QString titleForDate(const QDateTime &date, TSLGitHistorySectionGranularity granularity,
                     const QCalendar &calendar = QCalendar());

} // namespace TSLGitHistorySectioning

namespace TSLGitHistoryDateFormatting {

// Short date with relative days, no time; empty for an invalid date.
QString shortRelativeDateStringForDate(const QDateTime &date);
// The locale's month name and year.
QString monthYearSectionTitleForDate(const QDateTime &date);
QString yearSectionTitleForYear(qint64 year);
// "Unknown Date", "Today", "Yesterday", the month title within this year,
// else the year title.
QString sectionTitleForDate(const QDateTime &date, const QCalendar &calendar = QCalendar());

} // namespace TSLGitHistoryDateFormatting
