/*
 * Settles comparisons that need no search, strips the ends of a token stretch, and marks in a
 * finished list of line diffs where each text ends. The peeling functions work through a Peeler,
 * which borrows the token arrays of the caller's hash result and lowers its occurrence counts, so
 * a second call on the same result sees what the first one left. They record diffs in token
 * indexes, whereas the end-of-file functions look up characters in the input strings, so the diffs
 * passed to those must hold character ranges. The marker functions pick a side by its comparison
 * key and leave the input data unchanged.
 */
#include "VLTextDiffUtils.h"

#include "TSTextLayoutMarkerPair.h"
#include "VLComparisonIndex.h"
#include "VLStringEnumeration.h"

#include <QtGlobal>

#include <algorithm>

// A result of one insertion or deletion of a whole text, or of no change.
static VLTextDiffResult wholeTextResult(const QString &stringA, const QString &stringB)
{
    const VLRange rangeA{0, stringA.size()};
    const VLRange rangeB{0, stringB.size()};
    VLTextDiffResult result;
    // Equal emptiness means both empty or both filled, and two filled texts get here only when
    // they are identical, as the caller tests that first. The result is then one equality pair
    // over both ranges and no diffs. With A "" and B "abc" the code goes on instead: ranges {0, 0}
    // and {0, 3}, and an insertion holding "abc".
    if (stringA.isEmpty() == stringB.isEmpty()) {
        result.setLayoutMarkerPairs(
            {TSTextLayoutMarkerPair::markerPairWithRangeA(rangeA, rangeB, TSTextLayoutMarkerTypeEquality)});
        return result;
    }
    const bool insertion = stringA.isEmpty();
    VLTextDiff diff
        = VLTextDiff::diffWithRangeA(rangeA, rangeB, insertion ? VLTextDiffTypeInsert : VLTextDiffTypeDelete);
    diff.setString(insertion ? stringB : stringA);
    result.setLineDiffs({diff});
    result.setWordDiffs({diff});
    result.setLayoutMarkerPairs(
        {TSTextLayoutMarkerPair::markerPairWithRangeA(rangeA, rangeB, TSTextLayoutMarkerTypeChange)});
    return result;
}

std::optional<VLTextDiffResult> VLTextDiffUtils::trivialDiffResultIfAnyWithStringA(const QString &stringA,
                                                                                   const QString &stringB)
{
    // A null string counts as empty too, so null against "" gives an equality pair and not a
    // change.
    if (stringA.isEmpty() || stringB.isEmpty() || stringA == stringB)
        return wholeTextResult(stringA, stringB);
    return std::nullopt;
}

namespace {

// The token arrays and counts that one peeling call works on.
class Peeler
{
public:
    // Keeps references, so the hash result must outlive the peeler. The token arrays are only
    // read, while the counts change in the caller's object.
    explicit Peeler(VLTokenHashResult &hashResult)
        : m_tokensA(hashResult.infoA.tokenNumbers)
        , m_tokensB(hashResult.infoB.tokenNumbers)
        , m_occurrences(hashResult.occurrences)
        , m_distinctCount(hashResult.distinctCount)
        , m_blankNumber(hashResult.blankNumber)
    {
        Q_ASSERT_X(m_occurrences.size() >= m_distinctCount, "VLTextDiffUtils", "occurrence table too short");
    }

    VLTokenNumber tokenA(VLInteger index) const { return m_tokensA[index]; }
    VLTokenNumber tokenB(VLInteger index) const { return m_tokensB[index]; }

    // A line taken by both sides at once: a blank one counts at the blank entry.
    void takeCommon(VLTokenNumber number)
    {
        if (number == VLTokenHashBlankMarker)
            number = m_blankNumber;
        // A number still outside the table has no entry to lower; skipping it keeps the index in
        // bounds.
        if (number >= m_distinctCount)
            return;
        --m_occurrences[number].countA;
        --m_occurrences[number].countB;
    }

