/*
 * Builds a commit list in three stages, each with its own cached state: the sorted commits with
 * their texts (m_sorted), the graph layout (m_layout) and the finished rows (m_built).
 * presentation() runs them in that order, because the layout is made from the sorted commits and
 * each commit row takes its graph row from the layout. The first stage reports through keptCount
 * how much of the previous sort still stands, and the other two use it to decide whether they can
 * extend their earlier result or must start again.
 */
#include "TSLGitCommitListRowBuilder.h"

#include "TSLGitCommit.h"
#include "TSLGitHistoryRowText.h"
#include "TSLGitHistorySectioning.h"
#include "TSLGitHistoryTableEntry.h"

#include <algorithm>

TSLGitCommitListRowItem TSLGitCommitListRowItem::headerItem(const QString &title)
{
    TSLGitCommitListRowItem item;
    item.kind = Header;
    item.title = title.isNull() ? QStringLiteral("") : title;
    item.filterText = QStringLiteral("");
    return item;
}

TSLGitCommitListRowItem TSLGitCommitListRowItem::contextItem(const TSLGitCommitListContextItem &context)
{
    TSLGitCommitListRowItem item;
    item.kind = Context;
    item.title = context.title;
    item.subtitle = context.subtitle;
    item.filterText = context.filterText;
    return item;
}

TSLGitCommitListRowItem TSLGitCommitListRowItem::commitItem(const std::shared_ptr<TSLGitCommit> &commit)
{
    // The text helpers take the commit by reference, so a null one skips them and goes straight to
    // the other overload.
    if (!commit)
        return commitItem(commit, QString(), QString());
    return commitItem(
        commit, TSLGitHistoryRowText::filterTextForCommit(*commit),
        TSLGitHistoryDateFormatting::shortRelativeDateStringForDate(TSLGitHistoryRowText::dateForCommit(*commit)));
}

TSLGitCommitListRowItem TSLGitCommitListRowItem::commitItem(const std::shared_ptr<TSLGitCommit> &commit,
                                                            const QString &filterText, const QString &relativeDate)
{
    TSLGitCommitListRowItem item;
    item.kind = Commit;
    item.commit = commit;
    // A null commit still gives a row of kind Commit. continueBuilt relies on that: it finds a
    // row's place among the sorted commits by counting Commit rows.
    if (!commit)
        return item;
    item.title = TSLGitHistoryRowText::titleForCommit(*commit);
    item.subtitle = TSLGitHistoryRowText::subtitleForCommit(*commit, relativeDate);
    item.filterText = filterText;
    return item;
}

std::shared_ptr<TSLGitHistoryTableEntry> TSLGitCommitListRowItem::historyEntry() const
{
    constexpr qint64 ModifiedChange = 3;
    // A Commit row can lack its commit, so the kind alone is not enough to go on.
    if (kind != Commit || !commit)
        return nullptr;
    const auto historyItem = TSLGitHistoryItem::withCommit(commit, QStringLiteral("."), QString(), ModifiedChange);
    return historyItem ? TSLGitHistoryTableEntry::entryWithHistoryItem(*historyItem) : nullptr;
}

bool TSLGitCommitListRowItem::matchesFilterString(const QString &filter) const
{
    // Only the search text is lower-cased here and the comparison is case-sensitive, so "Fix"
    // finds "fix login" but would miss a filter text stored as "Fix login".
    return filterText.contains(filter.toLower());
}

