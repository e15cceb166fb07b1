/*
 * Checks how a commit list becomes a graph: commits are gathered into chains, a chain gets a lane,
 * a colour and a span of rows, and each row gets the edges drawn in it. Tests write a history as
 * GraphCommit values in row order, turn them into commit objects and read rows back by hash. The
 * first tests compare small histories with values worked out by hand. The last two use seeded
 * random histories: one recomputes the rows from the chains by a slower scan, the other compares
 * layouts grown in batches with layouts made in one step.
 */
#include "TSLCommitGraphLayout.h"
#include "HistoryTestSupport.h"

#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Edges = std::vector<TSLCommitGraphEdge>;

// One commit of a test history: hash, parents, first message line.
struct GraphCommit
{
    QString hash;
    // The first parent carries on the commit's line; a second makes the commit a merge. A parent
    // that has no row of its own counts as outside the list.
    QStringList parents;
    QString summary = QString();
};

TSLCommitGraphLayout::CommitList graphCommits(const std::vector<GraphCommit> &commits)
{
    TSLCommitGraphLayout::CommitList list;
    for (const GraphCommit &commit : commits)
        list.append(historyTestCommit(commit.hash, commit.parents, commit.summary));
    return list;
}

TSLCommitGraphRow graphRow(const TSLCommitGraphLayout &layout, const QString &hash)
{
    const auto row = layout.rowForCommitHash(hash);
    EXPECT_TRUE(row) << hash.toStdString();
    return row ? *row : TSLCommitGraphRow(-9, -9, false, false, -9, {});
}

// Writes an edge as (top lane, bottom lane, colour), where -1 is the commit's own node. (0,-1,0)
// comes down lane 0 into the node, (-1,2,2) leaves the node for lane 2, and (0,0,0) passes the row
// on lane 0. The order of the edges counts in a comparison.
std::string describeEdges(const Edges &edges)
{
    std::string text;
    for (const TSLCommitGraphEdge &edge : edges)
        text += "(" + std::to_string(edge.topLane) + "," + std::to_string(edge.bottomLane) + ","
            + std::to_string(edge.colorIndex) + ")";
    return text;
}

// The hash names a 40-digit hash for the short hashes of branch names.
QString longHash(const QString &name)
{
    // Names that differ only in trailing zeros collide: "m1" and "m10" give the same hash. Names
    // within one history have to differ elsewhere.
    return (name + QStringLiteral("0000000000000000000000000000000000000000")).left(40);
}

} // namespace

