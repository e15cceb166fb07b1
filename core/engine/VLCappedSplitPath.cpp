#include "VLCappedSplitPath.h"

#include <algorithm>

namespace {

// A point of the edit grid, relative to the ranges' start.
struct Point
{
    std::int64_t x;
    std::int64_t y;
};

// Collects the runs of edits between matched stretches while a path is
// walked one edit at a time, in either direction.
class RunCollector
{
public:
    explicit RunCollector(std::vector<VLEditRun> &runs)
        : m_runs(runs)
    {
    }

    // An edit touches the point: the run under way reaches it.
    void edit(Point point)
    {
        if (!m_open) {
            m_open = true;
            m_anchor = point;
        }
    }

    // A match (or the path's end) at the point closes the run under way.
    void match(Point point)
    {
        if (!m_open)
            return;
        m_open = false;
        const Point low{std::min(m_anchor.x, point.x), std::min(m_anchor.y, point.y)};
        const Point high{std::max(m_anchor.x, point.x), std::max(m_anchor.y, point.y)};
        m_runs.push_back({{low.x, high.x - low.x}, {low.y, high.y - low.y}});
    }

private:
    std::vector<VLEditRun> &m_runs;
    bool m_open = false;
    Point m_anchor{};
};

bool inGrid(Point p, std::int64_t N, std::int64_t M)
{
    return p.x >= 0 && p.y >= 0 && p.x <= N && p.y <= M;
}

// Whether the last step's entry on diagonal k (entry (k - shift + lastStep)
// / 2 of its row) is the point x. Two more edits always reach one element
// further along a diagonal inside the grid, so a point that the last step
// reached first takes exactly lastStep edits: the path traced to it is a
// shortest one.
bool lastStepReaches(const std::int64_t *lastRow, std::int64_t k, std::int64_t shift, std::int64_t x,
                     std::int64_t lastStep)
{
    const std::int64_t offset = k - shift;
    if (offset > lastStep || -offset > lastStep || ((offset + lastStep) & 1) != 0)
        return false;
    return lastRow[(offset + lastStep) / 2] == x;
}

// Myers' forward search: entry i of step d lies on diagonal 2i - d and came
// from entry i (diagonal k + 1, an insert) or i - 1 (k - 1, a delete) of step
// d - 1, whichever reached further, the insert on a tie, as the search chose.
// Walks from the split back to the start, so runs come out last first.
bool traceForward(const VLMiddleSnakeWorkspace &workspace, Point split, std::int64_t step, std::int64_t N,
                  std::int64_t M, std::vector<VLEditRun> &runs)
{
    RunCollector collector(runs);
    Point at = split;
    std::int64_t i = (split.x - split.y + step) / 2;
    for (std::int64_t d = step; d > 0; --d) {
        const std::int64_t *previous = workspace.forwardRow(d - 1);
        const bool deleted = i == d || (i > 0 && previous[i - 1] + 1 > previous[i]);
        const std::int64_t startX = deleted ? previous[i - 1] + 1 : previous[i];
        const Point start{startX, startX - (at.x - at.y)};
        if (!inGrid(start, N, M) || start.x > at.x)
            return false;
        if (start.x < at.x)
            collector.match(at);
        collector.edit(start);
        at = deleted ? Point{start.x - 1, start.y} : Point{start.x, start.y - 1};
        collector.edit(at);
        if (!inGrid(at, N, M))
            return false;
        if (deleted)
            --i;
    }
    if (at.x != at.y)
        return false;
    collector.match(at);
    std::reverse(runs.begin(), runs.end());
    return true;
}

// The reverse search mirrors it: entry i of step d lies on diagonal
// delta + 2i - d and came from entry i - 1 (k - 1, an insert) or i (k + 1, a
// delete) of step d - 1, whichever reached further back, the delete on a
// tie. Walks from the split on to the end, so runs come out in text order.
bool traceReverse(const VLMiddleSnakeWorkspace &workspace, Point split, std::int64_t step, std::int64_t N,
                  std::int64_t M, std::vector<VLEditRun> &runs)
{
    const std::int64_t delta = N - M;
    RunCollector collector(runs);
    Point at = split;
    std::int64_t i = (split.x - split.y - delta + step) / 2;
    for (std::int64_t d = step; d > 0; --d) {
        const std::int64_t *previous = workspace.reverseRow(d - 1);
        const bool inserted = i == d || (i > 0 && previous[i - 1] < previous[i] - 1);
        const std::int64_t endX = inserted ? previous[i - 1] : previous[i] - 1;
        const Point end{endX, endX - (at.x - at.y)};
        if (!inGrid(end, N, M) || end.x < at.x)
            return false;
        if (end.x > at.x)
            collector.match(at);
        collector.edit(end);
        at = inserted ? Point{end.x, end.y + 1} : Point{end.x + 1, end.y};
        collector.edit(at);
        if (!inGrid(at, N, M))
            return false;
        if (inserted)
            --i;
    }
    if (at.x - at.y != delta)
        return false;
    collector.match(at);
    return true;
}

} // namespace

bool VLCappedSplitPath(const VLMiddleSnakeWorkspace &workspace, VLRange rangeA, VLRange rangeB,
                       const VLMiddleSnake &split, std::int64_t lastStep, std::vector<VLEditRun> &runs, bool &fromStart)
{
    runs.clear();
    if (split.D != VLMiddleSnakeCapped || workspace.keptSteps() < lastStep || lastStep <= 0)
        return false;
    const std::int64_t N = rangeA.length;
    const std::int64_t M = rangeB.length;
    const Point at{split.x - rangeA.location, split.y - rangeB.location};
    const std::int64_t k = at.x - at.y;
    bool traced = false;
    if (lastStepReaches(workspace.forwardRow(lastStep), k, 0, at.x, lastStep)) {
        fromStart = true;
        traced = traceForward(workspace, at, lastStep, N, M, runs);
    } else if (lastStepReaches(workspace.reverseRow(lastStep), k, N - M, at.x, lastStep)) {
        fromStart = false;
        traced = traceReverse(workspace, at, lastStep, N, M, runs);
    }
    if (!traced) {
        runs.clear();
        return false;
    }
    for (VLEditRun &run : runs) {
        run.a.location += rangeA.location;
        run.b.location += rangeB.location;
    }
    return true;
}
