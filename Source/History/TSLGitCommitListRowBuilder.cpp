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
    if (kind != Commit || !commit)
        return nullptr;
    const auto historyItem = TSLGitHistoryItem::withCommit(commit, QStringLiteral("."), QString(), ModifiedChange);
    return historyItem ? TSLGitHistoryTableEntry::entryWithHistoryItem(*historyItem) : nullptr;
}

bool TSLGitCommitListRowItem::matchesFilterString(const QString &filter) const
{
    return filterText.contains(filter.toLower());
}

TSLCommitGraphLayout::CommitList
TSLGitCommitListRowBuilder::sortedCommits(const TSLCommitGraphLayout::CommitList &commits)
{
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
        dated.push_back({date.isValid() ? date.toMSecsSinceEpoch() : 0, date.isValid(), &commit});
    }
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
    if (m_hasSorted && m_sorted.commits == commits)
        return m_sorted;
    SortedCommits sorted;
    sorted.commits = commits;
    sorted.sorted = commits ? sortedCommits(*commits) : TSLCommitGraphLayout::CommitList();
    const QCalendar calendar;
    QList<QDateTime> dates;
    dates.reserve(sorted.sorted.size());
    sorted.filterTexts.reserve(sorted.sorted.size());
    for (const std::shared_ptr<TSLGitCommit> &commit : sorted.sorted) {
        const QDateTime date = commit ? TSLGitHistoryRowText::dateForCommit(*commit) : QDateTime();
        if (date.isValid())
            dates.append(date);
        sorted.filterTexts.append(commit ? TSLGitHistoryRowText::filterTextForCommit(*commit) : QString());
    }
    const TSLGitHistorySectionGranularity granularity = TSLGitHistorySectioning::granularityForDates(dates, calendar);
    sorted.sectionTitles.reserve(sorted.sorted.size());
    // Neighbours mostly share a month: the title is formatted once per month.
    QDate lastMonth;
    QString lastTitle;
    for (const std::shared_ptr<TSLGitCommit> &commit : sorted.sorted) {
        const QDateTime date = commit ? TSLGitHistoryRowText::dateForCommit(*commit) : QDateTime();
        if (granularity == TSLGitHistorySectionGranularity::None || !date.isValid()) {
            sorted.sectionTitles.append(QString());
            continue;
        }
        const QDate day = TSLGitHistorySectioning::localDayOfDate(date);
        const QDate month(day.year(), day.month(), 1);
        if (month != lastMonth) {
            lastMonth = month;
            lastTitle = TSLGitHistorySectioning::titleForDate(date, granularity, calendar);
        }
        sorted.sectionTitles.append(lastTitle);
    }
    m_sorted = std::move(sorted);
    m_hasSorted = true;
    return m_sorted;
}

TSLGitCommitListPresentation TSLGitCommitListRowBuilder::presentation(
    const CommitArray &commits, const QList<TSLGitCommitListContextItem> &contextItems, const SideTable &commitSides,
    const NameTable &refNamesByCommitHash, const QString &filterString)
{
    const QString filter = filterString.toLower();
    const SortedCommits &sorted = sortedCommitsFor(commits);

    if (!m_layout || m_layoutCommits != commits || m_layoutSides != commitSides
        || m_layoutNames != refNamesByCommitHash) {
        m_layout = std::make_shared<const TSLCommitGraphLayout>(
            sorted.sorted, commitSides ? *commitSides : TSLCommitGraphLayout::SideTable(),
            refNamesByCommitHash ? *refNamesByCommitHash : TSLCommitGraphLayout::NameTable());
        m_layoutCommits = commits;
        m_layoutSides = commitSides;
        m_layoutNames = refNamesByCommitHash;
    }

    TSLGitCommitListPresentation presentation;
    QList<TSLGitCommitListRowItem> contextRows;
    for (const TSLGitCommitListContextItem &context : contextItems) {
        TSLGitCommitListRowItem row = TSLGitCommitListRowItem::contextItem(context);
        if (filter.isEmpty() || row.matchesFilterString(filter))
            contextRows.append(std::move(row));
    }

    QList<TSLGitCommitListRowItem> &rows = presentation.rows;
    rows.reserve(sorted.sorted.size() + contextRows.size());
    QString lastHeader;
    // The short relative date depends on the day alone: formatted once a day per build.
    QHash<QDate, QString> relativeDateByDay;
    for (qsizetype index = 0; index < sorted.sorted.size(); ++index) {
        const std::shared_ptr<TSLGitCommit> &commit = sorted.sorted[index];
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
        if (commit)
            row.graphRow = m_layout->rowForCommitHash(commit->commitHash());
        const QString &title = sorted.sectionTitles[index];
        if (!title.isEmpty() && title != lastHeader) {
            rows.append(TSLGitCommitListRowItem::headerItem(title));
            lastHeader = title;
        }
        rows.append(std::move(row));
    }

    if (!contextRows.isEmpty()) {
        const qsizetype at = !rows.isEmpty() && rows.first().kind == TSLGitCommitListRowItem::Header ? 1 : 0;
        rows.insert(at, contextRows.size(), TSLGitCommitListRowItem());
        std::move(contextRows.begin(), contextRows.end(), rows.begin() + at);
    }

    for (qsizetype index = 0; index < rows.size(); ++index) {
        const TSLGitCommitListRowItem &row = rows[index];
        if (row.kind == TSLGitCommitListRowItem::Commit && row.commit && !row.commit->commitHash().isEmpty())
            presentation.rowIndexByCommitHash.insert(row.commit->commitHash(), index);
    }
    presentation.graphLaneCount = m_layout->laneCount();
    presentation.graphBranches = m_layout->branches();
    return presentation;
}
