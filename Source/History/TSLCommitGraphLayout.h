#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class TSLGitCommit;

// One line segment inside one row of the graph gutter. A lane of -1 stands
// for the row's node: the segment starts or ends at the commit's dot.
struct TSLCommitGraphEdge
{
    qint64 topLane = 0;
    qint64 bottomLane = 0;
    qint64 colorIndex = 0;

    bool operator==(const TSLCommitGraphEdge &other) const = default;
};

// The drawing of one commit's row; immutable once made.
class TSLCommitGraphRow
{
public:
    TSLCommitGraphRow(qint64 nodeLane, qint64 nodeColorIndex, bool isMerge, bool isHead, qint64 laneCount,
                      std::vector<TSLCommitGraphEdge> edges)
        : m_nodeLane(nodeLane)
        , m_nodeColorIndex(nodeColorIndex)
        , m_isMerge(isMerge)
        , m_isHead(isHead)
        , m_laneCount(laneCount)
        , m_edges(std::move(edges))
    {
    }

    bool isMerge() const { return m_isMerge; }
    // No commit of the list names this one as a parent.
    bool isHead() const { return m_isHead; }
    qint64 nodeLane() const { return m_nodeLane; }
    qint64 nodeColorIndex() const { return m_nodeColorIndex; }
    // The highest lane this row uses, plus one.
    qint64 laneCount() const { return m_laneCount; }
    const std::vector<TSLCommitGraphEdge> &edges() const { return m_edges; }

    bool operator==(const TSLCommitGraphRow &other) const = default;

private:
    qint64 m_nodeLane;
    qint64 m_nodeColorIndex;
    bool m_isMerge;
    bool m_isHead;
    qint64 m_laneCount;
    std::vector<TSLCommitGraphEdge> m_edges;
};

// A name for a lane, for tooltips and the commit list's legend.
struct TSLCommitGraphBranch
{
    enum Role : qint64 { RoleOther = 0, RoleBase = 1, RoleBranch = 2 };

    qint64 colorIndex = 0;
    qint64 lane = 0;
    Role role = RoleOther;
    QString name;

    bool operator==(const TSLCommitGraphBranch &other) const = default;
};

// A first-parent chain that holds a lane: the rows it covers, from the row of
// its first child in another chain (the fork or merge row) down to its last commit.
struct TSLCommitGraphChainSpan
{
    qint64 lane = 0;
    qint64 colorIndex = 0;
    qint64 firstRow = 0;
    qint64 lastRow = 0;
};

// The lanes of a commit list's graph, computed once for the whole list in row
// order (newest first). Lane 0 belongs to the base chain, lane 1 to the
// compared branch's chain, every other chain is packed into lanes 2 and up,
// and lane 0 is drawn through every row. Plain data, immutable; any thread.
class TSLCommitGraphLayout
{
public:
    using CommitList = QList<std::shared_ptr<TSLGitCommit>>;
    using SideTable = QHash<QString, qint64>;
    using NameTable = QHash<QString, QString>;

    // Sides: 0 for commits reachable only from the comparison's first
    // endpoint, anything else for its second; empty for a plain history.
    // Names: a reference name for the commits that one points at.
    // Extended: a layout of the first commits of `commits`, the same in the
    // same order (a history streaming in); what it read of them is taken over,
    // so that only the added commits are read, and so are its rows that come
    // out the same. Given the only reference to it, its reading is taken over
    // without a copy.
    TSLCommitGraphLayout(const CommitList &commits, const SideTable &sideByCommitHash = {},
                         const NameTable &refNameByCommitHash = {},
                         std::shared_ptr<const TSLCommitGraphLayout> extended = nullptr);

    // Null for a hash that has no row.
    std::shared_ptr<const TSLCommitGraphRow> rowForCommitHash(const QString &commitHash) const;
    // The row of the commit at the index, as rowForCommitHash gives it for its hash.
    std::shared_ptr<const TSLCommitGraphRow> rowAt(qsizetype index) const;
    qsizetype commitCount() const { return qsizetype(m_input->canonicalRow.size()); }
    // The widest row's lane count; 0 without rows.
    qint64 laneCount() const { return m_laneCount; }
    // Sorted by colour.
    const QList<TSLCommitGraphBranch> &branches() const { return m_branches; }
    // Every chain that holds a lane, by chain number.
    const std::vector<TSLCommitGraphChainSpan> &chainSpans() const { return m_chainSpans; }
    // The index into chainSpans of the commit's chain; -1 for a hash without one.
    qint64 chainIndexForCommitHash(const QString &commitHash) const;

    // The branch a merge commit's first line names as merged in (source) and
    // the one it was merged into (target); empty strings when it names none.
    struct MergeNames
    {
        QString source;
        QString target;
    };
    static MergeNames mergeNamesForMessageLine(const QString &line);

private:
    // The commits as plain arrays: every hash is its row index (the later
    // one when a hash occurs twice), every parent the row of its hash or -1
    // when it is not in the list.
    struct Input
    {
        QHash<QString, qsizetype> rowIndexByHash;
        // The first row of each hash that occurs twice.
        QHash<QString, int> firstRowOfRepeatedHash;
        std::vector<int> canonicalRow;
        std::vector<int> parentOffset = {0};
        std::vector<int> parentRows;
        // The places in parentRows of the parents not in the list, by hash.
        QHash<QString, std::vector<int>> missingParents;
        // What the first line of each merge says, by row.
        std::vector<std::pair<int, MergeNames>> mergeNames;

        int parentCount(int row) const { return parentOffset[row + 1] - parentOffset[row]; }
        int parent(int row, int index) const { return parentRows[parentOffset[row] + index]; }
        // Reads the commits from `from` on; false when an added hash is one read before.
        bool read(const CommitList &commits, int from);
    };

    std::shared_ptr<Input> m_input;
    std::vector<std::shared_ptr<const TSLCommitGraphRow>> m_rows;
    std::vector<qint64> m_spanIndexByRow;
    qint64 m_laneCount = 0;
    QList<TSLCommitGraphBranch> m_branches;
    std::vector<TSLCommitGraphChainSpan> m_chainSpans;
};
