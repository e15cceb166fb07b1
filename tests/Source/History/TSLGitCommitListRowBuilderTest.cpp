#include "TSLGitCommitListRowBuilder.h"
#include "HistoryTestSupport.h"
#include "TSLGitHistoryRowText.h"
#include "TSLGitHistorySectioning.h"
#include "TSLGitHistoryTableEntry.h"

#include <gtest/gtest.h>

namespace {

// A commit of the hash (padded to 40 digits) committed at the local date.
std::shared_ptr<TSLGitCommit> datedCommit(const QString &hash, const QDateTime &date, const char *summary = nullptr)
{
    TGICommitInformation information;
    information.commitHash = (hash + QStringLiteral("0000000000000000000000000000000000000000")).left(40);
    information.committerDate = date;
    information.authorName = QStringLiteral("Ada Lovelace");
    information.authorEmail = QStringLiteral("ada@example.org");
    information.summary = summary ? QString::fromUtf8(summary) : QStringLiteral("change %1").arg(hash);
    information.message = information.summary;
    return historyTestCommit(information);
}

QDateTime localDay(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(12, 0));
}

TSLGitCommitListRowBuilder::CommitArray commitArray(const TSLCommitGraphLayout::CommitList &commits)
{
    return std::make_shared<const TSLCommitGraphLayout::CommitList>(commits);
}

// Each row as "header:<title>", "context:<title>" or the commit's first hash digits.
QStringList rowNames(const TSLGitCommitListPresentation &presentation)
{
    QStringList names;
    for (const TSLGitCommitListRowItem &row : presentation.rows) {
        switch (row.kind) {
        case TSLGitCommitListRowItem::Header:
            names.append(QStringLiteral("header:") + row.title);
            break;
        case TSLGitCommitListRowItem::Context:
            names.append(QStringLiteral("context:") + row.title);
            break;
        case TSLGitCommitListRowItem::Commit:
            names.append(row.commit->commitHash().left(2));
            break;
        }
    }
    return names;
}

QString monthTitle(int year, int month)
{
    return QStringLiteral("header:")
        + TSLGitHistoryDateFormatting::monthYearSectionTitleForDate(localDay(year, month, 1));
}

const QList<TSLGitCommitListContextItem> WorkingCopyContext
    = {{QStringLiteral("Working Copy"), QStringLiteral("2 changes"), QStringLiteral("working copy")}};

} // namespace

TEST(TSLGitCommitListRowBuilderTest, NoCommits)
{
    TSLGitCommitListRowBuilder builder;
    const auto presentation = builder.presentation(nullptr, {}, nullptr, nullptr, QString());
    EXPECT_TRUE(presentation.rows.isEmpty());
    EXPECT_TRUE(presentation.rowIndexByCommitHash.isEmpty());
    EXPECT_EQ(presentation.graphLaneCount, 0);
    EXPECT_TRUE(presentation.graphBranches.isEmpty());
}

TEST(TSLGitCommitListRowBuilderTest, SectionsByMonthOrYear)
{
    struct Case
    {
        const char *name;
        QList<QDateTime> dates;
        QStringList rows;
    };
    const Case cases[] = {
        {"one month: no headers, context on top",
         {localDay(2024, 3, 2), localDay(2024, 3, 20)},
         {QStringLiteral("context:Working Copy"), QStringLiteral("b0"), QStringLiteral("a0")}},
        {"months of one year: context after the first header",
         {localDay(2024, 1, 10), localDay(2024, 3, 5), localDay(2024, 3, 2)},
         {monthTitle(2024, 3), QStringLiteral("context:Working Copy"), QStringLiteral("b0"), QStringLiteral("c0"),
          monthTitle(2024, 1), QStringLiteral("a0")}},
        {"two years: years only",
         {localDay(2023, 12, 30), localDay(2024, 1, 2), localDay(2024, 6, 1)},
         {QStringLiteral("header:2024"), QStringLiteral("context:Working Copy"), QStringLiteral("c0"),
          QStringLiteral("b0"), QStringLiteral("header:2023"), QStringLiteral("a0")}},
    };
    for (const Case &entry : cases) {
        TSLCommitGraphLayout::CommitList commits;
        const char *hashes[] = {"a", "b", "c"};
        for (qsizetype i = 0; i < entry.dates.size(); ++i)
            commits.append(datedCommit(QString::fromLatin1(hashes[i]), entry.dates[i]));
        TSLGitCommitListRowBuilder builder;
        const auto presentation = builder.presentation(commitArray(commits), WorkingCopyContext, nullptr, nullptr, {});
        EXPECT_EQ(rowNames(presentation), entry.rows) << entry.name;
        for (auto hash = presentation.rowIndexByCommitHash.cbegin(); hash != presentation.rowIndexByCommitHash.cend();
             ++hash)
            EXPECT_EQ(presentation.rows[hash.value()].commit->commitHash(), hash.key()) << entry.name;
    }
}