TSLCommitGraphLayout::CommitList
TSLGitCommitListRowBuilder::sortedCommits(const TSLCommitGraphLayout::CommitList &commits)
{
    // Reads each date once before sorting instead of at every comparison. The pointer refers into
    // the caller's list, which must stay unchanged until the result has been copied out.
    struct DatedCommit
    {
        qint64 time;
        bool dated;
        const std::shared_ptr<TSLGitCommit> *commit;
    };
    std::vector<DatedCommit> dated;
    dated.reserve(commits.size());
    for (const std::shared_ptr<TSLGitCommit> &commit : commits) {
        const QDateTime date = commit ? TSLGitHistoryRowText::dateForCommit(*commit) : QDateTime();
        // The 0 for an undated commit is a filler: the comparator reads time only when both
        // commits are dated.
        dated.push_back({date.isValid() ? date.toMSecsSinceEpoch() : 0, date.isValid(), &commit});
    }
    // Times 200, none (hash b2), 300, none (hash A1) come out as 300, 200, A1, b2. A null commit
    // counts as undated with an empty hash, so it precedes the undated commits that have one.
    std::stable_sort(dated.begin(), dated.end(), [](const DatedCommit &a, const DatedCommit &b) {
        if (a.dated != b.dated)
            return a.dated;
        if (a.dated)
            return a.time > b.time;
        const QString &hashA = *a.commit ? (*a.commit)->commitHash() : QString();
        const QString &hashB = *b.commit ? (*b.commit)->commitHash() : QString();
        return hashA.compare(hashB, Qt::CaseInsensitive) < 0;
    });
    TSLCommitGraphLayout::CommitList sorted;
    sorted.reserve(commits.size());
    for (const DatedCommit &commit : dated)
        sorted.append(*commit.commit);
    return sorted;
}

const TSLGitCommitListRowBuilder::SortedCommits &
TSLGitCommitListRowBuilder::sortedCommitsFor(const CommitArray &commits)
{
    // This compares the pointers, not the contents, so an array must not be changed after it was
    // passed in. m_hasSorted tells a null array already handled from the state before the first
    // call.
    if (m_hasSorted && m_sorted.commits == commits) {
        m_sorted.keptCount = m_sorted.sorted.size();
        return m_sorted;
    }
    const qsizetype known = m_hasSorted && m_sorted.commits ? m_sorted.commits->size() : 0;
    // Tries to extend the previous sort. An array of equal size goes this way too: if its hashes
    // match, nothing is added and a new array object costs no new sort. When either step refuses,
    // m_sorted is still untouched and the full sort below replaces it.
    if (known > 0 && commits && commits->size() >= known) {
        const TSLCommitGraphLayout::CommitList added = commits->mid(known);
        if (addsOlderCommits(commits, added) && appendSorted(commits, added))
            return m_sorted;
    }
    SortedCommits sorted;
    sorted.commits = commits;
    sorted.sorted = commits ? sortedCommits(*commits) : TSLCommitGraphLayout::CommitList();
    QList<QDateTime> dates;
    dates.reserve(sorted.sorted.size());
    for (const std::shared_ptr<TSLGitCommit> &commit : sorted.sorted) {
        const QDateTime date = commit ? TSLGitHistoryRowText::dateForCommit(*commit) : QDateTime();
        if (date.isValid())
            dates.append(date);
    }
    // Only valid dates were collected, so a shorter list means that at least one commit is null or
    // undated.
    sorted.hasUndatedCommit = dates.size() < sorted.sorted.size();
    sorted.granularity = TSLGitHistorySectioning::granularityForDates(dates, QCalendar());
    appendTexts(sorted, 0);
    // keptCount is still -1 in this fresh result, which tells presentation() that no earlier row
    // or layout can be carried over.
    m_sorted = std::move(sorted);
    m_hasSorted = true;
    return m_sorted;
}

