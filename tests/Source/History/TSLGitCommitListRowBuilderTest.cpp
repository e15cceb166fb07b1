/*
 * Checks how a list of commits becomes the rows of a history list: sorted by date, split into
 * sections, filtered, and joined to a graph layout. Small helpers make commits from short names
 * and flatten a presentation into strings, so expected rows can be written as plain lists. The
 * early tests build small histories and state their rows outright. The later ones feed one builder
 * growing prefixes of a generated history and compare it with a fresh builder given the same
 * input. That makes the state a builder carries from call to call, its layout and its kept rows,
 * the main subject of those tests.
 */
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
    // Forty zeros are enough to fill up even an empty name, and left() cuts the rest. Names that
    // differ only in trailing zeros, such as "a" and "a0", would come out as the same hash, so a
    // test must not mix them.
    information.commitHash = (hash + QStringLiteral("0000000000000000000000000000000000000000")).left(40);
    information.committerDate = date;
    information.authorName = QStringLiteral("Ada Lovelace");
    information.authorEmail = QStringLiteral("ada@example.org");
    // Null and empty differ here: leaving the argument out gives "change <hash>", while "" gives a
    // commit whose summary is really empty, which the filter test needs.
    information.summary = summary ? QString::fromUtf8(summary) : QStringLiteral("change %1").arg(hash);
    information.message = information.summary;
    return historyTestCommit(information);
}

QDateTime localDay(int year, int month, int day)
{
    // With no time spec given, QDateTime takes these as local time. Noon keeps the date well away
    // from midnight, so an hour's shift cannot move it to another day.
    return QDateTime(QDate(year, month, day), QTime(12, 0));
}

TSLGitCommitListRowBuilder::CommitArray commitArray(const TSLCommitGraphLayout::CommitList &commits)
{
    // Every call makes a new object, even for equal commits. Tests that need the builder to see
    // unchanged input must hold on to one array and pass that again.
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
            // Two digits show the padding of one-letter names: "a" reads "a0" and "D" reads "D0",
            // with the case of the hash kept.
            names.append(row.commit->commitHash().left(2));
            break;
        }
    }
    return names;
}

QString monthTitle(int year, int month)
{
    // The title comes from the same formatter the application code uses, so the expected rows hold
    // no month spelled out by hand. Any day of the month would do.
    return QStringLiteral("header:")
        + TSLGitHistoryDateFormatting::monthYearSectionTitleForDate(localDay(year, month, 1));
}

const QList<TSLGitCommitListContextItem> WorkingCopyContext
    = {{QStringLiteral("Working Copy"), QStringLiteral("2 changes"), QStringLiteral("working copy")}};

} // namespace