// Undated commits follow the dated ones by hash, ignoring case, with no
// header of their own; equal dates keep their incoming order.
TEST(TSLGitCommitListRowBuilderTest, SortOrder)
{
    const QDateTime same = localDay(2024, 5, 1);
    const TSLCommitGraphLayout::CommitList commits = {
        datedCommit(QStringLiteral("D"), QDateTime()),          datedCommit(QStringLiteral("e1"), same),
        datedCommit(QStringLiteral("c"), QDateTime()),          datedCommit(QStringLiteral("e2"), same),
        datedCommit(QStringLiteral("f"), localDay(2023, 5, 1)), datedCommit(QStringLiteral("e3"), same),
    };
    TSLGitCommitListRowBuilder builder;
    const auto presentation = builder.presentation(commitArray(commits), {}, nullptr, nullptr, {});
    EXPECT_EQ(
        rowNames(presentation),
        QStringList({QStringLiteral("header:2024"), QStringLiteral("e1"), QStringLiteral("e2"), QStringLiteral("e3"),
                     QStringLiteral("header:2023"), QStringLiteral("f0"), QStringLiteral("c0"), QStringLiteral("D0")}));

    // The author date stands in for a missing committer date.
    TGICommitInformation authored;
    authored.commitHash = QStringLiteral("9").repeated(40);
    authored.authorDate = localDay(2025, 1, 1);
    const auto sorted = TSLGitCommitListRowBuilder::sortedCommits({commits[4], historyTestCommit(authored)});
    EXPECT_EQ(sorted.first()->commitHash(), authored.commitHash);
}

TEST(TSLGitCommitListRowBuilderTest, Filtering)
{
    const TSLCommitGraphLayout::CommitList commits = {
        datedCommit(QStringLiteral("ab12"), localDay(2024, 4, 2), "fix parser"),
        datedCommit(QStringLiteral("cd34"), localDay(2024, 3, 2), "add tests"),
        datedCommit(QStringLiteral("ef56"), localDay(2024, 3, 1), ""),
    };
    TSLGitCommitListRowBuilder builder;
    const auto array = commitArray(commits);
    const auto rowsFor = [&](const QString &filter) {
        return rowNames(builder.presentation(array, WorkingCopyContext, nullptr, nullptr, filter));
    };
    EXPECT_EQ(rowsFor(QStringLiteral("FIX PARSER")), QStringList({monthTitle(2024, 4), QStringLiteral("ab")}));
    // Past the eight digits of the short hash.
    EXPECT_EQ(rowsFor(QStringLiteral("cd340000000")), QStringList({monthTitle(2024, 3), QStringLiteral("cd")}));
    EXPECT_EQ(rowsFor(QStringLiteral("working")), QStringList({QStringLiteral("context:Working Copy")}));
    EXPECT_TRUE(rowsFor(QStringLiteral("nothing like this")).isEmpty());
    EXPECT_EQ(rowsFor(QStringLiteral("fix  parser")), QStringList());

    const auto presentation = builder.presentation(array, {}, nullptr, nullptr, QStringLiteral("ef56"));
    ASSERT_EQ(presentation.rows.size(), 2);
    const TSLGitCommitListRowItem &row = presentation.rows[1];
    EXPECT_EQ(row.title, QStringLiteral("(No commit message)"));
    EXPECT_EQ(row.subtitle,
              QStringLiteral("ef560000  Ada Lovelace  ")
                  + TSLGitHistoryDateFormatting::shortRelativeDateStringForDate(localDay(2024, 3, 1)));
    EXPECT_TRUE(row.graphRow);
    const std::shared_ptr<TSLGitHistoryTableEntry> entry = row.historyEntry();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->historyItem().relativePath(), QStringLiteral("."));
    EXPECT_EQ(entry->commit(), commits[2]);
    const TSLGitCommitListRowItem alone = TSLGitCommitListRowItem::commitItem(commits[2]);
    EXPECT_EQ(alone.subtitle, row.subtitle);
    EXPECT_EQ(alone.filterText, row.filterText);
    EXPECT_FALSE(alone.graphRow);
}