// C, M, F3, F2, F1, B, A: a topic of three commits merged into the only
// tip's first-parent line.
TEST(TSLCommitGraphLayoutTest, WorkedCase)
{
    const auto commits = graphCommits({
        {longHash("c"), {longHash("m")}, "C"},
        {longHash("m"), {longHash("b"), longHash("f3")}, "M"},
        {longHash("f3"), {longHash("f2")}, "F3"},
        {longHash("f2"), {longHash("f1")}, "F2"},
        {longHash("f1"), {longHash("a")}, "F1"},
        {longHash("b"), {longHash("a")}, "B"},
        {longHash("a"), {}, "A"},
    });
    const TSLCommitGraphLayout layout(commits);

    // Two chains but three lanes: the count is the highest lane plus one, here 2 + 1, and lane 1
    // stays empty because a merged topic is placed from lane 2 on.
    EXPECT_EQ(layout.laneCount(), 3);
    ASSERT_EQ(layout.chainSpans().size(), 2u);
    EXPECT_EQ(layout.chainSpans()[0].lane, 0);
    EXPECT_EQ(layout.chainSpans()[0].colorIndex, 0);
    EXPECT_EQ(layout.chainSpans()[1].lane, 2);
    EXPECT_EQ(layout.chainSpans()[1].colorIndex, 2);
    // The span starts in row 1, the row of the merge M, although F3 is in row 2, because the line
    // from M to F3 already leaves for lane 2 there. It ends with F1 in row 4, where the line bends
    // back to lane 0.
    EXPECT_EQ(layout.chainSpans()[1].firstRow, 1);
    EXPECT_EQ(layout.chainSpans()[1].lastRow, 4);
    for (const char *hash : {"c", "m", "b", "a"})
        EXPECT_EQ(layout.chainIndexForCommitHash(longHash(hash)), 0) << hash;
    for (const char *hash : {"f3", "f2", "f1"})
        EXPECT_EQ(layout.chainIndexForCommitHash(longHash(hash)), 1) << hash;

    struct ExpectedRow
    {
        const char *hash;
        qint64 nodeLane, nodeColor;
        bool isMerge, isHead;
        qint64 laneCount;
        Edges edges;
    };
    // M sits on lane 0 but has colour 2, since a merge takes the colour of its second parent's
    // chain. F1 receives its lane's line as (2,-1,2) and sends it to A as (-1,0,2), still in the
    // topic's colour. B in row 5 is back to one lane, as the topic's span ended in row 4.
    const ExpectedRow expected[] = {
        {"c", 0, 0, false, true, 1, {{-1, 0, 0}}},
        {"m", 0, 2, true, false, 3, {{0, -1, 0}, {-1, 0, 0}, {-1, 2, 2}}},
        {"f3", 2, 2, false, false, 3, {{0, 0, 0}, {2, -1, 2}, {-1, 2, 2}}},
        {"f2", 2, 2, false, false, 3, {{0, 0, 0}, {2, -1, 2}, {-1, 2, 2}}},
        {"f1", 2, 2, false, false, 3, {{0, 0, 0}, {2, -1, 2}, {-1, 0, 2}}},
        {"b", 0, 0, false, false, 1, {{0, -1, 0}, {-1, 0, 0}}},
        {"a", 0, 0, false, false, 1, {{0, -1, 0}}},
    };
    for (const ExpectedRow &row : expected) {
        SCOPED_TRACE(row.hash);
        const TSLCommitGraphRow actual = graphRow(layout, longHash(row.hash));
        EXPECT_EQ(actual.nodeLane(), row.nodeLane);
        EXPECT_EQ(actual.nodeColorIndex(), row.nodeColor);
        EXPECT_EQ(actual.isMerge(), row.isMerge);
        EXPECT_EQ(actual.isHead(), row.isHead);
        EXPECT_EQ(actual.laneCount(), row.laneCount);
        EXPECT_EQ(describeEdges(actual.edges()), describeEdges(row.edges));
    }

    // No reference or merge message names these chains, so each is called by the first eight
    // digits of its topmost commit's hash.
    const QList<TSLCommitGraphBranch> branches = {
        {0, 0, TSLCommitGraphBranch::RoleBase, QStringLiteral("c0000000")},
        {2, 2, TSLCommitGraphBranch::RoleOther, QStringLiteral("f3000000")},
    };
    EXPECT_EQ(layout.branches(), branches);
    EXPECT_FALSE(layout.rowForCommitHash(QString()));
    EXPECT_FALSE(layout.rowForCommitHash(longHash("x")));
}

TEST(TSLCommitGraphLayoutTest, EmptyList)
{
    const TSLCommitGraphLayout plain({});
    EXPECT_EQ(plain.laneCount(), 0);
    EXPECT_TRUE(plain.branches().isEmpty());

    // A side table is enough to get the base entry, even when its hash is in no row; with nothing
    // to name it, the entry is called "base".
    const TSLCommitGraphLayout sided({}, {{QStringLiteral("elsewhere"), 1}});
    const QList<TSLCommitGraphBranch> base = {{0, 0, TSLCommitGraphBranch::RoleBase, QStringLiteral("base")}};
    EXPECT_EQ(sided.branches(), base);
}

