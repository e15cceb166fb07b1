/*
 * Checks the date helpers against fixed calendar dates: reading components, week numbers,
 * arithmetic, differences, comparisons by unit and two text formats. Dates are built in local
 * time, so the expected values hold in whatever time zone the tests run. Week numbering depends on
 * the default locale, which is shared by the whole process; the fixture notes it when it is
 * constructed and puts it back after each test.
 */
#include "VLDateAdditions.h"

#include "VLCalendarAdditions.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Noon by default, well away from midnight, where a shift of an hour would change the date.
QDateTime localDate(int year, int month, int day, int hour = 12)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0));
}

// Week rules come from the locale; each test that depends on them names its own.
class VLDateAdditionsTest : public ::testing::Test
{
protected:
    void useLocale(QLocale::Language language, QLocale::Territory territory)
    {
        QLocale::setDefault(QLocale(language, territory));
    }
    void TearDown() override { QLocale::setDefault(m_previous); }

private:
    // A default-constructed QLocale is a copy of the current default. It is taken before the test
    // body runs, so it holds the locale from before any useLocale call.
    QLocale m_previous;
};

} // namespace

TEST_F(VLDateAdditionsTest, ComponentsOfAKnownDate)
{
    const QDateTime tuesday = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(year(tuesday), 2024);
    EXPECT_EQ(month(tuesday), 3);
    EXPECT_EQ(day(tuesday), 5);
    EXPECT_EQ(hour(tuesday), 14);
    EXPECT_EQ(minute(tuesday), 7);
    EXPECT_EQ(second(tuesday), 9);
    // Weekdays count from Sunday as 1, which makes a Tuesday 3.
    EXPECT_EQ(weekday(tuesday), 3);
    EXPECT_EQ(weekday(localDate(2024, 3, 3)), 1);
    const VLDateComponents components = componentsFromDate(
        currentCalendar(), VLCalendarUnitEra | VLCalendarUnitWeekdayOrdinal, localDate(2024, 3, 15));
    EXPECT_EQ(components.era, 1);
    // 15 March 2024 is the third Friday of its month, after the 1st and the 8th.
    EXPECT_EQ(components.weekdayOrdinal, 3);
    // The year wasn't among the requested units, so it must stay undefined instead of being filled
    // in.
    EXPECT_EQ(components.year, VLDateComponents::Undefined);
}