bool TSLGitCommitListRowBuilder::addsOlderCommits(const CommitArray &commits,
                                                  const TSLCommitGraphLayout::CommitList &added) const
{
    // Undated commits sit at the end, so a dated addition would have to go in front of them.
    // Refusing here also guarantees that the first and last sorted commits are non-null and dated,
    // which the code below and appendSorted depend on.
    if (m_sorted.hasUndatedCommit || m_sorted.sorted.isEmpty())
        return false;
    const TSLCommitGraphLayout::CommitList &known = *m_sorted.commits;
    // Compares in incoming order, not sorted order. Another object with the same hash counts as
    // the same commit; the sorted list then keeps the older object.
    for (qsizetype index = 0; index < known.size(); ++index) {
        const std::shared_ptr<TSLGitCommit> &a = commits->at(index);
        const std::shared_ptr<TSLGitCommit> &b = known.at(index);
        if (a != b && !(a && b && a->commitHash() == b->commitHash()))
            return false;
    }
    // Sorting is stable: commits no newer than the oldest known one go after it.
    const qint64 oldest = TSLGitHistoryRowText::dateForCommit(*m_sorted.sorted.last()).toMSecsSinceEpoch();
    // With the oldest known time at 100, additions at 100 and 90 pass and one at 101 forces a full
    // sort. Undated additions pass because they sort behind every dated commit.
    return std::all_of(added.cbegin(), added.cend(), [oldest](const std::shared_ptr<TSLGitCommit> &commit) {
        const QDateTime date = commit ? TSLGitHistoryRowText::dateForCommit(*commit) : QDateTime();
        return !date.isValid() || date.toMSecsSinceEpoch() <= oldest;
    });
}

bool TSLGitCommitListRowBuilder::appendSorted(const CommitArray &commits, const TSLCommitGraphLayout::CommitList &added)
{
    const TSLCommitGraphLayout::CommitList sortedAdded = sortedCommits(added);
    // The granularity looks at how the dates differ from the newest one.
    QList<QDateTime> dates = {TSLGitHistoryRowText::dateForCommit(*m_sorted.sorted.first())};
    bool undated = false;
    for (const std::shared_ptr<TSLGitCommit> &commit : sortedAdded) {
        const QDateTime date = commit ? TSLGitHistoryRowText::dateForCommit(*commit) : QDateTime();
        if (date.isValid())
            dates.append(date);
        else
            undated = true;
    }
    // Taking the maximum relies on the order of the enumerators. Everything up to the check below
    // works on local values, so returning false leaves m_sorted intact for the full sort.
    const TSLGitHistorySectionGranularity granularity
        = std::max(m_sorted.granularity, TSLGitHistorySectioning::granularityForDates(dates, QCalendar()));
    if (granularity != m_sorted.granularity)
        return false;
    m_sorted.commits = commits;
    // Must be taken before the append, since it marks where the added commits begin and where
    // appendTexts resumes.
    m_sorted.keptCount = m_sorted.sorted.size();
    // Assigning is enough: addsOlderCommits has already refused a kept list with undated commits.
    m_sorted.hasUndatedCommit = undated;
    m_sorted.sorted.append(sortedAdded);
    appendTexts(m_sorted, m_sorted.keptCount);
    return true;
}

// Keeps filterTexts and sectionTitles parallel to sorted, one entry per index. Both must hold
// exactly `from` entries on entry, and each pass appends one to each, even for a null commit.
void TSLGitCommitListRowBuilder::appendTexts(SortedCommits &sorted, qsizetype from)
{
    const QCalendar calendar;
    sorted.filterTexts.reserve(sorted.sorted.size());
    sorted.sectionTitles.reserve(sorted.sorted.size());
    // Neighbours mostly share a month: the title is formatted once per month.
    QDate lastMonth;
    QString lastTitle;
    for (qsizetype index = from; index < sorted.sorted.size(); ++index) {
        const std::shared_ptr<TSLGitCommit> &commit = sorted.sorted.at(index);
        sorted.filterTexts.append(commit ? TSLGitHistoryRowText::filterTextForCommit(*commit) : QString());
        const QDateTime date = commit ? TSLGitHistoryRowText::dateForCommit(*commit) : QDateTime();
        if (sorted.granularity == TSLGitHistorySectionGranularity::None || !date.isValid()) {
            // An empty title holds the commit's place in the list and makes appendCommitRows add
            // no header for it.
            sorted.sectionTitles.append(QString());
            continue;
        }
        const QDate day = TSLGitHistorySectioning::localDayOfDate(date);
        // The first of the month serves as the cache key: 31 March and 2 March both give 1 March
        // and share a title, while 28 February formats a new one.
        const QDate month(day.year(), day.month(), 1);
        if (month != lastMonth) {
            lastMonth = month;
            lastTitle = TSLGitHistorySectioning::titleForDate(date, sorted.granularity, calendar);
        }
        sorted.sectionTitles.append(lastTitle);
    }
}

