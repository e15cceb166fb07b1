/*
 * Divides two token ranges into smaller pairs of stretches around tokens that match with
 * certainty. It first trims the common prefix and suffix, then lists the tokens on each side that
 * the occurrence table counts once in A and once in B. The head and tail that these two lists
 * share become anchors, and a pair of positions walks forward over them, emitting the stretches in
 * between. Cancellation is polled once, after the scans and before the pairs are built.
 */
#include "VLUniqueTokenSplitter.h"

#include "TSCancelableTask.h"
#include "VLMemoryAdvice.h"
#include "VLScriptSearch.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <vector>

VLUniqueTokenSplitter::VLUniqueTokenSplitter(const TSCancelableTask *owningTask)
    : m_cancelableOwner(owningTask)
{
}

bool VLUniqueTokenSplitter::isCancelled() const
{
    return m_cancelableOwner && m_cancelableOwner->isCancelled();
}

// The prefix is taken first and the suffix only from what it leaves, so the two never overlap. For
// 5 5 against 5 5 5 the prefix is 2 and the suffix 0, which leaves one token of B unmatched rather
// than counting A's tokens twice.
void VLUniqueTokenSplitter::vl_calculateCommonPrefixAndSuffixForArrayA(std::span<const VLTokenNumber> arrayA,
                                                                       VLRange rangeA,
                                                                       std::span<const VLTokenNumber> arrayB,
                                                                       VLRange rangeB, VLInteger &commonPrefix,
                                                                       VLInteger &commonSuffix)
{
    Q_ASSERT_X(VLRangeLiesIn(rangeA, arrayA.size()) && VLRangeLiesIn(rangeB, arrayB.size()),
               "VLUniqueTokenSplitter::vl_calculateCommonPrefixAndSuffixForArrayA", "range out of bounds");
    const VLTokenNumber *a = arrayA.data() + rangeA.location;
    const VLTokenNumber *b = arrayB.data() + rangeB.location;
    const VLInteger shorter = std::min(rangeA.length, rangeB.length);
    VLInteger prefix = 0;
    while (prefix < shorter && a[prefix] == b[prefix])
        ++prefix;
    const VLTokenNumber *aEnd = a + rangeA.length;
    const VLTokenNumber *bEnd = b + rangeB.length;
    const VLInteger rest = shorter - prefix;
    VLInteger suffix = 0;
    // The suffix is compared backwards from each range's own end, as the ranges may differ in
    // length.
    while (suffix < rest && aEnd[-1 - suffix] == bEnd[-1 - suffix])
        ++suffix;
    commonPrefix = prefix;
    commonSuffix = suffix;
}