TEST(TSLCommitGraphLayoutTest, LinearHistoryIsOneChainOnLaneZero)
{
    const auto commits
        = graphCommits({{longHash("3"), {longHash("2")}}, {longHash("2"), {longHash("1")}}, {longHash("1"), {}}});
    const TSLCommitGraphLayout unnamed(commits);
    // The top row has no line from above and the bottom row none going down, so they have one edge
    // each and the middle row two.
    EXPECT_EQ(describeEdges(graphRow(unnamed, longHash("3")).edges()), "(-1,0,0)");
    EXPECT_EQ(describeEdges(graphRow(unnamed, longHash("2")).edges()), "(0,-1,0)(-1,0,0)");
    EXPECT_EQ(describeEdges(graphRow(unnamed, longHash("1")).edges()), "(0,-1,0)");
    for (const char *hash : {"3", "2", "1"}) {
        EXPECT_EQ(graphRow(unnamed, longHash(hash)).laneCount(), 1);
        // A head is a commit that is nobody's parent within the list; here that is the top one
        // alone.
        EXPECT_EQ(graphRow(unnamed, longHash(hash)).isHead(), QLatin1String(hash) == QLatin1String("3"));
    }
    const QList<TSLCommitGraphBranch> byHash = {{0, 0, TSLCommitGraphBranch::RoleBase, QStringLiteral("30000000")}};
    EXPECT_EQ(unnamed.branches(), byHash);

    // The topmost named commit names the chain.
    const TSLCommitGraphLayout named(commits, {},
                                     {{longHash("2"), QStringLiteral("main")}, {longHash("1"), QStringLiteral("old")}});
    const QList<TSLCommitGraphBranch> byName = {{0, 0, TSLCommitGraphBranch::RoleBase, QStringLiteral("main")}};
    EXPECT_EQ(named.branches(), byName);
}

TEST(TSLCommitGraphLayoutTest, UnmergedBranchBesideTheMainLine)
{
    const auto commits = graphCommits({
        {longHash("m4"), {longHash("m3")}},
        {longHash("f2"), {longHash("f1")}},
        {longHash("m3"), {longHash("m2")}},
        {longHash("f1"), {longHash("m1")}},
        {longHash("m2"), {longHash("m1")}},
        {longHash("m1"), {}},
    });
    const TSLCommitGraphLayout layout(commits);
    EXPECT_EQ(graphRow(layout, longHash("m3")).nodeLane(), 0);
    EXPECT_EQ(graphRow(layout, longHash("m3")).nodeColorIndex(), 0);
    EXPECT_EQ(graphRow(layout, longHash("f1")).nodeLane(), 1);
    EXPECT_EQ(graphRow(layout, longHash("f1")).nodeColorIndex(), 1);
    EXPECT_TRUE(graphRow(layout, longHash("f2")).isHead());
    // F1 forks off M1 on lane 0; lane 1 runs past M3 and M2.
    EXPECT_EQ(describeEdges(graphRow(layout, longHash("f1")).edges()), "(0,0,0)(1,-1,1)(-1,0,1)");
    // The branch's span covers rows 1 to 3, from F2 to F1. M3 in row 2 therefore has lane 1
    // passing beside it as (1,1,1), while M2 in row 4 lies below the fork and has just its own
    // line.
    EXPECT_EQ(describeEdges(graphRow(layout, longHash("m2")).edges()), "(0,-1,0)(-1,0,0)");
    EXPECT_EQ(describeEdges(graphRow(layout, longHash("m3")).edges()), "(0,-1,0)(-1,0,0)(1,1,1)");
    ASSERT_EQ(layout.branches().size(), 2);
    // The unmerged chain gets lane 1 and a role of its own, unlike the merged topic of WorkedCase,
    // which is RoleOther on lane 2.
    EXPECT_EQ(layout.branches()[1].role, TSLCommitGraphBranch::RoleBranch);
    EXPECT_EQ(layout.branches()[1].lane, 1);
}

// Every commit on the branch side: no base chain, lane 0 drawn anyway, and
// the lane-0 entry named after the merged-in branch that is not listed.
TEST(TSLCommitGraphLayoutTest, AllCommitsOnTheBranchSide)
{
    const auto commits = graphCommits({
        {longHash("f3"), {longHash("f2"), longHash("outside")}, "Merge branch 'main' into feature"},
        {longHash("f2"), {longHash("f1")}},
        {longHash("f1"), {}},
    });
    const TSLCommitGraphLayout::SideTable sides = {{longHash("f3"), 1}, {longHash("f2"), 1}, {longHash("f1"), 1}};
    const TSLCommitGraphLayout layout(commits, sides);

    const TSLCommitGraphRow merge = graphRow(layout, longHash("f3"));
    EXPECT_EQ(merge.nodeLane(), 1);
    // The second parent is not listed, so there is no chain to take a colour from and the merge
    // falls back to 0.
    EXPECT_EQ(merge.nodeColorIndex(), 0);
    // Lane 0 passes by, the first parent continues on lane 1, and the unlisted parent is drawn
    // towards lane 0 in colour 0.
    EXPECT_EQ(describeEdges(merge.edges()), "(0,0,0)(-1,1,1)(-1,0,0)");
    EXPECT_EQ(describeEdges(graphRow(layout, longHash("f1")).edges()), "(0,0,0)(1,-1,1)");
    // One message names both entries: its source "main" becomes the lane-0 entry and its target
    // "feature" the chain that the merge is on.
    const QList<TSLCommitGraphBranch> branches = {
        {0, 0, TSLCommitGraphBranch::RoleBase, QStringLiteral("main")},
        {1, 1, TSLCommitGraphBranch::RoleBranch, QStringLiteral("feature")},
    };
    EXPECT_EQ(layout.branches(), branches);

    // Without a merge to name it, the lane-0 entry is "base".
    const TSLCommitGraphLayout unnamed(graphCommits({{longHash("f1"), {}}}), {{longHash("f1"), 1}});
    EXPECT_EQ(unnamed.branches().first().name, QStringLiteral("base"));
}