const TSLGitCommitListPresentation &TSLGitCommitListRowBuilder::presentation(
    const CommitArray &commits, const QList<TSLGitCommitListContextItem> &contextItems, const SideTable &commitSides,
    const NameTable &refNamesByCommitHash, const QString &filterString)
{
    const QString filter = filterString.toLower();
    // Nothing new: the previous build stands, every row kept.
    if (m_hasBuilt && commits == m_layoutCommits && commitSides == m_layoutSides
        && refNamesByCommitHash == m_layoutNames && filter == m_builtFilter && contextItems == m_builtContextItems) {
        // Callers read these two fields as the difference from the previous build, so they are
        // reset to "all kept, none regraphed" instead of repeating the last difference.
        m_built.keptRowCount = m_built.rows.size();
        m_built.regraphedRows.clear();
        return m_built;
    }
    // Has to run before the layout check, which needs the new order and keptCount.
    const SortedCommits &sorted = sortedCommitsFor(commits);

    if (!m_layout || m_layoutCommits != commits || m_layoutSides != commitSides
        || m_layoutNames != refNamesByCommitHash) {
        // The layout so far was made of the sorted commits the kept ones begin.
        const bool extends = m_layout && sorted.keptCount >= 0 && m_layout->commitCount() == sorted.keptCount;
        // The old layout is handed over only if it covers exactly the kept commits. New names or
        // sides for the same array qualify as well, since keptCount is then the full size.
        m_layout = std::make_shared<const TSLCommitGraphLayout>(
            sorted.sorted, commitSides ? *commitSides : TSLCommitGraphLayout::SideTable(),
            refNamesByCommitHash ? *refNamesByCommitHash : TSLCommitGraphLayout::NameTable(),
            extends ? std::move(m_layout) : nullptr);
        m_layoutCommits = commits;
        m_layoutSides = commitSides;
        m_layoutNames = refNamesByCommitHash;
    }

    // Rows can be continued only when both builds are unfiltered, because only then does every
    // sorted commit have a row. Changed context items also need a full build, as they sit near the
    // top.
    const bool continues = m_hasBuilt && sorted.keptCount > 0 && filter.isEmpty() && m_builtFilter.isEmpty()
        && contextItems == m_builtContextItems;
    if (continues) {
        continueBuilt(sorted);
    } else {
        TSLGitCommitListPresentation presentation;
        QList<TSLGitCommitListRowItem> contextRows;
        for (const TSLGitCommitListContextItem &context : contextItems) {
            TSLGitCommitListRowItem row = TSLGitCommitListRowItem::contextItem(context);
            if (filter.isEmpty() || row.matchesFilterString(filter))
                contextRows.append(std::move(row));
        }
        presentation.rows.reserve(sorted.sorted.size() + contextRows.size());
        appendCommitRows(presentation, sorted, 0, filter);
        QList<TSLGitCommitListRowItem> &rows = presentation.rows;
        if (!contextRows.isEmpty()) {
            // Context rows go below the first date header, or to the very top without one: Header,
            // A, B with two context rows becomes Header, X, Y, A, B. The placeholders make room in
            // one shift and are then overwritten.
            const qsizetype at = !rows.isEmpty() && rows.first().kind == TSLGitCommitListRowItem::Header ? 1 : 0;
            rows.insert(at, contextRows.size(), TSLGitCommitListRowItem());
            std::move(contextRows.begin(), contextRows.end(), rows.begin() + at);
        }
        m_built = std::move(presentation);
    }
    // Kept rows never move, so their indexes remain valid and only new rows are entered. After a
    // full build keptRowCount is -1 and the loop starts at 0.
    for (qsizetype index = std::max<qsizetype>(m_built.keptRowCount, 0); index < m_built.rows.size(); ++index) {
        const TSLGitCommitListRowItem &row = m_built.rows.at(index);
        if (row.kind == TSLGitCommitListRowItem::Commit && row.commit && !row.commit->commitHash().isEmpty())
            m_built.rowIndexByCommitHash.insert(row.commit->commitHash(), index);
    }
    m_built.graphLaneCount = m_layout->laneCount();
    m_built.graphBranches = m_layout->branches();
    m_builtContextItems = contextItems;
    m_builtFilter = filter;
    m_hasBuilt = true;
    return m_built;
}