    // Whether a line of one side occurs nowhere in the other side's rest; the
    // blank marker lies outside the table, so blank lines never do.
    bool isOnlyInA(VLTokenNumber number) const { return number < m_distinctCount && m_occurrences[number].countB == 0; }
    // Asks what is left of A, not what A once held: a line that A had at its start passes this
    // test once takeCommon has brought its count for A down to 0.
    bool isOnlyInB(VLTokenNumber number) const { return number < m_distinctCount && m_occurrences[number].countA == 0; }
    // Has no bounds test of its own: isOnlyInA must have accepted the number first, which proves
    // that it lies in the table.
    void takeA(VLTokenNumber number) { --m_occurrences[number].countA; }
    void takeB(VLTokenNumber number) { --m_occurrences[number].countB; }

private:
    const std::vector<VLTokenNumber> &m_tokensA;
    const std::vector<VLTokenNumber> &m_tokensB;
    std::vector<VLTokenOccurrence> &m_occurrences;
    VLTokenNumber m_distinctCount;
    VLTokenNumber m_blankNumber;
};

} // namespace

VLTextDiffList VLTextDiffUtils::leadingLineDiffsForHashResult(VLTokenHashResult &hashResult, VLRange &remainingRangeA,
                                                              VLRange &remainingRangeB, bool generateEqualities)
{
    Peeler peeler(hashResult);
    VLRange &a = remainingRangeA;
    VLRange &b = remainingRangeB;
    VLTextDiffList diffs;
    // Starting at -1 makes the first pass run although the list is empty. A pass that adds a diff
    // calls for another, because removing a one-sided run can bring equal lines face to face: with
    // tokens 1 2 in A and 3 1 2 in B, the first pass inserts 3 and the second matches 1 2. Each
    // diff uses up at least one token, so the loop ends.
    for (qsizetype countBefore = -1; diffs.size() != countBefore;) {
        countBefore = diffs.size();

        VLInteger i = 0;
        while (i < a.length && i < b.length && peeler.tokenA(a.location + i) == peeler.tokenB(b.location + i))
            peeler.takeCommon(peeler.tokenA(a.location + i++));
        if (i > 0) {
            if (generateEqualities)
                diffs.append(VLTextDiff::diffWithRangeA({a.location, i}, {b.location, i}, VLTextDiffTypeEqual));
            // Start and length change together so that end() stays put. The diff above has to be
            // made first, from the old start.
            a = {a.location + i, a.length - i};
            b = {b.location + i, b.length - i};
        }

        i = 0;
        while (i < b.length && peeler.isOnlyInB(peeler.tokenB(b.location + i)))
            peeler.takeB(peeler.tokenB(b.location + i++));
        if (i > 0) {
            // The empty range on side A tells where in A the new lines belong. With a at {2, 3}, b
            // at {2, 5} and two inserted lines, the diff is {2, 0} against {2, 2}, and b becomes
            // {4, 3}.
            diffs.append(VLTextDiff::diffWithRangeA({a.location, 0}, {b.location, i}, VLTextDiffTypeInsert));
            b = {b.location + i, b.length - i};
        }

        i = 0;
        // Runs after the insertion step, so b already starts behind the inserted lines and the
        // deletion's empty range in B lies after them.
        while (i < a.length && peeler.isOnlyInA(peeler.tokenA(a.location + i)))
            peeler.takeA(peeler.tokenA(a.location + i++));
        if (i > 0) {
            diffs.append(VLTextDiff::diffWithRangeA({a.location, i}, {b.location, 0}, VLTextDiffTypeDelete));
            a = {a.location + i, a.length - i};
        }
    }
    return diffs;
}