// X carries the reference "develop"; M merges "develop" from D: D's chain
// joins X's, so both draw on one lane in one colour.
TEST(TSLCommitGraphLayoutTest, ChainsOfOneNameShareALane)
{
    const auto commits = graphCommits({
        {longHash("x"), {longHash("a")}},
        {longHash("t"), {longHash("m")}},
        {longHash("m"), {longHash("b"), longHash("d")}, "Merge branch 'develop'"},
        {longHash("d"), {longHash("a")}},
        {longHash("b"), {longHash("a")}},
        {longHash("a"), {}},
    });
    // The shared name reaches the chains by two ways: X has it from the name table, D from the
    // message of the merge M. No parent link joins D to X.
    const TSLCommitGraphLayout layout(commits, {}, {{longHash("x"), QStringLiteral("develop")}});
    EXPECT_EQ(layout.chainIndexForCommitHash(longHash("d")), layout.chainIndexForCommitHash(longHash("x")));
    EXPECT_EQ(graphRow(layout, longHash("d")).nodeLane(), graphRow(layout, longHash("x")).nodeLane());
    EXPECT_EQ(graphRow(layout, longHash("d")).nodeColorIndex(), graphRow(layout, longHash("x")).nodeColorIndex());
    const qsizetype named
        = std::count_if(layout.branches().cbegin(), layout.branches().cend(),
                        [](const TSLCommitGraphBranch &branch) { return branch.name == QLatin1String("develop"); });
    EXPECT_EQ(named, 1);
}

// Nine topics merged one after the other: colours 2 to 10 handed out, taken modulo 8.
TEST(TSLCommitGraphLayoutTest, ColoursWrapAroundThePalette)
{
    // Two-digit names: padded hashes stay distinct.
    const auto main = [](int k) { return longHash(QStringLiteral("m%1").arg(k, 2, 10, QLatin1Char('0'))); };
    const auto topic = [](int k) { return longHash(QStringLiteral("t%1").arg(k, 2, 10, QLatin1Char('0'))); };
    std::vector<GraphCommit> history;
    for (int k = 1; k <= 9; ++k) {
        // Topic k forks off the next merge, which is also the first parent of merge k. Its span is
        // thus two rows, 2k - 2 for the merge and 2k - 1 for the topic itself.
        history.push_back({main(k), {main(k + 1), topic(k)}});
        history.push_back({topic(k), {main(k + 1)}});
    }
    history.push_back({main(10), {}});
    const TSLCommitGraphLayout layout(graphCommits(history));
    const auto topicColor = [&](int k) { return graphRow(layout, topic(k)).nodeColorIndex(); };
    // Topic k gets colour (k + 1) % 8: topic 6 has 7, topic 7 wraps to 8 % 8 = 0, and topic 9 has
    // 10 % 8 = 2, the same as topic 1.
    EXPECT_EQ(topicColor(1), 2);
    EXPECT_EQ(topicColor(6), 7);
    EXPECT_EQ(topicColor(7), 0);
    EXPECT_EQ(topicColor(9), 2);
    EXPECT_EQ(graphRow(layout, main(9)).nodeColorIndex(), 2);
    // Each topic ends before the next starts: all reuse lane 2.
    for (int k = 1; k <= 9; ++k)
        EXPECT_EQ(graphRow(layout, topic(k)).nodeLane(), 2);
}