TEST(TSLGitCommitListRowBuilderTest, NoCommits)
{
    TSLGitCommitListRowBuilder builder;
    // A null commit array, and null tables beside it, are valid input and mean an empty history,
    // not an error.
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
    // The dates belong to commits a, b and c in that order, and the rows come out newest first. In
    // the second case a is from January and b and c are from March, so March leads with b (the
    // 5th) before c (the 2nd). In the third, 30 December and 2 January lie three days apart but
    // still fall under different years, and with two years present no month titles appear.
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
        // The position of a date picks its hash, so a case can hold at most three dates unless the
        // hash list grows too.
        for (qsizetype i = 0; i < entry.dates.size(); ++i)
            commits.append(datedCommit(QString::fromLatin1(hashes[i]), entry.dates[i]));
        TSLGitCommitListRowBuilder builder;
        const auto presentation = builder.presentation(commitArray(commits), WorkingCopyContext, nullptr, nullptr, {});
        EXPECT_EQ(rowNames(presentation), entry.rows) << entry.name;
        // The map must count headers and context rows as well. In the second case b is the newest
        // commit but sits at row 2, below a header and the context row.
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
    // The order of the input is chosen to tell the rules apart. D comes before c, and a comparison
    // by character code would keep it there, since capitals sort first; ignoring case puts c
    // ahead. The three commits of equal date are spread between others, so only a stable sort
    // returns them as e1, e2, e3.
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
    // The committer date is left unset. Without the fallback this commit would count as undated
    // and sort after the one from 2023; with it, 2025 puts it first.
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
    // One builder and one array serve all the filters in turn, so rows left over from an earlier
    // filter would show up in the next result.
    const auto rowsFor = [&](const QString &filter) {
        return rowNames(builder.presentation(array, WorkingCopyContext, nullptr, nullptr, filter));
    };
    // Matching ignores case. The April header stays although a single commit is left, while an
    // unfiltered list within one month has no headers: the sections follow the full list, which
    // spans March and April. The context row is filtered like the others and drops out here.
    EXPECT_EQ(rowsFor(QStringLiteral("FIX PARSER")), QStringList({monthTitle(2024, 4), QStringLiteral("ab")}));
    // Past the eight digits of the short hash.
    EXPECT_EQ(rowsFor(QStringLiteral("cd340000000")), QStringList({monthTitle(2024, 3), QStringLiteral("cd")}));
    // No commit matches, so no header is made and the context row stands alone.
    EXPECT_EQ(rowsFor(QStringLiteral("working")), QStringList({QStringLiteral("context:Working Copy")}));
    EXPECT_TRUE(rowsFor(QStringLiteral("nothing like this")).isEmpty());
    // The filter is matched as one piece of text, spaces included. Two spaces do not match the
    // single one in "fix parser", and the words are not looked up separately.
    EXPECT_EQ(rowsFor(QStringLiteral("fix  parser")), QStringList());

    const auto presentation = builder.presentation(array, {}, nullptr, nullptr, QStringLiteral("ef56"));
    // Must stop the test on failure, because the next line reads row 1. The two rows are the March
    // header and the commit.
    ASSERT_EQ(presentation.rows.size(), 2);
    const TSLGitCommitListRowItem &row = presentation.rows[1];
    // An empty summary is replaced by a placeholder in the title.
    EXPECT_EQ(row.title, QStringLiteral("(No commit message)"));
    EXPECT_EQ(row.subtitle,
              QStringLiteral("ef560000  Ada Lovelace  ")
                  + TSLGitHistoryDateFormatting::shortRelativeDateStringForDate(localDay(2024, 3, 1)));
    // A filtered row still gets its graph row from the builder.
    EXPECT_TRUE(row.graphRow);
    const std::shared_ptr<TSLGitHistoryTableEntry> entry = row.historyEntry();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->historyItem().relativePath(), QStringLiteral("."));
    EXPECT_EQ(entry->commit(), commits[2]);
    // An item made straight from a commit has the same texts as one from the builder, but no graph
    // row, since that comes from a layout of the whole list.
    const TSLGitCommitListRowItem alone = TSLGitCommitListRowItem::commitItem(commits[2]);
    EXPECT_EQ(alone.subtitle, row.subtitle);
    EXPECT_EQ(alone.filterText, row.filterText);
    EXPECT_FALSE(alone.graphRow);
}

// The cached layout is tied to the identity of the commit array and the two tables, not to their
// contents. Callers that want it reused must pass the same shared objects again.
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
    // Context rows and the filter change which rows are shown but are no input to the layout, so
    // changing both at once must leave the cached one in place.
    builder.presentation(array, WorkingCopyContext, sides, names, QStringLiteral("b"));
    EXPECT_EQ(builder.cachedLayout(), first);

    // The same commits in a new array count as new input, and the layout is built again.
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
    // The order is short hash, full hash, author, email, summary, message, with one space between
    // them. The summary occurs twice because the message begins with it, and the line breaks of
    // the message are kept.
    EXPECT_EQ(TSLGitHistoryRowText::filterTextForCommit(*commit),
              QStringLiteral("abcdef01 abcdef0123456789abcdef0123456789abcdef01 grace hopper grace@example.org fix bug "
                             "fix bug\n\ndetails"));
    // The commit has no date, so the subtitle ends with the two spaces that would come before it.
    // Unlike the filter text, it keeps the hash in capitals.
    EXPECT_EQ(TSLGitHistoryRowText::subtitleForCommit(*commit), QStringLiteral("ABCDEF01  Grace Hopper  "));
    EXPECT_EQ(TSLGitHistoryDateFormatting::sectionTitleForDate(QDateTime()), QStringLiteral("Unknown Date"));
    // Today and yesterday depend on the clock, so these dates are taken from the current time
    // instead of being fixed.
    EXPECT_EQ(TSLGitHistoryDateFormatting::sectionTitleForDate(QDateTime::currentDateTime()), QStringLiteral("Today"));
    EXPECT_EQ(TSLGitHistoryDateFormatting::sectionTitleForDate(QDateTime::currentDateTime().addDays(-1)),
              QStringLiteral("Yesterday"));
    // A date in a long past year is titled by the year alone, without its month.
    EXPECT_EQ(TSLGitHistoryDateFormatting::sectionTitleForDate(localDay(2001, 2, 3)), QStringLiteral("2001"));
}

