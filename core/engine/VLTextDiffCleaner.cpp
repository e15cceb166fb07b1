/*
 * Puts the difference lists of a text comparison into a regular form and completes them with equal
 * stretches and line numbers. Sorting comes first, because the merging steps compare only
 * neighbouring records and the filling of equal stretches walks both texts forwards. Joining
 * touching records of one type prepares for the rewriting of mixed runs, which expects their types
 * to alternate. The steps work from their arguments alone and return a list, except the line
 * numbering, which writes into the records it is given. Layout marker pairs get a similar merge of
 * neighbouring changes.
 */
#include "VLTextDiffCleaner.h"

#include "VLMemoryAdvice.h"
#include "VLStringLineRanges.h"

#include <algorithm>
#include <vector>

// Sorts by A location, with an Insert ahead of a Delete at the same place. The sort is stable, so
// records that compare equal keep their given order.
VLTextDiffList VLTextDiffCleaner::reorderDiffs(VLTextDiffList diffs)
{
    // The searches give their differences in order almost always: one pass
    // tells, and only a list out of order is sorted.
    if (!std::is_sorted(diffs.cbegin(), diffs.cend(), VLTextDiff::lessThan))
        std::stable_sort(diffs.begin(), diffs.end(), VLTextDiff::lessThan);
    return diffs;
}

// One step of a range union that skips not-found ranges, so that the union
// of nothing is not found.
static VLRange unionWithRange(VLRange united, VLRange range)
{
    if (range.isNotFound())
        return united;
    if (united.isNotFound())
        return range;
    // The result also covers any gap between the two: {2,3} and {7,1} give {2,6}.
    const VLInteger start = std::min(united.location, range.location);
    const VLInteger end = std::max(united.end(), range.end());
    return {start, end - start};
}

// Joins neighbours of one type that touch on both sides: Deletes with A {4,2} and {6,1}, both at B
// {3,0}, become one Delete with A {4,3} and B {3,0}. Each result is a new record holding only type
// and ranges, so texts, flags and line numbers of the input are not carried over.
VLTextDiffList VLTextDiffCleaner::mergeConsecutiveDiffs(const VLTextDiffList &diffs)
{
    // Every search result passes here, so the runs are merged in one pass
    // over the list, without a list per run.
    VLTextDiffList merged;
    VLReserveWithHugePages(merged, static_cast<std::size_t>(diffs.size()));
    for (qsizetype first = 0; first < diffs.size();) {
        VLRange rangeA = diffs[first].rangeA();
        VLRange rangeB = diffs[first].rangeB();
        qsizetype next = first + 1;
        for (; next < diffs.size(); ++next) {
            // Contiguity is tested against the direct neighbour, not the start of the run, so a
            // run can grow to any length.
            const VLTextDiff &previous = diffs[next - 1];
            const VLTextDiff &current = diffs[next];
            if (current.type() != previous.type() || previous.rangeA().end() != current.rangeA().location
                || previous.rangeB().end() != current.rangeB().location)
                break;
            rangeA = unionWithRange(rangeA, current.rangeA());
            rangeB = unionWithRange(rangeB, current.rangeB());
        }
        merged.append(VLTextDiff::diffWithRangeA(rangeA, rangeB, diffs[first].type()));
        first = next;
    }
    return merged;
}

// Reduces a contiguous run of at least two changes to one Insert followed by one Delete. The first
// two records must differ in type, since run[1] is taken as the counterpart of the first. Only
// ranges are adjusted, so texts belong to a later step.
static VLTextDiffList rewriteInsertDeleteRun(const VLTextDiffList &run)
{
    const VLTextDiff &first = run[0];
    if (first.type() == VLTextDiffTypeInsert && run.size() == 2)
        return run;
    VLTextDiff insert = first.type() == VLTextDiffTypeInsert ? first : run[1];
    VLTextDiff remove = first.type() == VLTextDiffTypeInsert ? run[1] : first;
    // With the Insert moved in front, it sits where the deleted text starts in A, and the Delete
    // sits after the inserted text in B. Delete A {5,2} B {5,0} and Insert A {7,0} B {5,3} become
    // Insert A {5,0} B {5,3} and Delete A {5,2} B {8,0}.
    if (first.type() == VLTextDiffTypeDelete) {
        insert.setRangeA({remove.rangeA().location, 0});
        remove.setRangeB({insert.rangeB().end(), 0});
    }
    for (qsizetype i = 2; i < run.size(); ++i) {
        const VLTextDiff &next = run[i];
        if (next.type() == VLTextDiffTypeInsert) {
            insert.setRangeB({insert.rangeB().location, insert.rangeB().length + next.rangeB().length});
            // The Delete's empty B range must follow the growing Insert, or the two would no
            // longer be contiguous in B.
            remove.setRangeB({insert.rangeB().end(), 0});
        } else {
            remove.setRangeA({remove.rangeA().location, remove.rangeA().length + next.rangeA().length});
        }
    }
    return {insert, remove};
}

VLTextDiffList VLTextDiffCleaner::reorderAndMergeAllContinuousInsertDeleteDiffs(const VLTextDiffList &diffs)
{
    return VLTextDiff::mapContiguousChangeDiffs(diffs, rewriteInsertDeleteRun);
}