// X holds lane 2 from row 1 to row 5. Y, merged from row 5, needs another
// lane; merged from row 6, it takes lane 2 again.
TEST(TSLCommitGraphLayoutTest, FreedLaneIsTakenOnlyFromTheNextRow)
{
    const std::vector<GraphCommit> head = {
        {longHash("b0"), {longHash("b1")}}, {longHash("b1"), {longHash("b2"), longHash("x1")}},
        {longHash("x1"), {longHash("x2")}}, {longHash("x2"), {longHash("x3")}},
        {longHash("x3"), {longHash("x4")}},
    };
    std::vector<GraphCommit> sameRow = head;
    // Row 5 belongs to both spans: x4 ends X and is also the merge that opens Y, so the two lines
    // meet in one row and cannot share a lane.
    sameRow.push_back({longHash("x4"), {longHash("b2"), longHash("y1")}});
    sameRow.push_back({longHash("y1"), {longHash("b2")}});
    sameRow.push_back({longHash("b2"), {}});
    const TSLCommitGraphLayout overlapping(graphCommits(sameRow));
    EXPECT_EQ(graphRow(overlapping, longHash("x4")).nodeLane(), 2);
    EXPECT_EQ(graphRow(overlapping, longHash("y1")).nodeLane(), 3);

    std::vector<GraphCommit> nextRow = head;
    nextRow.push_back({longHash("x4"), {longHash("b2")}});
    // Here b2 in row 6 is the merge, one row below the end of X, so lane 2 is free again.
    nextRow.push_back({longHash("b2"), {longHash("b3"), longHash("y1")}});
    nextRow.push_back({longHash("y1"), {longHash("b3")}});
    nextRow.push_back({longHash("b3"), {}});
    const TSLCommitGraphLayout reusing(graphCommits(nextRow));
    EXPECT_EQ(graphRow(reusing, longHash("x4")).nodeLane(), 2);
    EXPECT_EQ(graphRow(reusing, longHash("y1")).nodeLane(), 2);
    EXPECT_EQ(reusing.laneCount(), 3);
}

TEST(TSLCommitGraphLayoutTest, MergeMessages)
{
    struct Case
    {
        const char *line;
        const char *source;
        const char *target;
    };
    // Quotes protect a name: ' spaced ' keeps its blanks, while the unquoted target loses them. A
    // pull request drops the owner before the slash, but the remote in 'origin/main' stays. An
    // opening quote without its partner is taken as part of the name.
    const Case cases[] = {
        {"Merge branch 'feature/x' into main", "feature/x", "main"},
        {"Merge pull request #12 from owner/topic", "topic", ""},
        {"Merge remote-tracking branch 'origin/main'", "origin/main", ""},
        {"Merge develop into main", "develop", "main"},
        {"Merge branch ' spaced ' into  main ", " spaced ", "main"},
        {"Merge pull request #3", "", ""},
        {"Merge pull request #4 from topic-only", "topic-only", ""},
        {"Fix the build", "", ""},
        {"Merge ", "", ""},
        {"Merge 'unterminated", "'unterminated", ""},
    };
    for (const Case &entry : cases) {
        const auto names = TSLCommitGraphLayout::mergeNamesForMessageLine(QString::fromUtf8(entry.line));
        // An empty column means that the line gives no such name. QString treats null and empty as
        // equal, so either passes.
        EXPECT_EQ(names.source, QString::fromUtf8(entry.source)) << entry.line;
        EXPECT_EQ(names.target, QString::fromUtf8(entry.target)) << entry.line;
    }
}

