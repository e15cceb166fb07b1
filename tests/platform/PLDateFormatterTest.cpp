/*
 * Checks the texts made for dates, for times relative to another moment, and for durations.
 * Options or a shared formatter turn a date into text, which is compared with the wording of a
 * fixed locale. Expected texts for old dates come from one fixed moment, whereas Today and
 * Yesterday are worked out from the clock. main() sets the zone and the default locale before the
 * tests run; the tests written below it are included, because TEST registers them during static
 * initialisation.
 */
#include "PLDateFormatter.h"
#include "PLDateFormatterTSLGitFormatters.h"
#include "PLDurationFormatter.h"
#include "PLRelativeDateTimeFormatter.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Runs under en_US and UTC (set by the test program's main).
const QDateTime fixedDate = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 123), QTimeZone::utc());

TEST(PLDateFormatter, RelativeStylesNameTodayAndYesterday)
{
    PLDateFormatter::Options options;
    options.dateStyle = PLDateFormatter::ShortStyle;
    options.relative = true;
    options.localeName = QStringLiteral("en_US");
    // The day boundary depends on the zone, so it is set to UTC to match the UTC clock reading
    // below.
    options.timeZone = QTimeZone::utc();
    const PLDateFormatter formatter(options);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(formatter.stringFromDate(now), "Today");
    EXPECT_EQ(formatter.stringFromDate(now.addDays(-1)), "Yesterday");
    // A date with no relative word falls back to the plain short style.
    EXPECT_EQ(formatter.stringFromDate(fixedDate), "3/5/26");
    // An invalid date gives an empty text.
    EXPECT_TRUE(formatter.stringFromDate(QDateTime()).isEmpty());
}

TEST(PLDateFormatter, SharedFormattersReadAsTheLocaleWrites)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const struct
    {
        const char *name;
        // A reference, so the row uses the shared formatter itself and makes no copy.
        const PLDateFormatter &formatter;
        QDateTime date;
        QString expected;
    } rows[] = {
        {"short relative", TSLGitFormatters::shortGitDateFormatter(), now, "Today"},
        {"short relative, an old date", TSLGitFormatters::shortGitDateFormatter(), fixedDate, "3/5/26"},
        {"time only", TSLGitFormatters::shortGitTodayDateFormatter(), fixedDate, "2:07:09\u202FPM"},
        {"medium relative", TSLGitFormatters::mediumGitDateFormatter(), now.addDays(-1),
         "^Yesterday, \\d+:\\d\\d\u202F[AP]M$"},
        {"medium, not relative", TSLGitFormatters::mediumGitNonRelativeDateFormatter(), fixedDate,
         "3/5/26, 2:07\u202FPM"},
        {"medium, not relative, today", TSLGitFormatters::mediumGitNonRelativeDateFormatter(), now,
         "^\\d+/\\d+/\\d\\d, \\d+:\\d\\d\u202F[AP]M$"},
        {"full from its template", TSLGitFormatters::fullGitDateFormatter(), fixedDate,
         "^March 5, 2026.* 2:07\u202FPM$"},
        {"weekday", TSLGitFormatters::weekdayFormatter(), fixedDate, "Thursday"},
        {"file date", TSLGitFormatters::generalFileDateFormatter(), now, "^Today.* \\d+:\\d\\d\u202F[AP]M$"},
        {"file date with seconds", TSLGitFormatters::secondsFileDateFormatter(), fixedDate,
         "^Mar 5, 2026.* 2:07:09\u202FPM$"},
        {"file date below a second", TSLGitFormatters::subSecondsFileDateFormatter(), fixedDate,
         "^03/05/26.* 14:07:09\\.1230$"},
    };
    for (const auto &row : rows) {
        const QString text = row.formatter.stringFromDate(row.date);
        // The trace adds the formatter's pattern, so a mismatch shows whether the pattern or the
        // date is to blame.
        SCOPED_TRACE(std::string(row.name) + ": " + text.toStdString() + " ("
                     + row.formatter.datePattern().toStdString() + ")");
        if (row.expected.startsWith('^'))
            EXPECT_TRUE(QRegularExpression(row.expected).match(text).hasMatch());
        else
            EXPECT_EQ(text, row.expected);
    }
}

TEST(PLDateFormatter, EachSharedFormatterIsOneObject)
{
    // Addresses are compared, not contents: repeated calls must return the same object, and
    // different formatters must not share one.
    EXPECT_EQ(&TSLGitFormatters::shortGitDateFormatter(), &TSLGitFormatters::shortGitDateFormatter());
    EXPECT_EQ(&TSLGitFormatters::subSecondsFileDateFormatter(), &TSLGitFormatters::subSecondsFileDateFormatter());
    EXPECT_NE(&TSLGitFormatters::shortGitDateFormatter(), &TSLGitFormatters::mediumGitDateFormatter());
}