// The counts must match the ranges passed in. After leadingLineDiffsForHashResult, pass the same
// hash result with the ranges it left; wider ranges could count tokens down twice.
VLTextDiffList VLTextDiffUtils::trailingLineDiffsForHashResult(VLTokenHashResult &hashResult, VLRange &remainingRangeA,
                                                               VLRange &remainingRangeB, bool generateEqualities)
{
    Peeler peeler(hashResult);
    VLRange &a = remainingRangeA;
    VLRange &b = remainingRangeB;
    // Collected from the end backwards, reversed at the end.
    VLTextDiffList diffs;
    for (qsizetype countBefore = -1; diffs.size() != countBefore;) {
        countBefore = diffs.size();

        VLInteger i = 0;
        // end() is one past the last token, so with a at {4, 6} the walk reads tokens 9, 8 and so
        // on; the length tests stop it at the start of the shorter range.
        while (i < a.length && i < b.length && peeler.tokenA(a.end() - 1 - i) == peeler.tokenB(b.end() - 1 - i))
            peeler.takeCommon(peeler.tokenA(a.end() - 1 - i++));
        if (i > 0) {
            if (generateEqualities)
                diffs.append(VLTextDiff::diffWithRangeA({a.end() - i, i}, {b.end() - i, i}, VLTextDiffTypeEqual));
            // Cutting the length alone moves end() back and leaves the start. A run of two on {4,
            // 6} is recorded as {8, 2} and leaves {4, 4}.
            a.length -= i;
            b.length -= i;
        }

        i = 0;
        // Deletions are tried before insertions here, the other way round from the leading
        // function. After the final reversal an insertion thus stands before the deletion found in
        // the same pass, as it does there, and the ranges agree: the deletion was recorded at the
        // old end of b, behind the inserted lines.
        while (i < a.length && peeler.isOnlyInA(peeler.tokenA(a.end() - 1 - i)))
            peeler.takeA(peeler.tokenA(a.end() - 1 - i++));
        if (i > 0) {
            diffs.append(VLTextDiff::diffWithRangeA({a.end() - i, i}, {b.end(), 0}, VLTextDiffTypeDelete));
            a.length -= i;
        }

        i = 0;
        while (i < b.length && peeler.isOnlyInB(peeler.tokenB(b.end() - 1 - i)))
            peeler.takeB(peeler.tokenB(b.end() - 1 - i++));
        if (i > 0) {
            diffs.append(VLTextDiff::diffWithRangeA({a.end(), 0}, {b.end() - i, i}, VLTextDiffTypeInsert));
            b.length -= i;
        }
    }
    std::reverse(diffs.begin(), diffs.end());
    return diffs;
}

static bool isSideB(const QString &comparisonIndex)
{
    Q_ASSERT_X(VLComparisonIndexIsAB(comparisonIndex), "VLTextDiffUtils", "end-of-file markers are for A or B");
    return VLComparisonIndexIsB(comparisonIndex);
}

static const QString &stringOfSide(const VLTextDiffInputData &input, const QString &comparisonIndex)
{
    return isSideB(comparisonIndex) ? input.stringB : input.stringA;
}

static VLRange inputRangeOfSide(const VLTextDiffInputData &input, const QString &comparisonIndex)
{
    return isSideB(comparisonIndex) ? input.rangeB : input.rangeA;
}

static VLRange diffRangeOfSide(const VLTextDiff &diff, const QString &comparisonIndex)
{
    return isSideB(comparisonIndex) ? diff.rangeB() : diff.rangeA();
}

// The last newline character inside the range ends at its end exactly when
// the range's last unit is one (no newline lies outside the BMP).
static bool hasNoNewlineAtEnd(const QString &string, VLRange range)
{
    // An empty range counts as having no final newline, and leaving early keeps end() - 1 from
    // pointing before the range. In "a\nb", {0, 2} ends with a newline and {0, 3} does not.
    if (string.isNull() || range.length == 0)
        return true;
    Q_ASSERT_X(range.location >= 0 && range.end() <= string.size(), "VLTextDiffUtils", "range out of bounds");
    return !VLCharacterIsNewline(string.at(range.end() - 1).unicode());
}

// The marker of a side at the end of that side's whole compared range.
static VLTextDiffEOF inputEndMarker(const VLTextDiffInputData &input, const QString &comparisonIndex,
                                    VLInteger location, bool hasLeadingEquality)
{
    return {hasNoNewlineAtEnd(stringOfSide(input, comparisonIndex), inputRangeOfSide(input, comparisonIndex)),
            hasLeadingEquality, comparisonIndex, location};
}