namespace {

// The rows as a plain scan of every chain for every row computes them, from
// the layout's chains: what the sweep over live lanes must reproduce.
TSLCommitGraphRow scannedGraphRow(const TSLCommitGraphLayout &layout, const std::vector<GraphCommit> &history, int row,
                                  const QSet<QString> &parentHashes)
{
    // Lanes, colours and spans are taken from the layout under test. The scan therefore proves
    // that rows fit the chains, not that the chains themselves were chosen well; the tests worked
    // out by hand cover that.
    const auto &spans = layout.chainSpans();
    const auto spanOf = [&](const QString &hash) { return layout.chainIndexForCommitHash(hash); };
    const GraphCommit &commit = history[row];
    // The index is negative for a hash in no chain. A listed commit has to be in one, so its index
    // is used directly, while the indices of parents are tested first because they may lie outside
    // the list.
    const TSLCommitGraphChainSpan &own = spans[spanOf(commit.hash)];
    const qint64 lane = own.lane;
    const bool isMerge = commit.parents.size() >= 2;
    qint64 nodeColor = own.colorIndex;
    if (isMerge)
        nodeColor = spanOf(commit.parents[1]) >= 0 ? spans[spanOf(commit.parents[1])].colorIndex : 0;
    const bool hasBase = std::any_of(spans.cbegin(), spans.cend(), [](const auto &span) { return span.lane == 0; });
    Edges edges;
    // A node on lane 0 splits that lane's line in two, with no upper half in the first row and no
    // lower half in the last. For a node on another lane the line passes unbroken, even when no
    // chain is on lane 0.
    if (hasBase && lane == 0) {
        if (row > 0)
            edges.push_back({0, -1, 0});
        if (row < int(history.size()) - 1)
            edges.push_back({-1, 0, 0});
    } else {
        edges.push_back({0, 0, 0});
    }
    // Spans come in chain order, but edges are expected from left to right. Spans of equal lane
    // may fall in any order here, as they do not share a row and so at most one of them adds
    // edges.
    std::vector<TSLCommitGraphChainSpan> byLane(spans.cbegin(), spans.cend());
    std::sort(byLane.begin(), byLane.end(), [](const auto &a, const auto &b) { return a.lane < b.lane; });
    qint64 widest = lane;
    // For M of WorkedCase, in row 1 on lane 0, the topic's span of rows 1 to 4 adds no edge here
    // because the row is its first; it only raises the widest lane to 2. The second parent F3 then
    // adds (-1,2,2) below, and the row reports 2 + 1 = 3 lanes.
    for (const TSLCommitGraphChainSpan &span : byLane) {
        if (span.lane == 0 || row < span.firstRow || row > span.lastRow)
            continue;
        if (span.lane == lane) {
            if (row > span.firstRow)
                edges.push_back({span.lane, -1, span.colorIndex});
            if (row < span.lastRow)
                edges.push_back({-1, span.lane, span.colorIndex});
        } else if (row > span.firstRow) {
            // In its first row another chain's span has no line coming from above yet; the edge
            // that opens it is added with the parents below.
            edges.push_back({span.lane, span.lane, span.colorIndex});
        }
        widest = std::max(widest, span.lane);
    }
    for (int k = 0; k < commit.parents.size(); ++k) {
        const qint64 parentSpan = spanOf(commit.parents[k]);
        if (parentSpan >= 0) {
            // A parent on the same lane needs no edge of its own, as the vertical pieces above
            // already lead to it. The first parent's edge has the node's colour, a further
            // parent's that of the parent's chain.
            if (spans[parentSpan].lane != lane) {
                edges.push_back({-1, spans[parentSpan].lane, k == 0 ? nodeColor : spans[parentSpan].colorIndex});
                widest = std::max(widest, spans[parentSpan].lane);
            }
        } else if (lane != 0) {
            // Unlisted parents are drawn towards lane 0. A node already on that lane adds nothing,
            // since its own vertical line stands for them.
            edges.push_back({-1, 0, k == 0 ? nodeColor : 0});
        }
    }
    return TSLCommitGraphRow(lane, nodeColor, isMerge, !parentHashes.contains(commit.hash), widest + 1, edges);
}

// A history of topic branches forking, merging and running on unmerged,
// parents outside the list, octopus merges and named merges, in row order.
std::vector<GraphCommit> generatedHistory(QRandomGenerator &random)
{
    const int size = 1 + int(random.bounded(120));
    std::vector<GraphCommit> history(size);
    // The hash is the row number in hexadecimal, padded to 40 digits, so a failure's hash tells
    // its row: one ending in 1a is row 26.
    for (int row = 0; row < size; ++row)
        history[row].hash = QStringLiteral("%1").arg(row, 40, 16, QLatin1Char('0'));
    for (int row = 0; row < size; ++row) {
        GraphCommit &commit = history[row];
        const int older = size - row - 1;
        // The last row has no parent or one. In other rows seven in ten commits have one parent
        // and the rest draw 0 to 3, which gives further roots as well as octopus merges.
        const quint32 parentCount = older == 0 ? random.bounded(2) : random.bounded(10) < 7 ? 1 : random.bounded(4);
        for (quint32 k = 0; k < parentCount; ++k) {
            // With nothing older there is no row to pick, so the last row must take this way. Five
            // outside names for up to 120 commits make several commits share an unlisted parent.
            if (older == 0 || random.bounded(12) == 0) {
                commit.parents.append(QStringLiteral("outside%1").arg(random.bounded(5)));
            } else {
                // Two first parents in three lie within the next two rows, which builds long
                // lines; the others reach up to 30 rows down. The limit by the older rows keeps
                // the index inside the list: in row 118 of 120 the reach is 1 and the parent is
                // row 119.
                const int reach = std::min(older, k == 0 && random.bounded(3) ? 2 : 30);
                commit.parents.append(history[row + 1 + int(random.bounded(reach))].hash);
            }
        }
        // Two draws can hit the same commit. Duplicates go before the size is tested, so a commit
        // left with one parent gets no merge message.
        commit.parents.removeDuplicates();
        if (commit.parents.size() >= 2 && random.bounded(2))
            commit.summary
                = QStringLiteral("Merge branch 'topic%1' into topic%2").arg(random.bounded(6)).arg(random.bounded(6));
    }
    return history;
}

// Random sides for every commit when asked, and a name for one commit in ten.
std::pair<TSLCommitGraphLayout::SideTable, TSLCommitGraphLayout::NameTable>
generatedSidesAndNames(QRandomGenerator &random, const std::vector<GraphCommit> &history, bool withSides)
{
    TSLCommitGraphLayout::SideTable sides;
    TSLCommitGraphLayout::NameTable names;
    for (const GraphCommit &commit : history) {
        if (withSides)
            sides.insert(commit.hash, random.bounded(2));
        // The six names are the same as in the merge messages, so a reference and a message can
        // agree and join chains as in ChainsOfOneNameShareALane.
        if (random.bounded(10) == 0)
            names.insert(commit.hash, QStringLiteral("topic%1").arg(random.bounded(6)));
    }
    return {sides, names};
}

} // namespace