// The filter text is the commit's texts joined and lower-cased as Qt lower-cases them, whatever
// letters they hold.
TEST(TSLGitCommitListRowBuilderTest, FilterTextLowerCasesEveryLetter)
{
    // The first case puts characters that border the ASCII letters next to real capitals: "@"
    // comes just before "A" and "[" just after "Z", so a range off by one would turn "[" into "{".
    // The second has letters outside ASCII, among them the dotted capital I, whose lower case is
    // two characters, so the result can be longer than the input. The third has a character that
    // takes two UTF-16 units, and an empty message, which leaves a space at the end.
    const struct
    {
        const char *author;
        const char *summary;
        const char *message;
    } cases[] = {
        {"ADA Z", "Fix [Bug] @Zero_Day", "Fix [Bug] @Zero_Day\n\nAZaz09{}"},
        {"\u00C4rger \u0130", "\u00D6L \u03A3\u0391", "\u00D6L \u03A3\u0391 and ASCII"},
        {"Ren\u00E9", "Emoji \U0001F600 OK", ""},
    };
    for (const auto &entry : cases) {
        TGICommitInformation information;
        information.commitHash = QStringLiteral("ABCDEF0123456789ABCDEF0123456789ABCDEF01");
        information.authorName = QString::fromUtf8(entry.author);
        information.authorEmail = QStringLiteral("Someone@Example.ORG");
        information.summary = QString::fromUtf8(entry.summary);
        information.message = QString::fromUtf8(entry.message);
        const auto commit = historyTestCommit(information);
        // Passing all the texts in one arg() call fills the places in a single pass, so a text
        // that itself holds something like "%1" is not expanded again.
        EXPECT_EQ(TSLGitHistoryRowText::filterTextForCommit(*commit),
                  QStringLiteral("%1 %2 %3 %4 %5 %6")
                      .arg(commit->shortHash(), commit->commitHash(), commit->authorName(), commit->authorEmail(),
                           commit->summary(), commit->message())
                      .toLower())
            << entry.author;
    }
}