// Needs diffs in A order without overlaps, and gaps that are equal in both texts. With ten units
// in A and one Delete A {3,2} B {3,0}, it adds an equality A {0,3} B {0,3} before and A {5,5} B
// {3,5} after.
VLTextDiffList VLTextDiffCleaner::addAllEqualityLinesToDiffs(const VLTextDiffList &diffs, const QString &stringA)
{
    VLTextDiffList output;
    // At most one equality precedes each difference, plus one at the end.
    output.reserve(diffs.size() * 2 + 1);
    VLInteger positionA = 0;
    VLInteger positionB = 0;
    for (const VLTextDiff &diff : diffs) {
        const VLRange rangeA = diff.rangeA();
        const VLRange rangeB = diff.rangeB();
        if (rangeA.location > positionA) {
            VLTextDiff equality
                = VLTextDiff::diffWithRangeA({positionA, rangeA.location - positionA},
                                             {positionB, rangeB.location - positionB}, VLTextDiffTypeEqual);
            equality.setString(stringA.mid(positionA, rangeA.location - positionA));
            output.append(equality);
        }
        output.append(diff);
        positionA = rangeA.end();
        positionB = rangeB.end();
    }
    if (positionA < stringA.size()) {
        const VLInteger remaining = stringA.size() - positionA;
        VLTextDiff equality
            = VLTextDiff::diffWithRangeA({positionA, remaining}, {positionB, remaining}, VLTextDiffTypeEqual);
        equality.setString(stringA.mid(positionA));
        output.append(equality);
    }
    return output;
}

// Spans the pairs on each side separately; a side stays not found only if it is so in all of them.
static TSTextLayoutMarkerPair::Pointer mergeLayoutMarkers(const TSTextLayoutMarkerPairList &pairs)
{
    VLRange rangeA = VLNotFoundRange;
    VLRange rangeB = VLNotFoundRange;
    for (const TSTextLayoutMarkerPair::Pointer &pair : pairs) {
        rangeA = unionWithRange(rangeA, pair->rawMarkerA().range());
        rangeB = unionWithRange(rangeB, pair->rawMarkerB().range());
    }
    return TSTextLayoutMarkerPair::markerPairWithRangeA(rangeA, rangeB, TSTextLayoutMarkerTypeChange);
}

TSTextLayoutMarkerPairList VLTextDiffCleaner::mergeConsecutiveChanges(const TSTextLayoutMarkerPairList &pairs)
{
    TSTextLayoutMarkerPairList output;
    output.reserve(pairs.size());
    TSTextLayoutMarkerPairList pending;
    // A lone change keeps its original pair object; only two or more are replaced by a new one.
    const auto flush = [&output, &pending] {
        if (pending.isEmpty())
            return;
        output.append(pending.size() == 1 ? pending.first() : mergeLayoutMarkers(pending));
        pending.clear();
    };
    for (const TSTextLayoutMarkerPair::Pointer &pair : pairs) {
        if (TSTextLayoutMarkerIsChange(pair->rawMarkerA())) {
            pending.append(pair);
            continue;
        }
        flush();
        output.append(pair);
    }
    // Changes at the end of the list have no unchanged pair after them to trigger the flush.
    flush();
    return output;
}

namespace {

// The line-number range of any range of one text, from a table of its line
// starts made once, so that a list of many differences costs one pass over
// the text and a binary search per range.
class LineNumberTable
{
public:
    LineNumberTable(const QString &string, VLTextDiffCleaner::LineBreaks breaks)
    {
        if (breaks == VLTextDiffCleaner::LineFeedsOnly) {
            // A line feed at the very end starts no further line: "a\nb\n" gives the starts 0 and
            // 2.
            for (qsizetype start = 0; start < string.size();) {
                m_lineStarts.push_back(VLInteger(start));
                const qsizetype lineFeed = string.indexOf(u'\n', start);
                start = lineFeed < 0 ? string.size() : lineFeed + 1;
            }
            return;
        }
        const std::vector<VLRange> lines = lineRanges(string);
        m_lineStarts.reserve(lines.size());
        for (const VLRange &line : lines)
            m_lineStarts.push_back(line.location);
    }

    // As lineNumberRangeInRange: the lines that begin before the range, and
    // the lines it overlaps (1 for an empty range); (0, 0) for an empty text.
    VLRange lineNumberRange(VLRange range) const
    {
        // Past this check the table has a first line, which the search for the line holding the
        // location relies on.
        if (m_lineStarts.empty())
            return {0, 0};
        const auto linesBefore = startsBefore(range.location);
        if (range.length == 0)
            return {linesBefore, 1};
        // The line that holds the location is the last one starting at or before it.
        const auto firstLine
            = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), range.location) - m_lineStarts.begin() - 1;
        // The count starts from firstLine because linesBefore already includes the holding line
        // when the range begins inside it. With starts 0, 4 and 8, {4,5} gives {1,2}, while {5,1}
        // gives {2,1}.
        return {linesBefore, startsBefore(range.end()) - firstLine};
    }

private:
    VLInteger startsBefore(VLInteger location) const
    {
        return std::lower_bound(m_lineStarts.begin(), m_lineStarts.end(), location) - m_lineStarts.begin();
    }

    std::vector<VLInteger> m_lineStarts;
};

} // namespace

void VLTextDiffCleaner::applyLineNumberRanges(VLTextDiffList &diffs, const QString &stringA, const QString &stringB,
                                              LineBreaks breaks)
{
    const LineNumberTable linesA(stringA, breaks);
    const LineNumberTable linesB(stringB, breaks);
    for (VLTextDiff &diff : diffs) {
        VLRange lineRangeA = linesA.lineNumberRange(diff.rangeA());
        VLRange lineRangeB = linesB.lineNumberRange(diff.rangeB());
        // An empty range counts as one line in the table, but an Insert covers no line of A and a
        // Delete none of B. The location is kept to mark the place.
        if (diff.type() == VLTextDiffTypeInsert)
            lineRangeA.length = 0;
        if (diff.type() == VLTextDiffTypeDelete)
            lineRangeB.length = 0;
        diff.setLineNumberRangeA(lineRangeA);
        diff.setLineNumberRangeB(lineRangeB);
    }
}