TEST(TSLCommitGraphLayoutTest, SweepMatchesAScanOfEveryChain)
{
    // The fixed seed gives the same histories on each run, so the round and row of a failure can
    // be found again.
    QRandomGenerator random(20261215);
    for (int round = 0; round < 300; ++round) {
        const std::vector<GraphCommit> history = generatedHistory(random);
        auto [sides, names] = generatedSidesAndNames(random, history, round % 3 == 1);
        const TSLCommitGraphLayout layout(graphCommits(history), sides, names);
        QSet<QString> parentHashes;
        // Collected over the whole history first: a row is a head only if no commit in the list
        // has it as a parent.
        for (const GraphCommit &commit : history)
            parentHashes.unite(QSet<QString>(commit.parents.cbegin(), commit.parents.cend()));

        qint64 widest = 0;
        for (int row = 0; row < int(history.size()); ++row) {
            const TSLCommitGraphRow expected = scannedGraphRow(layout, history, row, parentHashes);
            const TSLCommitGraphRow actual = graphRow(layout, history[row].hash);
            // The edges are compared as text first because that failure can be read; the whole row
            // follows.
            ASSERT_EQ(describeEdges(actual.edges()), describeEdges(expected.edges()))
                << "round " << round << " row " << row;
            ASSERT_EQ(actual, expected) << "round " << round << " row " << row;
            widest = std::max(widest, actual.laneCount());
        }
        // The layout's lane count must be exactly that of its widest row, with no spare lane.
        EXPECT_EQ(layout.laneCount(), widest);
        // Chains on one lane above lane 1 never overlap.
        const auto &spans = layout.chainSpans();
        for (size_t a = 0; a < spans.size(); ++a) {
            for (size_t b = a + 1; b < spans.size(); ++b) {
                if (spans[a].lane == spans[b].lane) {
                    // Both ends of a span belong to it, hence the strict comparison: a span ending
                    // in row 5 and one starting in row 5 would meet.
                    EXPECT_TRUE(spans[a].lastRow < spans[b].firstRow || spans[b].lastRow < spans[a].firstRow);
                }
            }
        }
    }
}