// Across a change to summer time, every seven minutes over three days: the
// day of each date as the local time zone gives it.
TEST(TSLGitCommitListRowBuilderTest, LocalDayAcrossAZoneChange)
{
    // A null array means the variable was not set, which differs from set but empty. The end of
    // the test relies on this to put the environment back as it was.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // The range runs from noon UTC on 27 March to noon on the 30th, with the change on the 29th in
    // the middle. Steps of seven minutes do not divide an hour, so the dates fall on varying
    // minutes around each midnight; that makes 618 dates.
    const qint64 start = QDateTime(QDate(1987, 3, 27), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
    for (qint64 minutes = 0; minutes < 3 * 24 * 60; minutes += 7) {
        const QDateTime date = QDateTime::fromMSecsSinceEpoch(start + minutes * 60000, Qt::UTC);
        ASSERT_EQ(TSLGitHistorySectioning::localDayOfDate(date), date.toLocalTime().date())
            << date.toString(Qt::ISODate).toStdString();
    }
    // Summer time is two hours ahead of UTC, so 22:00 is exactly midnight and already the 30th.
    // With the winter offset it would be 23:00 on the 29th.
    EXPECT_EQ(TSLGitHistorySectioning::localDayOfDate(QDateTime(QDate(1987, 3, 29), QTime(22, 0), Qt::UTC)),
              QDate(1987, 3, 30));
    // Before the change the offset is one hour: 22:59 is 23:59 on the same day. The summer offset
    // would wrongly give the 29th.
    EXPECT_EQ(TSLGitHistorySectioning::localDayOfDate(QDateTime(QDate(1987, 3, 28), QTime(22, 59), Qt::UTC)),
              QDate(1987, 3, 28));
    // An invalid date gives an invalid day, not some default day.
    EXPECT_FALSE(TSLGitHistorySectioning::localDayOfDate(QDateTime()).isValid());
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
}

namespace {

// A commit of a generated history: its parents and the hour it was committed, counted back from a fixed day.
std::shared_ptr<TSLGitCommit> streamedCommit(const QString &name, const QStringList &parents, int hoursBack,
                                             const QString &summary = QString())
{
    // Parents go through the same padding as the commit's own name, so a parent hash equals the
    // hash of the commit made under that name.
    const auto hash = [](const QString &commitName) {
        return (commitName + QStringLiteral("0000000000000000000000000000000000000000")).left(40);
    };
    TGICommitInformation information;
    information.commitHash = hash(name);
    for (const QString &parent : parents)
        information.parentHashes.append(hash(parent));
    // A root commit has no parents, and value(0) then gives an empty string where indexing would
    // fail.
    information.firstParentHash = information.parentHashes.value(0);
    // A larger hoursBack means an older commit. The multiplication is done in 64 bits so that long
    // histories with wide steps cannot overflow.
    information.committerDate = localDay(2024, 6, 30).addSecs(-3600 * qint64(hoursBack));
    information.authorName = QStringLiteral("Ada Lovelace");
    information.summary = summary.isEmpty() ? QStringLiteral("change ") + name : summary;
    information.message = information.summary;
    return historyTestCommit(information);
}

// A main line of `length` commits `hourStep` hours apart, newest first as a walk finds them; every
// `every` commits a topic of `topicLength` commits forks from the main line below and is merged
// back, dated between the merge and the fork so that the two lines interleave.
TSLCommitGraphLayout::CommitList streamedHistory(int length, int every, int topicLength, int hourStep)
{
    TSLCommitGraphLayout::CommitList commits;
    int hour = 0;
    for (int index = 0; index < length; ++index) {
        const QString name = QStringLiteral("m%1").arg(index);
        const QString parent = index + 1 < length ? QStringLiteral("m%1").arg(index + 1) : QString();
        // An `every` of 0 means no merges, and testing it first avoids a division by zero. Commit
        // 0 is a merge whenever merges are on. The last commit never is, as it has no main line
        // below to fork from.
        const bool merge = every > 0 && index % every == 0 && index + 1 < length;
        if (!merge) {
            commits.append(streamedCommit(name, parent.isEmpty() ? QStringList() : QStringList{parent}, hour));
            hour += hourStep;
            continue;
        }
        // The "x" separates the index from the step: step 1 of the topic at 5 is "t5x1", which
        // cannot be read as a topic at 51.
        const QString topic = QStringLiteral("t%1x").arg(index);
        // The main line is the first parent and the newest topic commit the second. That commit is
        // added by the loop below, so `topicLength` must be at least 1 when merges are on.
        commits.append(streamedCommit(name, {parent, topic + QStringLiteral("0")}, hour,
                                      QStringLiteral("Merge branch 'topic-%1'").arg(index)));
        hour += hourStep;
        for (int step = 0; step < topicLength; ++step) {
            // Each topic commit points to the next older one, and the last to the main line commit
            // below the merge. A length of 8 with `every` 4 and topics of 2 gives m0, t0x0, t0x1,
            // m1, m2, m3, m4, t4x0, t4x1, m5, m6, m7: twelve commits.
            const QString below = step + 1 < topicLength ? topic + QString::number(step + 1) : parent;
            commits.append(streamedCommit(topic + QString::number(step), {below}, hour));
            hour += hourStep;
        }
    }
    return commits;
}

// Everything a build shows of a row, its graph row included.
QStringList shownRows(const TSLGitCommitListPresentation &presentation)
{
    QStringList shown;
    for (const TSLGitCommitListRowItem &row : presentation.rows) {
        // The kind is filled in first, as a number that can hold no place marker; the four texts
        // then go in together, so a "%" in a title or message stays as it is.
        QString text
            = QStringLiteral("%1|%2|%3|%4|%5")
                  .arg(int(row.kind))
                  .arg(row.title, row.subtitle, row.filterText, row.commit ? row.commit->commitHash() : QString());
        // A row without a graph row gets no graph part at all, so it never compares equal to one
        // that has it.
        if (const auto &graph = row.graphRow) {
            text += QStringLiteral("|%1 %2 %3 %4 %5:")
                        .arg(graph->nodeLane())
                        .arg(graph->nodeColorIndex())
                        .arg(graph->isMerge())
                        .arg(graph->isHead())
                        .arg(graph->laneCount());
            // Edges are written in their stored order, so two graph rows with the same edges in
            // another order count as different.
            for (const TSLCommitGraphEdge &edge : graph->edges())
                text += QStringLiteral(" %1>%2/%3").arg(edge.topLane).arg(edge.bottomLane).arg(edge.colorIndex);
        }
        shown.append(text);
    }
    return shown;
}

} // namespace

// A history streaming in adds its batches to the rows built so far. Whatever the batches, the rows
// (their graph rows too), the rows by hash and the graph's lanes and names equal those of the whole
// history built at once; the kept rows whose graph changed are said, and no other.
TEST(TSLGitCommitListRowBuilderTest, BatchByBatchEqualsAtOnce)
{
    struct Case
    {
        const char *name;
        TSLCommitGraphLayout::CommitList commits;
        QList<qsizetype> batchEnds;
        // Whether the batches after the first add rows below the kept ones.
        bool appends;
    };
    // With steps of an hour every commit falls in the last days of June 2024, so there are no
    // headers and later batches simply add rows. Steps of 600 hours are 25 days: the first batch
    // (30 and 5 June) needs no headers, six commits reach back to February and need months, and
    // twenty reach 2023 and need years. The rows above change each time, hence no appending.
    const Case cases[] = {
        {"linear", streamedHistory(30, 0, 0, 1), {1, 4, 11, 30}, true},
        {"merges inside batches", streamedHistory(24, 6, 2, 1), {8, 16, 24 + 4 * 2}, true},
        {"topics across batch boundaries", streamedHistory(40, 5, 4, 1), {3, 9, 10, 27, 40 + 8 * 4}, true},
        {"one commit a batch", streamedHistory(8, 4, 2, 1), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, true},
        {"months then years: sections of new titles", streamedHistory(30, 7, 2, 600), {2, 6, 20, 40}, false},
    };
    const auto sides = std::make_shared<const TSLCommitGraphLayout::SideTable>();
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        // The batch ends are written by hand, so this catches a case whose last batch does not
        // cover the whole history, for example 24 + 4 * 2 for 24 commits with four topics of two.
        ASSERT_EQ(entry.batchEnds.last(), entry.commits.size());
        TSLGitCommitListRowBuilder streaming;
        TSLGitCommitListPresentation previous;
        auto names = std::make_shared<const TSLCommitGraphLayout::NameTable>();
        for (const qsizetype end : entry.batchEnds) {
            SCOPED_TRACE(end);
            // Every batch is a new array holding a longer prefix, so the builder cannot go by the
            // identity of the array to find what it may keep.
            const auto array = commitArray(entry.commits.mid(0, end));
            const TSLGitCommitListPresentation batch = streaming.presentation(array, {}, sides, names, {});
            // A fresh builder has nothing kept from earlier batches, which makes its result the
            // reference for the streaming one.
            TSLGitCommitListRowBuilder whole;
            const TSLGitCommitListPresentation atOnce = whole.presentation(array, {}, sides, names, {});
            EXPECT_EQ(shownRows(batch), shownRows(atOnce));
            EXPECT_EQ(batch.rowIndexByCommitHash, atOnce.rowIndexByCommitHash);
            EXPECT_EQ(batch.graphLaneCount, atOnce.graphLaneCount);
            EXPECT_EQ(batch.graphBranches, atOnce.graphBranches);
            // The first batch has no earlier rows to keep.
            if (end != entry.batchEnds.first() && entry.appends) {
                EXPECT_EQ(batch.keptRowCount, previous.rows.size());
                for (qsizetype row = 0; row < batch.keptRowCount; ++row) {
                    const auto &before = previous.rows.at(row).graphRow;
                    const auto &after = batch.rows.at(row).graphRow;
                    // Graph rows are compared by value, and the check goes both ways: a changed
                    // row that is not listed fails, and so does a listed row that did not change.
                    EXPECT_EQ(batch.regraphedRows.contains(row), before && after && !(*before == *after)) << row;
                }
            }
            previous = batch;
        }
        // The tips' names arrive for the same commits: only the rows they change are said.
        names = std::make_shared<const TSLCommitGraphLayout::NameTable>(
            TSLCommitGraphLayout::NameTable{{entry.commits.first()->commitHash(), QStringLiteral("main")}});
        const auto array = commitArray(entry.commits);
        // Only the name table has new contents here. All rows must be kept, also in the case with
        // sections, while the graph rows and branches still have to match a full build.
        const TSLGitCommitListPresentation named = streaming.presentation(array, {}, sides, names, {});
        TSLGitCommitListRowBuilder whole;
        EXPECT_EQ(shownRows(named), shownRows(whole.presentation(array, {}, sides, names, {})));
        EXPECT_EQ(named.graphBranches, whole.presentation(array, {}, sides, names, {}).graphBranches);
        EXPECT_EQ(named.keptRowCount, previous.rows.size());
    }
}

