#include "VLTextDiffCleaner.h"

#include <algorithm>

VLTextDiffList VLTextDiffCleaner::reorderDiffs(const VLTextDiffList &diffs)
{
    VLTextDiffList sorted = diffs;
    std::stable_sort(sorted.begin(), sorted.end(), VLTextDiff::lessThan);
    return sorted;
}

// Union that skips not-found ranges; the union of nothing is not found.
static VLRange unionOfRanges(const VLTextDiffList &diffs, VLRange (VLTextDiff::*side)() const)
{
    VLRange result = VLNotFoundRange;
    for (const VLTextDiff &diff : diffs) {
        const VLRange range = (diff.*side)();
        if (range.isNotFound())
            continue;
        if (result.isNotFound()) {
            result = range;
            continue;
        }
        const VLUInteger start = std::min(result.location, range.location);
        const VLUInteger end = std::max(result.end(), range.end());
        result = {start, end - start};
    }
    return result;
}

VLTextDiffList VLTextDiffCleaner::mergeConsecutiveDiffs(const VLTextDiffList &diffs)
{
    return VLTextDiff::mapContiguousDiffs(diffs, true, [](const VLTextDiffList &run) {
        return VLTextDiffList{VLTextDiff::diffWithRangeA(unionOfRanges(run, &VLTextDiff::rangeA),
                                                         unionOfRanges(run, &VLTextDiff::rangeB), run.first().type())};
    });
}

static VLTextDiffList rewriteInsertDeleteRun(const VLTextDiffList &run)
{
    const VLTextDiff &first = run[0];
    if (first.type() == VLTextDiffTypeInsert && run.size() == 2)
        return run;
    VLTextDiff insert = first.type() == VLTextDiffTypeInsert ? first : run[1];
    VLTextDiff remove = first.type() == VLTextDiffTypeInsert ? run[1] : first;
    if (first.type() == VLTextDiffTypeDelete) {
        insert.setRangeA({remove.rangeA().location, 0});
        remove.setRangeB({insert.rangeB().end(), 0});
    }
    for (qsizetype i = 2; i < run.size(); ++i) {
        const VLTextDiff &next = run[i];
        if (next.type() == VLTextDiffTypeInsert) {
            insert.setRangeB({insert.rangeB().location, insert.rangeB().length + next.rangeB().length});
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

VLTextDiffList VLTextDiffCleaner::addAllEqualityLinesToDiffs(const VLTextDiffList &diffs, const QString &stringA)
{
    VLTextDiffList output;
    output.reserve(diffs.size() * 2 + 1);
    VLUInteger positionA = 0;
    VLUInteger positionB = 0;
    for (const VLTextDiff &diff : diffs) {
        const VLRange rangeA = diff.rangeA();
        const VLRange rangeB = diff.rangeB();
        if (rangeA.location > positionA) {
            VLTextDiff equality = VLTextDiff::diffWithRangeA({positionA, rangeA.location - positionA},
                                                             {positionB, rangeB.location - positionB},
                                                             VLTextDiffTypeEqual);
            equality.setString(stringA.mid(positionA, rangeA.location - positionA));
            output.append(equality);
        }
        output.append(diff);
        positionA = rangeA.end();
        positionB = rangeB.end();
    }
    if (positionA < stringA.size()) {
        const VLUInteger remaining = stringA.size() - positionA;
        VLTextDiff equality = VLTextDiff::diffWithRangeA({positionA, remaining}, {positionB, remaining},
                                                         VLTextDiffTypeEqual);
        equality.setString(stringA.mid(positionA));
        output.append(equality);
    }
    return output;
}