TEST(TSLGitCommitListRowBuilderTest, LayoutKeptWhileTheInputsAreTheSameObjects)
{
    const TSLCommitGraphLayout::CommitList commits = {datedCommit(QStringLiteral("b"), localDay(2024, 1, 2)),
                                                      datedCommit(QStringLiteral("a"), localDay(2024, 1, 1))};
    const auto array = commitArray(commits);
    const auto sides = std::make_shared<const TSLCommitGraphLayout::SideTable>();
    const auto names = std::make_shared<const TSLCommitGraphLayout::NameTable>();
    TSLGitCommitListRowBuilder builder;
    builder.presentation(array, {}, sides, names, {});
    const auto first = builder.cachedLayout();
    builder.presentation(array, WorkingCopyContext, sides, names, QStringLiteral("b"));
    EXPECT_EQ(builder.cachedLayout(), first);

    builder.presentation(commitArray(commits), {}, sides, names, {});
    const auto rebuilt = builder.cachedLayout();
    EXPECT_NE(rebuilt, first);
    builder.presentation(array, {}, std::make_shared<const TSLCommitGraphLayout::SideTable>(), names, {});
    EXPECT_NE(builder.cachedLayout(), rebuilt);
}

TEST(TSLGitCommitListRowBuilderTest, RowTexts)
{
    TGICommitInformation information;
    information.commitHash = QStringLiteral("ABCDEF0123456789ABCDEF0123456789ABCDEF01");
    information.authorName = QStringLiteral("Grace Hopper");
    information.authorEmail = QStringLiteral("Grace@Example.org");
    information.summary = QStringLiteral("Fix Bug");
    information.message = QStringLiteral("Fix Bug\n\nDetails");
    const auto commit = historyTestCommit(information);
    EXPECT_EQ(TSLGitHistoryRowText::filterTextForCommit(*commit),
              QStringLiteral("abcdef01 abcdef0123456789abcdef0123456789abcdef01 grace hopper grace@example.org fix bug "
                             "fix bug\n\ndetails"));
    EXPECT_EQ(TSLGitHistoryRowText::subtitleForCommit(*commit), QStringLiteral("ABCDEF01  Grace Hopper  "));
    EXPECT_EQ(TSLGitHistoryDateFormatting::sectionTitleForDate(QDateTime()), QStringLiteral("Unknown Date"));
    EXPECT_EQ(TSLGitHistoryDateFormatting::sectionTitleForDate(QDateTime::currentDateTime()), QStringLiteral("Today"));
    EXPECT_EQ(TSLGitHistoryDateFormatting::sectionTitleForDate(QDateTime::currentDateTime().addDays(-1)),
              QStringLiteral("Yesterday"));
    EXPECT_EQ(TSLGitHistoryDateFormatting::sectionTitleForDate(localDay(2001, 2, 3)), QStringLiteral("2001"));
}

// Across a change to summer time, every seven minutes over three days: the
// day of each date as the local time zone gives it.
TEST(TSLGitCommitListRowBuilderTest, LocalDayAcrossAZoneChange)
{
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    const qint64 start = QDateTime(QDate(1987, 3, 27), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
    for (qint64 minutes = 0; minutes < 3 * 24 * 60; minutes += 7) {
        const QDateTime date = QDateTime::fromMSecsSinceEpoch(start + minutes * 60000, Qt::UTC);
        ASSERT_EQ(TSLGitHistorySectioning::localDayOfDate(date), date.toLocalTime().date())
            << date.toString(Qt::ISODate).toStdString();
    }
    EXPECT_EQ(TSLGitHistorySectioning::localDayOfDate(QDateTime(QDate(1987, 3, 29), QTime(22, 0), Qt::UTC)),
              QDate(1987, 3, 30));
    EXPECT_EQ(TSLGitHistorySectioning::localDayOfDate(QDateTime(QDate(1987, 3, 28), QTime(22, 59), Qt::UTC)),
              QDate(1987, 3, 28));
    EXPECT_FALSE(TSLGitHistorySectioning::localDayOfDate(QDateTime()).isValid());
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
}