// A batch with a commit newer than the rows built so far, a filter or new context rows build every
// row again; the same inputs again keep them all.
TEST(TSLGitCommitListRowBuilderTest, ABatchOutOfDateOrderOrAFilterRebuildsTheRows)
{
    // Commit c is the newest, one hour back, but comes last in the list. The first call sees only
    // b and a, so c then belongs above rows already built.
    const TSLCommitGraphLayout::CommitList commits
        = {streamedCommit(QStringLiteral("b"), {QStringLiteral("a")}, 2), streamedCommit(QStringLiteral("a"), {}, 3),
           streamedCommit(QStringLiteral("c"), {}, 1)};
    TSLGitCommitListRowBuilder streaming;
    streaming.presentation(commitArray(commits.mid(0, 2)), {}, nullptr, nullptr, {});
    const auto array = commitArray(commits);
    const TSLGitCommitListPresentation newer = streaming.presentation(array, {}, nullptr, nullptr, {});
    // A count of -1 says that the rows were all built anew, and that nothing of the previous
    // presentation may be reused.
    EXPECT_EQ(newer.keptRowCount, -1);
    TSLGitCommitListRowBuilder whole;
    EXPECT_EQ(shownRows(newer), shownRows(whole.presentation(array, {}, nullptr, nullptr, {})));

    // Every summary begins with "change", so the filter hides nothing; the change of filter alone
    // makes the builder start over.
    EXPECT_EQ(streaming.presentation(array, {}, nullptr, nullptr, QStringLiteral("change")).keptRowCount, -1);
    EXPECT_EQ(streaming.presentation(array, {}, nullptr, nullptr, QStringLiteral("change")).keptRowCount,
              newer.rows.size())
        << "nothing new keeps every row";
    EXPECT_EQ(streaming.presentation(array, WorkingCopyContext, nullptr, nullptr, {}).keptRowCount, -1);
    // The second call with the same context keeps all four rows: the three commits and the context
    // row.
    EXPECT_EQ(streaming.presentation(array, WorkingCopyContext, nullptr, nullptr, {}).keptRowCount,
              newer.rows.size() + 1);
}