TEST(PLDateFormatter, LocalizedTemplatesFollowTheLocale)
{
    EXPECT_EQ(PLDateFormatter::localizedPatternFromTemplate("cccc", "en_US"), "cccc");
    // The template says which fields are wanted; their order and separators come from the locale,
    // so yMd becomes M/d/y in one and d.M.y in the other.
    EXPECT_EQ(PLDateFormatter::localizedPatternFromTemplate("yMd", "en_US"), "M/d/y");
    EXPECT_EQ(PLDateFormatter::localizedPatternFromTemplate("yMd", "de_DE"), "d.M.y");
}

TEST(PLDateFormatter, AFormatterWritesInItsOwnTimeZone)
{
    PLDateFormatter::Options options;
    options.pattern = QStringLiteral("HH:mm");
    options.localeName = QStringLiteral("en_US");
    // An offset of 7200 seconds east of UTC, so 14:07 UTC is written as 16:07.
    options.timeZone = QTimeZone(3600 * 2);
    EXPECT_EQ(PLDateFormatter(options).stringFromDate(fixedDate), "16:07");
}

// Qt names the unset locale "C"; the words must still agree with the count.
TEST(PLRelativeDateTimeFormatter, CountsAgreeWithTheirUnitInEveryLocale)
{
    // The reference moment is passed in, which keeps these cases independent of the clock.
    const QDateTime now = fixedDate;
    const struct
    {
        qint64 secondsAgo;
        QString localeName;
        QString text;
    } cases[] = {
        {60, QStringLiteral("C"), QStringLiteral("1 minute ago")},
        {120, QStringLiteral("C"), QStringLiteral("2 minutes ago")},
        {3600, QStringLiteral("POSIX"), QStringLiteral("1 hour ago")},
        {60, QStringLiteral("en_US"), QStringLiteral("1 minute ago")},
        {60, QStringLiteral("de_DE"), QStringLiteral("Vor 1 Minute")},
    };
    for (const auto &row : cases)
        EXPECT_EQ(
            PLRelativeDateTimeFormatter::localizedStringForDate(now.addSecs(-row.secondsAgo), now, row.localeName),
            row.text)
            << row.localeName.toStdString();
}

} // namespace

// Zone and locale are set before RUN_ALL_TESTS() because the rows for the shared formatters pass
// neither and expect en_US texts in UTC.
int main(int argc, char **argv)
{
    qputenv("TZ", "UTC");
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

TEST(PLRelativeDateTimeFormatter, NumericIntervalsReadAsTheMiddleOfASentence)
{
    const struct
    {
        // Positive intervals lie ahead and negative ones lie in the past. One unit is shown and
        // the rest is dropped: -90 seconds reads as 1 minute ago, and 23 hours stays in hours
        // because it is short of a day.
        qint64 seconds;
        const char *text;
    } rows[] = {{23 * 3600, "in 23 hours"},
                {86400, "in 1 day"},
                {-86400, "1 day ago"},
                {-90, "1 minute ago"},
                {30, "in 30 seconds"}};
    for (const auto &row : rows)
        EXPECT_EQ(PLRelativeDateTimeFormatter::localizedNumericStringForInterval(row.seconds, QStringLiteral("en_US")),
                  row.text)
            << row.seconds;
}

TEST(PLDurationFormatter, UnitsOfZeroGoAndALargestOneFoldsIntoTheNext)
{
    // A leading count of one is folded into the next unit when something smaller follows: 1 hour
    // 30 minutes becomes 90 minutes, and 1 day 1 minute becomes 24 hours, 1 minute. An exact day
    // has nothing to fold into and stays 1 day, and a count of two stays as it is. Seconds are not
    // shown, so 59 of them leave 0 minutes, the one case where a zero unit remains.
    const struct
    {
        qint64 seconds;
        const char *text;
    } rows[] = {{86400, "1 day"},
                {2 * 86400, "2 days"},
                {26 * 3600, "26 hours"},
                {3600 + 30 * 60, "90 minutes"},
                {2 * 3600 + 30 * 60, "2 hours, 30 minutes"},
                {86400 + 60, "24 hours, 1 minute"},
                {2 * 86400 + 60, "2 days, 1 minute"},
                {59, "0 minutes"}};
    for (const auto &row : rows)
        EXPECT_EQ(PLDurationFormatter::localizedStringForInterval(row.seconds, QStringLiteral("en_US")), row.text)
            << row.seconds;
}
