#pragma once

#include "TSCancelableTask.h"
#include "VLCappedSplitPath.h"
#include "VLMemoryAdvice.h"
#include "VLMiddleSnake.h"
#include "VLRange.h"
#include "VLTextDiff.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// How many elements the two ranges share at their start, and at their end.
template <typename T> VLInteger VLCommonPrefixLength(const T *a, VLRange rangeA, const T *b, VLRange rangeB)
{
    const VLInteger limit = std::min(rangeA.length, rangeB.length);
    const T *left = a + rangeA.location;
    const T *right = b + rangeB.location;
    VLInteger count = 0;
    while (count < limit && left[count] == right[count])
        ++count;
    return count;
}

template <typename T> VLInteger VLCommonSuffixLength(const T *a, VLRange rangeA, const T *b, VLRange rangeB)
{
    const VLInteger limit = std::min(rangeA.length, rangeB.length);
    const T *leftEnd = a + rangeA.end();
    const T *rightEnd = b + rangeB.end();
    VLInteger count = 0;
    while (count < limit && leftEnd[-1 - count] == rightEnd[-1 - count])
        ++count;
    return count;
}

// One edit-script search over two arrays: the workspace its middle snakes
// share and the Inserts and Deletes found so far, in text order. Every range
// pair is stripped of its common head and tail, split at its middle snake and
// its two parts searched in turn, the part before the snake first. The parts
// wait on a list of their own, not on the stack: a search capped per middle
// snake can split a long range thousands of times in a row. Limits as for
// VLMiddleSnakeGenericArray; one thread at a time.
//
// A search with a cost cap keeps the rows of every step of its middle snakes:
// the part on the side that a capped split was reached from takes the path
// that reached it, a shortest script of that part, instead of a search.
//
// A search with a budget and no cost cap gives up as soon as the parts still
// waiting are bound to spend more than is left: a split at a snake of D edits
// leaves ceil(D / 2) edits before it and floor(D / 2) after it, and a part
// with more edits than its length difference keeps elements on both sides
// after stripping, so its own search must pass the checked steps that
// VLMiddleSnakeLeastCheckedWork counts. Whichever of them ran last would fail
// a budget check, so giving up early changes no outcome and no script; it
// only skips the searches that would have spent the rest.
template <typename T> class VLScriptSearch
{
public:
    VLScriptSearch(std::span<const T> arrayA, std::span<const T> arrayB, const TSCancelableTask *owner,
                   VLMiddleSnakeLimits limits = {})
        : m_arrayA(arrayA)
        , m_arrayB(arrayB)
        , m_owner(owner)
        , m_limits(limits)
    {
        if (m_limits.costCap > 0)
            m_workspace.keepEveryStep(m_limits.costCap);
    }

    // False when the work budget ran out: the diffs are then incomplete.
    // Stops early, with whatever it found, when the owner is cancelled.
    bool appendScript(VLRange rangeA, VLRange rangeB)
    {
        // Every edit covers an element: room for that many up to a bound,
        // so that the many small searches of a word pass never regrow their
        // lists. The bound is small: a larger first block (a few hundred
        // kilobytes) is mapped and unmapped afresh by every search of
        // unrelated text, whose page faults cost more than the regrowing.
        m_diffs.reserve(m_diffs.size() + std::min<VLInteger>(rangeA.length + rangeB.length, kReservedEdits));
        m_pending.push_back({rangeA, rangeB, 0});
        while (!m_pending.empty()) {
            const PendingRanges part = m_pending.back();
            m_pending.pop_back();
            m_pendingLeastWork -= part.leastWork;
            if (isCancelled())
                return true;
            if (part.unmatched) {
                appendUnmatched(part.a, part.b);
                continue;
            }
            if (!appendOrSplit(part.a, part.b))
                return false;
        }
        return true;
    }

    // Room for count differences beyond those found so far, for a search
    // about to find many more than the few that appendScript() makes room for.
    void reserveDiffs(VLInteger count)
    {
        VLReserveWithHugePages(m_diffs, static_cast<std::size_t>(m_diffs.size() + count));
    }

    // Puts a difference before whatever the searches append.
    void appendDiff(VLTextDiff diff) { m_diffs.append(std::move(diff)); }

    VLTextDiffList takeDiffs() { return std::move(m_diffs); }

private:
    static constexpr VLInteger kReservedEdits = 256;

    struct PendingRanges
    {
        VLRange a;
        VLRange b;
        // What searching the part is bound to spend before its last budget
        // check.
        std::int64_t leastWork;
        // A run of a traced path: all of it is edits, nothing to search.
        bool unmatched = false;
    };

    static std::int64_t leastWorkOfPart(VLRange a, VLRange b, std::int64_t edits)
    {
        const std::int64_t lengthDifference = a.length > b.length ? a.length - b.length : b.length - a.length;
        return edits > lengthDifference ? VLMiddleSnakeLeastCheckedWork(edits) : 0;
    }

    bool isCancelled() const { return m_owner && m_owner->isCancelled(); }

    void appendUnmatched(VLRange rangeA, VLRange rangeB)
    {
        if (rangeB.length > 0)
            m_diffs.append(VLTextDiff::diffWithRangeA({rangeA.location, 0}, rangeB, VLTextDiffTypeInsert));
        if (rangeA.length > 0)
            m_diffs.append(VLTextDiff::diffWithRangeA(rangeA, {rangeB.end(), 0}, VLTextDiffTypeDelete));
    }

    // The runs of the traced path wait in text order, the first on top.
    void pushTracedRuns()
    {
        for (auto run = m_tracedRuns.rbegin(); run != m_tracedRuns.rend(); ++run)
            m_pending.push_back({run->a, run->b, 0, true});
    }

    bool appendOrSplit(VLRange rangeA, VLRange rangeB)
    {
        if (rangeA.length > 0 && rangeB.length > 0) {
            const VLInteger prefix = VLCommonPrefixLength(m_arrayA.data(), rangeA, m_arrayB.data(), rangeB);
            rangeA = {rangeA.location + prefix, rangeA.length - prefix};
            rangeB = {rangeB.location + prefix, rangeB.length - prefix};
            const VLInteger suffix = VLCommonSuffixLength(m_arrayA.data(), rangeA, m_arrayB.data(), rangeB);
            rangeA.length -= suffix;
            rangeB.length -= suffix;
        }
        if (rangeA.length == 0 && rangeB.length == 0)
            return true;
        if (rangeA.length == 0) {
            m_diffs.append(VLTextDiff::diffWithRangeA(rangeA, rangeB, VLTextDiffTypeInsert));
            return true;
        }
        if (rangeB.length == 0) {
            m_diffs.append(VLTextDiff::diffWithRangeA(rangeA, rangeB, VLTextDiffTypeDelete));
            return true;
        }
        const VLMiddleSnake snake = middleSnake(rangeA, rangeB);
        if (snake.D == VLMiddleSnakeOutOfBudget)
            return false;
        if (isCancelled())
            return true;
        const VLRange beforeA{rangeA.location, snake.x - rangeA.location};
        const VLRange beforeB{rangeB.location, snake.y - rangeB.location};
        const VLRange afterA{snake.u, rangeA.end() - snake.u};
        const VLRange afterB{snake.v, rangeB.end() - snake.v};
        bool tracedFromStart = false;
        if (VLCappedSplitPath(m_workspace, rangeA, rangeB, snake, m_limits.costCap, m_tracedRuns, tracedFromStart)) {
            if (tracedFromStart) {
                m_pending.push_back({afterA, afterB, 0});
                pushTracedRuns();
            } else {
                pushTracedRuns();
                m_pending.push_back({beforeA, beforeB, 0});
            }
            return true;
        }
        const bool budgeted = m_limits.workLeft && m_limits.costCap == 0 && snake.D >= 0;
        const std::int64_t beforeWork = budgeted ? leastWorkOfPart(beforeA, beforeB, (snake.D + 1) / 2) : 0;
        const std::int64_t afterWork = budgeted ? leastWorkOfPart(afterA, afterB, snake.D / 2) : 0;
        m_pending.push_back({afterA, afterB, afterWork});
        m_pending.push_back({beforeA, beforeB, beforeWork});
        m_pendingLeastWork += beforeWork + afterWork;
        // With no checked step to come, a budget that the last half step of a
        // snake overdrew fails nothing.
        return !budgeted || m_pendingLeastWork == 0 || m_pendingLeastWork <= *m_limits.workLeft;
    }

    VLMiddleSnake middleSnake(VLRange rangeA, VLRange rangeB)
    {
        if constexpr (std::is_same_v<T, char16_t>)
            return VLMiddleSnakeUniChar(m_arrayA, rangeA, m_arrayB, rangeB, m_workspace, m_owner, m_limits);
        else
            return VLMiddleSnakeGenericArray(m_arrayA, rangeA, m_arrayB, rangeB, m_workspace, m_owner, m_limits);
    }

    std::span<const T> m_arrayA;
    std::span<const T> m_arrayB;
    const TSCancelableTask *m_owner;
    VLMiddleSnakeLimits m_limits;
    VLMiddleSnakeWorkspace m_workspace;
    std::vector<VLEditRun> m_tracedRuns;
    std::vector<PendingRanges> m_pending;
    std::int64_t m_pendingLeastWork = 0;
    VLTextDiffList m_diffs;
};
