#include "VLUniqueTokenSplitter.h"

#include "TSCancelableTask.h"
#include "VLSESGenerator.h"
#include "VLTextDiffCleaner.h"

#include <QtGlobal>

#include <algorithm>
#include <vector>

VLUniqueTokenSplitter::VLUniqueTokenSplitter(const TSCancelableTask *owningTask) : m_cancelableOwner(owningTask) {}

bool VLUniqueTokenSplitter::isCancelled() const
{
    return m_cancelableOwner && m_cancelableOwner->isCancelled();
}

static bool rangeLiesIn(VLRange range, std::size_t size)
{
    return range.location >= 0 && range.length >= 0 && range.end() <= static_cast<VLUInteger>(size);
}

void VLUniqueTokenSplitter::vl_calculateCommonPrefixAndSuffixForArrayA(std::span<const std::uint64_t> arrayA,
                                                                       VLRange rangeA,
                                                                       std::span<const std::uint64_t> arrayB,
                                                                       VLRange rangeB, VLUInteger &commonPrefix,
                                                                       VLUInteger &commonSuffix)
{
    Q_ASSERT_X(rangeLiesIn(rangeA, arrayA.size()) && rangeLiesIn(rangeB, arrayB.size()),
               "VLUniqueTokenSplitter::vl_calculateCommonPrefixAndSuffixForArrayA", "range out of bounds");
    const std::uint64_t *a = arrayA.data() + rangeA.location;
    const std::uint64_t *b = arrayB.data() + rangeB.location;
    const VLUInteger shorter = std::min(rangeA.length, rangeB.length);
    VLUInteger prefix = 0;
    while (prefix < shorter && a[prefix] == b[prefix])
        ++prefix;
    const std::uint64_t *aEnd = a + rangeA.length;
    const std::uint64_t *bEnd = b + rangeB.length;
    const VLUInteger rest = shorter - prefix;
    VLUInteger suffix = 0;
    while (suffix < rest && aEnd[-1 - suffix] == bEnd[-1 - suffix])
        ++suffix;
    commonPrefix = prefix;
    commonSuffix = suffix;
}

// The indexes in [begin, end) whose token occurs exactly once in A and once
// in B; token numbers outside the table (the blank marker) never qualify.
static std::vector<VLUInteger> uniqueIndexes(std::span<const std::uint64_t> tokens, VLUInteger begin, VLUInteger end,
                                             std::span<const VLTokenOccurrence> occurrences)
{
    std::vector<VLUInteger> indexes;
    for (VLUInteger index = begin; index < end; ++index) {
        const std::uint64_t number = tokens[index];
        if (number >= occurrences.size())
            continue;
        const VLTokenOccurrence &entry = occurrences[number];
        if (entry.countA == 1 && entry.countB == 1)
            indexes.push_back(index);
    }
    return indexes;
}

static std::vector<std::uint64_t> tokensAt(std::span<const std::uint64_t> tokens, const std::vector<VLUInteger> &indexes)
{
    std::vector<std::uint64_t> subArray;
    subArray.reserve(indexes.size());
    for (const VLUInteger index : indexes)
        subArray.push_back(tokens[index]);
    return subArray;
}

std::optional<VLUniqueTokenSplitterResult>
VLUniqueTokenSplitter::splitArrayA(std::span<const std::uint64_t> arrayA, VLRange rangeA,
                                   std::span<const std::uint64_t> arrayB, VLRange rangeB,
                                   std::span<const VLTokenOccurrence> occurrences) const
{
    VLUInteger prefix = 0;
    VLUInteger suffix = 0;
    vl_calculateCommonPrefixAndSuffixForArrayA(arrayA, rangeA, arrayB, rangeB, prefix, suffix);
    const VLUInteger beginA = rangeA.location + prefix;
    const VLUInteger endA = rangeA.end() - suffix;
    const VLUInteger beginB = rangeB.location + prefix;
    const VLUInteger endB = rangeB.end() - suffix;

    const std::vector<VLUInteger> uniqueA = uniqueIndexes(arrayA, beginA, endA, occurrences);
    const std::vector<VLUInteger> uniqueB = uniqueIndexes(arrayB, beginB, endB, occurrences);
    VLTextDiffList script;
    {
        const std::vector<std::uint64_t> tokensA = tokensAt(arrayA, uniqueA);
        const std::vector<std::uint64_t> tokensB = tokensAt(arrayB, uniqueB);
        script = VLSESGenerator(m_cancelableOwner)
                     .sesArrayA(tokensA, {0, static_cast<VLUInteger>(tokensA.size())}, tokensB,
                                {0, static_cast<VLUInteger>(tokensB.size())}, true);
    }
    if (isCancelled())
        return std::nullopt;
    script = VLTextDiffCleaner::reorderDiffs(VLTextDiffCleaner::mergeConsecutiveDiffs(script));
    if (isCancelled())
        return std::nullopt;

    VLSplitRangePairList pairs;
    VLUInteger positionA = beginA;
    VLUInteger positionB = beginB;
    if (!uniqueA.empty() && !uniqueB.empty()) {
        for (const VLTextDiff &diff : script) {
            if (isCancelled())
                return std::nullopt;
            if (diff.type() != VLTextDiffTypeEqual)
                continue;
            // The script's Equals are the unique lines that keep their order
            // at both ends of the unique sequences: the anchors.
            const VLRange inA = diff.rangeA();
            const VLRange inB = diff.rangeB();
            for (VLUInteger k = 0; k < inA.length; ++k) {
                const VLUInteger anchorA = uniqueA[inA.location + k];
                const VLUInteger anchorB = uniqueB[inB.location + k];
                if (anchorA != positionA || anchorB != positionB)
                    pairs.append({{positionA, anchorA - positionA}, {positionB, anchorB - positionB}, false});
                positionA = anchorA + 1;
                positionB = anchorB + 1;
            }
        }
    }
    if (positionA < endA || positionB < endB)
        pairs.append({{positionA, endA - positionA}, {positionB, endB - positionB}, false});
    return VLUniqueTokenSplitterResult(prefix, std::move(pairs), suffix);
}