namespace {

// Everything a layout says of its commits, for comparing two layouts.
QStringList describedLayout(const TSLCommitGraphLayout &layout, const TSLCommitGraphLayout::CommitList &commits)
{
    QStringList lines = {QStringLiteral("lanes %1").arg(layout.laneCount())};
    for (qsizetype index = 0; index < commits.size(); ++index) {
        const auto row = layout.rowAt(index);
        // The lookups by index and by hash must agree. For a hash listed twice, both of its
        // indices therefore have to give the same row.
        EXPECT_EQ(row, layout.rowForCommitHash(commits[index]->commitHash())) << index;
        QString line = QStringLiteral("row %1 chain %2")
                           .arg(index)
                           .arg(layout.chainIndexForCommitHash(commits[index]->commitHash()));
        // A commit without a row still gets a line, with its chain alone, so a row missing from
        // one layout shows up as a difference.
        if (row)
            line += QStringLiteral(": %1 %2 %3 %4 %5 %6")
                        .arg(row->nodeLane())
                        .arg(row->nodeColorIndex())
                        .arg(row->isMerge())
                        .arg(row->isHead())
                        .arg(row->laneCount())
                        .arg(QString::fromStdString(describeEdges(row->edges())));
        lines.append(line);
    }
    for (const TSLCommitGraphChainSpan &span : layout.chainSpans())
        lines.append(QStringLiteral("span %1 %2 %3 %4")
                         .arg(span.lane)
                         .arg(span.colorIndex)
                         .arg(span.firstRow)
                         .arg(span.lastRow));
    for (const TSLCommitGraphBranch &branch : layout.branches())
        lines.append(QStringLiteral("branch %1 %2 %3 %4")
                         .arg(branch.colorIndex)
                         .arg(branch.lane)
                         .arg(qint64(branch.role))
                         .arg(branch.name));
    return lines;
}

} // namespace

// A layout extending the one of the list's first commits equals the layout made at once, whatever
// the batches: parents that come in a later batch or never, a child after its parent, a hash
// listed twice, names and sides.
TEST(TSLCommitGraphLayoutTest, ExtendingALayoutEqualsMakingItAtOnce)
{
    QRandomGenerator random(20261218);
    for (int round = 0; round < 120; ++round) {
        std::vector<GraphCommit> history = generatedHistory(random);
        if (round % 4 == 1 && history.size() > 2) {
            // The bound leaves out the last index, so at + 1 is still inside. Swapping neighbours
            // can put a parent above its child.
            const size_t at = random.bounded(quint32(history.size() - 1));
            std::swap(history[at], history[at + 1]);
        }
        if (round % 4 == 2)
            history.push_back(history[random.bounded(quint32(history.size()))]);
        auto [sides, names] = generatedSidesAndNames(random, history, round % 3 == 1);
        const TSLCommitGraphLayout::CommitList commits = graphCommits(history);
        // Null for the first batch, which is therefore laid out from nothing.
        std::shared_ptr<const TSLCommitGraphLayout> extended;
        for (qsizetype end = 0; end < commits.size();) {
            // A step adds 1 to 30 commits and is cut at the end of the list, so 50 commits may
            // come as 17, 40 and 50.
            end = std::min(commits.size(), end + 1 + qsizetype(random.bounded(30)));
            // The batch is the whole list so far, not just the new commits. Names and sides cover
            // the full history from the start, so they also mention hashes that have no row yet.
            const TSLCommitGraphLayout::CommitList batch = commits.mid(0, end);
            // Half the rounds hand over the only reference to the layout extended.
            auto layout = std::make_shared<const TSLCommitGraphLayout>(
                batch, sides, names, round % 2 ? std::exchange(extended, nullptr) : extended);
            // Checked after each batch, so a failure names the first step at which the extended
            // layout and the fresh one part.
            ASSERT_EQ(describedLayout(*layout, batch),
                      describedLayout(TSLCommitGraphLayout(batch, sides, names), batch))
                << "round " << round << " end " << end;
            extended = std::move(layout);
        }
        // The same commits with new names.
        names.insert(history.front().hash, QStringLiteral("main"));
        // The layout passed in already covers all commits, so nothing but the names differs. The
        // first commit's chain must still come out as it would from the new table, which rules out
        // simply taking over the old branch names.
        ASSERT_EQ(describedLayout(TSLCommitGraphLayout(commits, sides, names, extended), commits),
                  describedLayout(TSLCommitGraphLayout(commits, sides, names), commits))
            << "round " << round;
    }
}