namespace {

// The tokens of [begin, end) that occur exactly once in A and once in B, in
// order: where each stands (as an offset from begin) and its number. Token
// numbers outside the table (the blank marker) never qualify.
struct UniqueTokens
{
    std::vector<std::uint32_t> offsets;
    std::vector<VLTokenNumber> numbers;
};

UniqueTokens uniqueTokens(std::span<const VLTokenNumber> tokens, VLInteger begin, VLInteger end,
                          std::span<const VLTokenOccurrence> occurrences)
{
    const auto count = static_cast<std::size_t>(end - begin);
    // Offsets are stored in 32 bits, so a longer stretch is refused before anything is reserved.
    if (count > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("VLUniqueTokenSplitter: more than 2^32 tokens on one side");
    // Room for every token at once: the arrays never copy themselves, and the
    // part that unique tokens do not fill is never touched.
    UniqueTokens unique;
    unique.offsets.reserve(count);
    unique.numbers.reserve(count);
    VLAdviseHugePages(unique.offsets.data(), count * sizeof(std::uint32_t));
    VLAdviseHugePages(unique.numbers.data(), count * sizeof(VLTokenNumber));
    const VLTokenNumber *first = tokens.data() + begin;
    for (std::size_t offset = 0; offset < count; ++offset) {
        const VLTokenNumber number = first[offset];
        // This test must come before the lookup: the blank marker would index far past the table.
        if (number >= occurrences.size())
            continue;
        const VLTokenOccurrence &entry = occurrences[number];
        if (entry.countA == 1 && entry.countB == 1) {
            unique.offsets.push_back(static_cast<std::uint32_t>(offset));
            unique.numbers.push_back(number);
        }
    }
    return unique;
}

} // namespace

std::optional<VLUniqueTokenSplitterResult>
VLUniqueTokenSplitter::splitArrayA(std::span<const VLTokenNumber> arrayA, VLRange rangeA,
                                   std::span<const VLTokenNumber> arrayB, VLRange rangeB,
                                   std::span<const VLTokenOccurrence> occurrences) const
{
    VLInteger prefix = 0;
    VLInteger suffix = 0;
    vl_calculateCommonPrefixAndSuffixForArrayA(arrayA, rangeA, arrayB, rangeB, prefix, suffix);
    const VLInteger beginA = rangeA.location + prefix;
    const VLInteger endA = rangeA.end() - suffix;
    const VLInteger beginB = rangeB.location + prefix;
    const VLInteger endB = rangeB.end() - suffix;

    UniqueTokens uniqueA = uniqueTokens(arrayA, beginA, endA, occurrences);
    UniqueTokens uniqueB = uniqueTokens(arrayB, beginB, endB, occurrences);
    // An edit script of the two unique sequences reports as equal only their
    // common head and tail: those unique lines, which keep their order at
    // both ends, are the anchors. Nothing else of the script is needed.
    const VLRange uniqueRangeA{0, static_cast<VLInteger>(uniqueA.numbers.size())};
    const VLRange uniqueRangeB{0, static_cast<VLInteger>(uniqueB.numbers.size())};
    const VLInteger head
        = VLCommonPrefixLength(uniqueA.numbers.data(), uniqueRangeA, uniqueB.numbers.data(), uniqueRangeB);
    // The tail is sought only behind the head, so no unique token becomes an anchor twice. Unique
    // sequences 1 2 3 4 and 1 3 2 4 give head 1 and tail 1; 2 and 3 changed order and stay inside
    // a stretch.
    const VLInteger tail = VLCommonSuffixLength(uniqueA.numbers.data(), {head, uniqueRangeA.length - head},
                                                uniqueB.numbers.data(), {head, uniqueRangeB.length - head});
    if (isCancelled())
        return std::nullopt;

    VLSplitRangePairList pairs;
    VLInteger positionA = beginA;
    VLInteger positionB = beginB;
    // Emits the stretch between the last anchor and this one, then steps past the anchor on both
    // sides. From position 0 on both sides, anchors at 2/2 and 3/5 give the pairs A 0-2 with B
    // 0-2, and an empty A range at 3 with B 3-5. Anchors must come in ascending order, or a
    // stretch would get a negative length.
    const auto anchorAt = [&](VLInteger indexA, VLInteger indexB) {
        const VLInteger anchorA = beginA + uniqueA.offsets[indexA];
        const VLInteger anchorB = beginB + uniqueB.offsets[indexB];
        if (anchorA != positionA || anchorB != positionB)
            pairs.append({{positionA, anchorA - positionA}, {positionB, anchorB - positionB}, false});
        positionA = anchorA + 1;
        positionB = anchorB + 1;
    };
    for (VLInteger k = 0; k < head; ++k)
        anchorAt(k, k);
    // Counting k down visits the tail in ascending order: with five unique tokens and a tail of 2,
    // the indexes are 3 and 4.
    for (VLInteger k = tail; k > 0; --k)
        anchorAt(uniqueRangeA.length - k, uniqueRangeB.length - k);
    // What follows the last anchor is the final pair. Without anchors it is the whole trimmed
    // middle, and when prefix and suffix cover both ranges there is no pair at all.
    if (positionA < endA || positionB < endB)
        pairs.append({{positionA, endA - positionA}, {positionB, endB - positionB}, false});
    return VLUniqueTokenSplitterResult(prefix, std::move(pairs), suffix);
}