TEST_F(VLDateAdditionsTest, WeekOfYearFollowsTheLocalesWeekRules)
{
    // 1 January 2023 is a Sunday: the first week in the United States, the
    // last week of 2022 under the rules used in Germany.
    useLocale(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(week(localDate(2023, 1, 1)), 1);
    // From Sunday the 3rd to Saturday the 9th is one week in the United States. In Germany the
    // week runs from Monday the 4th to Sunday the 10th.
    EXPECT_TRUE(isEqualToWeekOfDate(localDate(2024, 3, 3), localDate(2024, 3, 9)));
    EXPECT_FALSE(isEqualToWeekOfDate(localDate(2024, 3, 9), localDate(2024, 3, 10)));
    useLocale(QLocale::German, QLocale::Germany);
    EXPECT_EQ(week(localDate(2023, 1, 1)), 52);
    EXPECT_TRUE(isEqualToWeekOfDate(localDate(2024, 3, 4), localDate(2024, 3, 10)));
}

TEST_F(VLDateAdditionsTest, ArithmeticMovesTheCalendarDate)
{
    const QDateTime start = localDate(2024, 1, 31, 9);
    // February has no 31st, so the day is cut back to the month's last, the 29th in leap year
    // 2024. The time of day stays at 9.
    EXPECT_EQ(dateByAddingMonths(start, 1), localDate(2024, 2, 29, 9));
    // The same cut for years: 29 February becomes the 28th, not 1 March.
    EXPECT_EQ(dateByAddingYears(localDate(2024, 2, 29), 1), localDate(2025, 2, 28));
    EXPECT_EQ(dateByAddingWeeks(start, -1), localDate(2024, 1, 24, 9));
    EXPECT_EQ(dateByAddingDays(start, 1), localDate(2024, 2, 1, 9));
    EXPECT_EQ(dateByAddingHours(start, 3), start.addSecs(3 * 3600));
    EXPECT_EQ(dateByAddingMinutes(start, -2), start.addSecs(-120));
    EXPECT_EQ(dateByAddingSeconds(start, 5), start.addSecs(5));
}

TEST_F(VLDateAdditionsTest, MinutesBetweenDatesTruncateTowardZero)
{
    const QDateTime start = localDate(2024, 3, 5);
    EXPECT_EQ(differenceInMinutes(start.addSecs(90), start), 1);
    // -90 seconds are -1.5 minutes, which gives -1; rounding down would give -2. The sign is that
    // of the first date minus the second.
    EXPECT_EQ(differenceInMinutes(start.addSecs(-90), start), -1);
    EXPECT_EQ(differenceInMinutes(start.addSecs(59), start), 0);
}

TEST_F(VLDateAdditionsTest, TodayAndDayMonthEquality)
{
    EXPECT_TRUE(isToday(QDateTime::currentDateTime()));
    EXPECT_FALSE(isToday(QDateTime::currentDateTime().addDays(-2)));
    EXPECT_TRUE(isEqualToDayOfDate(localDate(2024, 3, 5, 1), localDate(2024, 3, 5, 23)));
    // Day and month agree, but the year counts too.
    EXPECT_FALSE(isEqualToDayOfDate(localDate(2024, 3, 5), localDate(2023, 3, 5)));
    EXPECT_TRUE(isEqualToMonthOfDate(localDate(2024, 3, 1), localDate(2024, 3, 31)));
}

TEST_F(VLDateAdditionsTest, ComparisonsLookAtOneUnit)
{
    // The first unit of the day mask is the day of the month, so 5 March comes after 3 April.
    EXPECT_EQ(compareDay(localDate(2024, 3, 5), localDate(2024, 4, 3)), 1);
    // March comes before April even though the first date lies in the later year, as the year
    // isn't looked at.
    EXPECT_EQ(compareMonth(localDate(2024, 3, 5), localDate(2023, 4, 3)), -1);
    EXPECT_EQ(compare(localDate(2024, 3, 5), localDate(2023, 3, 9), VLCalendarUnitYear), 1);
    // An empty mask leaves nothing to compare, so the dates count as equal.
    EXPECT_EQ(compare(localDate(2024, 3, 5), localDate(2023, 3, 9), 0), 0);
    VLDateComponents a, b;
    a.hour = 3;
    b.hour = 3;
    a.day = 1;
    b.day = 2;
    EXPECT_TRUE(componentsMatch(a, VLCalendarUnitHour, b));
    EXPECT_FALSE(componentsMatch(a, VLCalendarUnitHour | VLCalendarUnitDay, b));
    // Matching looks at both units and fails on the day, whereas the comparison stops at the hour,
    // which is 3 on both sides, and gives 0.
    EXPECT_EQ(componentsCompare(a, VLCalendarUnitHour | VLCalendarUnitDay, b), 0);
}

TEST_F(VLDateAdditionsTest, UnifiedDiffTimestampIsFixedWhateverTheLocale)
{
    // This locale may write dates with digits other than ASCII ones, which must not reach the
    // timestamp.
    useLocale(QLocale::Arabic, QLocale::Egypt);
    const QDateTime date = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    const int offset = date.offsetFromUtc() / 60;
    // The sign is written apart from the absolute values, since -30 / 60 is 0 and would lose it.
    // An offset of -210 minutes gives "-0330".
    const QString expectedOffset
        = QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60, std::abs(offset) % 60);
    EXPECT_EQ(unifiedDiffFileModificationString(date), "2024-03-05 14:07:09 " + expectedOffset);
    // The same instant in UTC must still be written in local time with the local offset.
    EXPECT_EQ(unifiedDiffFileModificationString(date.toUTC()), "2024-03-05 14:07:09 " + expectedOffset);
}

TEST_F(VLDateAdditionsTest, DebugIntervalShowsMinutesAndSeconds)
{
    EXPECT_EQ(DEBUG_formattedTimeInterval(75.5), " 1m 15.500s");
    // 3725 seconds are 1 h 2 min 5 s; the text shows the minutes within the hour and leaves the
    // hour out.
    EXPECT_EQ(DEBUG_formattedTimeInterval(3725), " 2m 5.000s");
    // Below one minute both the minutes and the leading space are absent.
    EXPECT_EQ(DEBUG_formattedTimeInterval(5), "5.000s");
}