void TSLGitCommitListRowBuilder::continueBuilt(const SortedCommits &sorted)
{
    TSLGitCommitListPresentation &presentation = m_built;
    presentation.keptRowCount = presentation.rows.size();
    presentation.regraphedRows.clear();
    // Unfiltered, the commit rows are the sorted commits in order.
    qsizetype sortedIndex = 0;
    for (qsizetype index = 0; index < presentation.keptRowCount; ++index) {
        const TSLGitCommitListRowItem &row = std::as_const(presentation.rows).at(index);
        if (row.kind != TSLGitCommitListRowItem::Commit)
            continue;
        // The index advances before the null check so that a row without a commit still uses up
        // its place. For Header, Context, A, B, Header, C the commits take layout rows 0, 1 and 2.
        std::shared_ptr<const TSLCommitGraphRow> graphRow = m_layout->rowAt(sortedIndex++);
        if (!row.commit)
            continue;
        // Rows equal in content keep their old object and stay out of regraphedRows, so only real
        // changes are reported.
        const bool same = graphRow == row.graphRow || (graphRow && row.graphRow && *graphRow == *row.graphRow);
        if (same)
            continue;
        presentation.rows[index].graphRow = std::move(graphRow);
        presentation.regraphedRows.append(index);
    }
    appendCommitRows(presentation, sorted, sorted.keptCount, QString());
}

void TSLGitCommitListRowBuilder::appendCommitRows(TSLGitCommitListPresentation &presentation,
                                                  const SortedCommits &sorted, qsizetype from,
                                                  const QString &filter) const
{
    QList<TSLGitCommitListRowItem> &rows = presentation.rows;
    QString lastHeader;
    // Finds the section that the existing rows end in. If that is March, a first added commit from
    // March joins it without a second header, and one from February starts its own.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        if (row->kind == TSLGitCommitListRowItem::Header) {
            lastHeader = row->title;
            break;
        }
    }
    // The short relative date depends on the day alone: formatted once a day per build.
    QHash<QDate, QString> relativeDateByDay;
    for (qsizetype index = from; index < sorted.sorted.size(); ++index) {
        const std::shared_ptr<TSLGitCommit> &commit = sorted.sorted[index];
        // Skipping happens before any header is added, so a section without a matching commit gets
        // no header.
        if (!filter.isEmpty() && !sorted.filterTexts[index].contains(filter))
            continue;
        QString relativeDate;
        if (commit) {
            const QDateTime date = TSLGitHistoryRowText::dateForCommit(*commit);
            const QDate day = TSLGitHistorySectioning::localDayOfDate(date);
            auto known = relativeDateByDay.constFind(day);
            if (known == relativeDateByDay.constEnd())
                known
                    = relativeDateByDay.insert(day, TSLGitHistoryDateFormatting::shortRelativeDateStringForDate(date));
            relativeDate = known.value();
        }
        TSLGitCommitListRowItem row
            = TSLGitCommitListRowItem::commitItem(commit, sorted.filterTexts[index], relativeDate);
        // The index is the commit's place in the full sorted list, not in rows, so a filtered row
        // still shows its lanes from the whole history. m_layout must already match `sorted`.
        row.graphRow = m_layout->rowAt(index);
        const QString &title = sorted.sectionTitles[index];
        if (!title.isEmpty() && title != lastHeader) {
            rows.append(TSLGitCommitListRowItem::headerItem(title));
            lastHeader = title;
        }
        rows.append(std::move(row));
    }
}
