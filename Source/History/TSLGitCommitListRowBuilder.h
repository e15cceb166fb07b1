#pragma once

#include "TSLCommitGraphLayout.h"
#include "TSLGitHistorySectioning.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class TSLGitCommit;
class TSLGitHistoryTableEntry;

// A row the caller shows among the commits without being one (the working
// copy's changes); its filter text is given lower-cased.
struct TSLGitCommitListContextItem
{
    QString title;
    QString subtitle;
    QString filterText;

    friend bool operator==(const TSLGitCommitListContextItem &, const TSLGitCommitListContextItem &) = default;
};

// One row of a commit list: a date header, a context row or a commit with
// its graph row.
struct TSLGitCommitListRowItem
{
    enum Kind : quint64 { Header = 0, Context = 1, Commit = 2 };

    Kind kind = Header;
    std::shared_ptr<TSLGitCommit> commit;
    std::shared_ptr<const TSLCommitGraphRow> graphRow;
    QString title;
    QString subtitle;
    QString filterText;

    static TSLGitCommitListRowItem headerItem(const QString &title);
    static TSLGitCommitListRowItem contextItem(const TSLGitCommitListContextItem &item);
    // Titles and texts of the commit. No graph row.
    static TSLGitCommitListRowItem commitItem(const std::shared_ptr<TSLGitCommit> &commit);
    // The same with the filter text and the subtitle's date already known.
    static TSLGitCommitListRowItem commitItem(const std::shared_ptr<TSLGitCommit> &commit, const QString &filterText,
                                              const QString &relativeDate);

    // What a commit row's cell shows: the commit naming the repository's root as a modified
    // file. Made for the rows on screen only; null for other rows.
    std::shared_ptr<TSLGitHistoryTableEntry> historyEntry() const;

    // Whether the lower-cased search text occurs in the row's filter text.
    bool matchesFilterString(const QString &filter) const;
};

// The result of one build: the rows, the row of each commit hash (the later
// row for a repeated hash) and the graph's lane count and lane names.
struct TSLGitCommitListPresentation
{
    QList<TSLGitCommitListRowItem> rows;
    QHash<QString, qsizetype> rowIndexByCommitHash;
    qint64 graphLaneCount = 0;
    QList<TSLCommitGraphBranch> graphBranches;
    // How many rows of the previous build begin this one, the same but for
    // their graph rows: the rows after them are new. -1 when this build
    // replaces the previous one's rows.
    qsizetype keptRowCount = -1;
    // The kept rows whose graph row changed, in order.
    QList<qsizetype> regraphedRows;
};

// Turns commits in any order into a commit list's rows: newest first, cut
// into date sections, narrowed by a search text, each commit with its graph
// row of the whole unfiltered history. The graph layout is kept while the
// commit array, the side table and the name table are the very same objects
// (a new filter or new context rows never lay the graph out again); the
// sorted commits with their filter texts and section titles while the commit
// array is, so a keystroke in the search field only scans the texts. An
// unfiltered array that adds older commits after the previous one's (a
// history streaming in), or new names or sides for the same commits, keeps
// the previous build's rows and texts, taking only their graph rows anew, and
// makes rows for the added commits alone. Main thread.
class TSLGitCommitListRowBuilder
{
public:
    using CommitArray = std::shared_ptr<const TSLCommitGraphLayout::CommitList>;
    using SideTable = std::shared_ptr<const TSLCommitGraphLayout::SideTable>;
    using NameTable = std::shared_ptr<const TSLCommitGraphLayout::NameTable>;

    // The build, kept by the builder until the next: a history streaming in
    // adds to its rows in place, which no copy of them shares.
    const TSLGitCommitListPresentation &
    presentation(const CommitArray &commits, const QList<TSLGitCommitListContextItem> &contextItems,
                 const SideTable &commitSides, const NameTable &refNamesByCommitHash, const QString &filterString);

    // Newest first by committer date (else author date); undated commits
    // after the dated ones, by hash ignoring case. Equal dates keep their
    // incoming order, so the graph's lanes stay put between builds.
    static TSLCommitGraphLayout::CommitList sortedCommits(const TSLCommitGraphLayout::CommitList &commits);

    // The last build; empty before the first.
    const TSLGitCommitListPresentation &built() const { return m_built; }
    // The layout of the last build; null before the first.
    const std::shared_ptr<const TSLCommitGraphLayout> &cachedLayout() const { return m_layout; }

private:
    // The commits in list order with what filtering and sectioning read of each.
    struct SortedCommits
    {
        CommitArray commits;
        TSLCommitGraphLayout::CommitList sorted;
        QStringList filterTexts;
        QStringList sectionTitles;
        TSLGitHistorySectionGranularity granularity = TSLGitHistorySectionGranularity::None;
        bool hasUndatedCommit = false;
        // How many commits of the previous sort begin this one with their texts and titles; -1 for none.
        qsizetype keptCount = -1;
    };
    const SortedCommits &sortedCommitsFor(const CommitArray &commits);
    // Whether `commits` begins with the sorted array's commits and adds only commits that sort after them.
    bool addsOlderCommits(const CommitArray &commits, const TSLCommitGraphLayout::CommitList &added) const;
    // Sorts `added` after the kept commits, with their texts and titles: false when their section
    // granularity would change the kept commits' titles.
    bool appendSorted(const CommitArray &commits, const TSLCommitGraphLayout::CommitList &added);
    // The filter texts and section titles of sorted.sorted from `from` on.
    static void appendTexts(SortedCommits &sorted, qsizetype from);
    // Gives the previous build's rows the graph rows of the current layout, then adds the commits after them.
    void continueBuilt(const SortedCommits &sorted);
    // Appends the commit rows of sorted[from, to) that pass the filter, after any header they begin.
    void appendCommitRows(TSLGitCommitListPresentation &presentation, const SortedCommits &sorted, qsizetype from,
                          const QString &filter) const;

    SortedCommits m_sorted;
    bool m_hasSorted = false;
    // The previous build and what it was made of.
    TSLGitCommitListPresentation m_built;
    QList<TSLGitCommitListContextItem> m_builtContextItems;
    QString m_builtFilter;
    bool m_hasBuilt = false;
    CommitArray m_layoutCommits;
    SideTable m_layoutSides;
    NameTable m_layoutNames;
    std::shared_ptr<const TSLCommitGraphLayout> m_layout;
};
