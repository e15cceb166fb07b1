#pragma once

#include "TSLCommitGraphLayout.h"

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
};

// Turns commits in any order into a commit list's rows: newest first, cut
// into date sections, narrowed by a search text, each commit with its graph
// row of the whole unfiltered history. The graph layout is kept while the
// commit array, the side table and the name table are the very same objects
// (a new filter or new context rows never lay the graph out again); the
// sorted commits with their filter texts and section titles while the commit
// array is, so a keystroke in the search field only scans the texts. Main thread.
class TSLGitCommitListRowBuilder
{
public:
    using CommitArray = std::shared_ptr<const TSLCommitGraphLayout::CommitList>;
    using SideTable = std::shared_ptr<const TSLCommitGraphLayout::SideTable>;
    using NameTable = std::shared_ptr<const TSLCommitGraphLayout::NameTable>;

    TSLGitCommitListPresentation presentation(const CommitArray &commits,
                                              const QList<TSLGitCommitListContextItem> &contextItems,
                                              const SideTable &commitSides, const NameTable &refNamesByCommitHash,
                                              const QString &filterString);

    // Newest first by committer date (else author date); undated commits
    // after the dated ones, by hash ignoring case. Equal dates keep their
    // incoming order, so the graph's lanes stay put between builds.
    static TSLCommitGraphLayout::CommitList sortedCommits(const TSLCommitGraphLayout::CommitList &commits);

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
    };
    const SortedCommits &sortedCommitsFor(const CommitArray &commits);

    SortedCommits m_sorted;
    bool m_hasSorted = false;
    CommitArray m_layoutCommits;
    SideTable m_layoutSides;
    NameTable m_layoutNames;
    std::shared_ptr<const TSLCommitGraphLayout> m_layout;
};