VLTextDiffEOF VLTextDiffUtils::equalEOFMarkerWithEquality(const VLTextDiff &equality, const QString &comparisonIndex,
                                                          const VLTextDiffInputData &inputData)
{
    // Tests the end of the equality's own range, not of the whole input range, so the equality
    // must be the side's last diff for the marker to describe the end of the text.
    const VLRange range = diffRangeOfSide(equality, comparisonIndex);
    return {hasNoNewlineAtEnd(stringOfSide(inputData, comparisonIndex), range), true, comparisonIndex, range.end()};
}

VLTextDiffEntryList VLTextDiffUtils::lineDiffsByApplyingEOFMarkersToLineDiffs(const VLTextDiffList &lineDiffs,
                                                                              const QString &stringA, VLRange rangeA,
                                                                              const QString &stringB, VLRange rangeB)
{
    return lineDiffsByApplyingEOFMarkersToLineDiffs(lineDiffs, VLTextDiffInputData{stringA, rangeA, stringB, rangeB});
}

VLTextDiffEntryList VLTextDiffUtils::lineDiffsByApplyingEOFMarkersToLineDiffs(const VLTextDiffList &lineDiffs,
                                                                              const VLTextDiffInputData &input)
{
    const QString &keyA = VLComparisonIndexAKey;
    const QString &keyB = VLComparisonIndexBKey;
    VLTextDiffEntryList entries(lineDiffs.cbegin(), lineDiffs.cend());
    entries.reserve(lineDiffs.size() + 2);
    if (lineDiffs.isEmpty()) {
        entries.append(VLTextDiffEOF{true, false, keyA, 0});
        entries.append(VLTextDiffEOF{true, false, keyB, 0});
        return entries;
    }
    // Refers into lineDiffs, not into entries, so it stays valid while markers are inserted there.
    const VLTextDiff &last = lineDiffs.last();
    // A final equality closes both texts, so both markers follow it, A's first.
    if (last.type() == VLTextDiffTypeEqual) {
        entries.append(equalEOFMarkerWithEquality(last, keyA, input));
        entries.append(equalEOFMarkerWithEquality(last, keyB, input));
        return entries;
    }
    if (lineDiffs.size() == 1) {
        // An empty A has its end before the change, a non-empty one after it.
        const VLTextDiffEOF markerA = inputEndMarker(input, keyA, input.rangeA.end(), false);
        // For A "" and B "x\n" the list becomes A's marker at 0, the insertion, B's marker at 2.
        // With the texts swapped it is the deletion, A's marker at 2, B's marker at 0.
        if (input.rangeA.length == 0)
            entries.prepend(markerA);
        else
            entries.append(markerA);
        entries.append(inputEndMarker(input, keyB, input.rangeB.end(), false));
        return entries;
    }
    // The side that the last change leaves alone ends with the diff before it.
    const VLTextDiff &previous = lineDiffs[lineDiffs.size() - 2];
    const bool previousIsEqual = previous.type() == VLTextDiffTypeEqual;
    // A previous insertion or deletion names the side that ended with it. After an equality the
    // last diff decides: a deletion touches only A, so B ended at the equality; for an insertion
    // it is A that ended there.
    const QString &previousSide = previous.type() == VLTextDiffTypeInsert ? keyB
        : previous.type() == VLTextDiffTypeDelete                         ? keyA
        : last.type() == VLTextDiffTypeDelete                             ? keyB
                                                                          : keyA;
    // Index size - 1 is the last change's own place, so the marker slides in before it. For an
    // equality of {0, 4} on both sides and a deletion of {4, 3} in A, the list becomes equality,
    // B's marker at 4, deletion, A's marker at 7.
    entries.insert(lineDiffs.size() - 1,
                   inputEndMarker(input, previousSide, diffRangeOfSide(previous, previousSide).end(), previousIsEqual));
    const QString &lastSide = last.type() == VLTextDiffTypeInsert ? keyB : keyA;
    entries.append(inputEndMarker(input, lastSide, diffRangeOfSide(last, lastSide).end(), false));
    return entries;
}
