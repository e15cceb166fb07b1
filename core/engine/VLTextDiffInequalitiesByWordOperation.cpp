/*
 * Refines one changed block from whole lines down to words and keeps the differences together with
 * their layout marker pairs. The word diff runs over the whole block, the gaps it leaves become
 * equalities, and when the sides differ in line count, lines are paired by their longest equal
 * runs and each pair is diffed again. A block too large, too unrelated or too costly to search
 * sets m_refinementGivenUp, and main() then settles for one deletion and one insertion.
 * Cancellation and giving up both surface as empty returns, so the flags must be read before an
 * intermediate list is used.
 */
#include "VLTextDiffInequalitiesByWordOperation.h"

#include "VLBlockWordOverlap.h"
#include "VLComparisonIndex.h"
#include "VLDiffTokenizer.h"
#include "VLMemoryAdvice.h"
#include "VLSESGenerator.h"
#include "VLStringLineRanges.h"
#include "VLTextDiffCleaner.h"

#include <algorithm>

// The word-region flag on both markers sets these pairs apart from the plain change pair that
// generateCheapResult() stores.
static TSTextLayoutMarkerPair::Pointer wordDiffRegionChangePair(VLRange rangeA, VLRange rangeB)
{
    TSTextLayoutMarkerPair::Pointer pair
        = TSTextLayoutMarkerPair::markerPairWithRangeA(rangeA, rangeB, TSTextLayoutMarkerTypeChange);
    pair->markerA()->setInWordDiffRegion(true);
    pair->markerB()->setInWordDiffRegion(true);
    return pair;
}

// The lines [from, to) of a block, which follow each other without gaps.
static VLRange unionOfLines(const std::vector<VLRange> &lineRanges, VLInteger from, VLInteger to)
{
    // Needs from < to, which the callers check first: for an empty run, to - 1 would name the line
    // before it, or no line at all.
    const VLInteger location = lineRanges[from].location;
    return {location, lineRanges[to - 1].end() - location};
}

// The tokens that cover exactly the line; none when the line's ends fall
// inside tokens or outside them all.
static std::optional<VLRange> tokensOfLine(const std::vector<VLTokenRange> &tokenRanges, VLRange line)
{
    // Two binary searches, so the tokens must be in text order. With tokens [0,3), [3,4), [4,8)
    // and the line {4, 4}, first is token 2 and last is one past it, which gives the token range
    // {2, 1}.
    const auto first = std::partition_point(tokenRanges.begin(), tokenRanges.end(),
                                            [&](VLTokenRange token) { return token.begin() < line.location; });
    const auto last = std::partition_point(first, tokenRanges.end(),
                                           [&](VLTokenRange token) { return token.begin() < line.end(); });
    // A token crossing the line's start begins before the line and is left out by the first
    // search, so the begin test fails; one crossing the line's end is caught by the end test.
    if (first == last || first->begin() != line.location || (last - 1)->end() != line.end())
        return std::nullopt;
    return VLRange{first - tokenRanges.begin(), last - first};
}

std::unique_ptr<VLTextDiffInequalitiesByWordOperation> VLTextDiffInequalitiesByWordOperation::operationWithInequalities(
    const VLTextDiffList &inequalities, const QString &stringA, VLRange rangeA, const QString &stringB, VLRange rangeB,
    TSCancelableTask *cancellableTask)
{
    auto operation
        = std::make_unique<VLTextDiffInequalitiesByWordOperation>(inequalities, stringA, rangeA, stringB, rangeB);
    operation->setCancellableParentTask(cancellableTask);
    return operation;
}

VLTextDiffInequalitiesByWordOperation::VLTextDiffInequalitiesByWordOperation(const VLTextDiffList &inequalities,
                                                                             const QString &stringA, VLRange rangeA,
                                                                             const QString &stringB, VLRange rangeB)
    : m_inequalities(inequalities)
    , m_stringA(stringA)
    , m_stringB(stringB)
    , m_rangeA(rangeA)
    , m_rangeB(rangeB)
{
}

// Takes one of three ways out: the refined result, the cheap one, or operationDidStop() with
// nothing published. Cancellation outranks giving up, so isCancelled() is asked again before the
// cheap result: a block given up and then cancelled publishes nothing.
void VLTextDiffInequalitiesByWordOperation::main()
{
    if (!isCancelled()) {
        TSTextLayoutMarkerPairList layoutMarkers;
        if (std::optional<VLTextDiffList> diffs
            = diffInequalitiesByWord(m_stringA, m_rangeA, m_stringB, m_rangeB, &layoutMarkers)) {
            publish(std::move(*diffs), std::move(layoutMarkers));
            return;
        }
        if (m_refinementGivenUp && !isCancelled()) {
            generateCheapResult();
            return;
        }
    }
    operationDidStop();
}

// The deletion is anchored at the start of B and the insertion at the end of A, which keeps both
// sides in text order. For A {10, 5} and B {20, 7} the deletion is {10, 5} against {20, 0}, and
// the insertion {15, 0} against {20, 7}.
void VLTextDiffInequalitiesByWordOperation::generateCheapResult()
{
    VLTextDiff deletion = VLTextDiff::diffWithRangeA(m_rangeA, {m_rangeB.location, 0}, VLTextDiffTypeDelete);
    VLTextDiff insertion = VLTextDiff::diffWithRangeA({m_rangeA.end(), 0}, m_rangeB, VLTextDiffTypeInsert);
    // The block's line differences hold these very texts already: sharing
    // them spares a second copy of every unrelated block of the comparison.
    for (const VLTextDiff &inequality : m_inequalities) {
        // A text is taken over only when type, range and length all agree. A line difference that
        // covers just part of the block matches neither, and the new difference then stays without
        // text.
        for (VLTextDiff *diff : {&deletion, &insertion}) {
            if (inequality.type() == diff->type() && inequality.range() == diff->range()
                && !inequality.string().isNull() && inequality.string().size() == diff->range().length)
                diff->setString(inequality.string());
        }
    }
    deletion.setChange(true);
    insertion.setChange(true);
    VLTextDiffList diffs;
    // An empty side gets no difference of its own, while the marker pair below still spans both
    // ranges, one of them empty.
    if (m_rangeA.length > 0)
        diffs.append(std::move(deletion));
    if (m_rangeB.length > 0)
        diffs.append(std::move(insertion));
    publish(std::move(diffs),
            {TSTextLayoutMarkerPair::markerPairWithRangeA(m_rangeA, m_rangeB, TSTextLayoutMarkerTypeChange)});
}

// Reaches beyond this operation: the parent task is cancelled too, and with it whatever else asks
// that task. The own flag serves an operation that has no parent.
void VLTextDiffInequalitiesByWordOperation::cancel()
{
    if (m_cancellableParentTask)
        m_cancellableParentTask->cancel();
    m_cancelled = true;
}

// A parent cancelled from elsewhere stops this operation as well, although its own flag stays
// unset.
bool VLTextDiffInequalitiesByWordOperation::isCancelled() const
{
    if (m_cancellableParentTask && m_cancellableParentTask->isCancelled())
        return true;
    return m_cancelled;
}

void VLTextDiffInequalitiesByWordOperation::publish(VLTextDiffList diffs, TSTextLayoutMarkerPairList layoutMarkers)
{
    m_diffResult = std::move(diffs);
    m_layoutMarkersResult = std::move(layoutMarkers);
}

// An empty return means cancelled or given up, and the caller tells the two apart by
// m_refinementGivenUp, which is set from const methods. The markers are handed out only on
// success, so a caller's list is untouched otherwise.
std::optional<VLTextDiffList>
VLTextDiffInequalitiesByWordOperation::diffInequalitiesByWord(const QString &stringA, VLRange rangeA,
                                                              const QString &stringB, VLRange rangeB,
                                                              TSTextLayoutMarkerPairList *layoutMarkers) const
{
    // Tested before tokenizing, so that an oversized block does not even cost its word hash. The
    // limit applies to both sides added together, and only to a bounded search.
    if (m_boundedSearch && rangeA.length + rangeB.length > MaximumRefinedBlockCharacters) {
        m_refinementGivenUp = true;
        return std::nullopt;
    }
    VLDiffTokenizer tokenizer;
    tokenizer.setWhitespaceHandling(m_whitespaceHandling);
    const VLTokenHashResult hash = tokenizer.createWordHashForStringA(stringA, rangeA, stringB, rangeB);
    // A block whose two sides barely share a word is not searched: its
    // refinement would cost about the square of its words and pair unrelated
    // lines by their punctuation. It stays a line-level change.
    if (m_boundedSearch && m_leavesUnrelatedBlocks && VLBlockWordsBarelyShared(hash, stringA, stringB)) {
        m_refinementGivenUp = true;
        return std::nullopt;
    }
    const VLTextDiffList wordDiffs = diffTokens(hash, {0, hash.infoA.count()}, {0, hash.infoB.count()});
    // diffTokens() returns an empty list for a stopped search as well as for sides without a
    // difference. Without this check, filling the gaps would turn a stopped search into one
    // equality over the whole block.
    if (isCancelled() || m_refinementGivenUp)
        return std::nullopt;
    std::optional<VLTextDiffList> filled = diffsByFillingGaps(wordDiffs, rangeA, rangeB);
    if (!filled)
        return std::nullopt;

    const std::vector<VLRange> lineRangesA = lineRangesInRange(stringA, rangeA);
    const std::vector<VLRange> lineRangesB = lineRangesInRange(stringB, rangeB);
    const bool equalLineCounts = lineRangesA.size() == lineRangesB.size();
    VLTextDiffList diffs;
    TSTextLayoutMarkerPairList markers;
    if (!equalLineCounts) {
        // The side with fewer lines looks for partners on the other: with 2 lines in A and 5 in B,
        // A is the source and its two lines choose among the five.
        const QString &source = lineRangesA.size() < lineRangesB.size() ? VLComparisonIndexAKey : VLComparisonIndexBKey;
        // Without whitespace handling a line breaks into the same words on
        // its own as within its block.
        diffs = matchLinesStringA(stringA, rangeA, lineRangesA, stringB, rangeB, lineRangesB, *filled, source, &markers,
                                  m_whitespaceHandling == 0 ? &hash : nullptr);
        // Matching runs further word searches, each of which can be cancelled or exhausted. The
        // list may then lack the differences of some pairs and must not pass for a complete one.
        if (isCancelled() || m_refinementGivenUp)
            return std::nullopt;
    }
    // Equal line counts pair the lines one to one, so the block stays whole;
    // so does a block in which no line found a partner, but its differences
    // then are not marked as changes.
    if (diffs.isEmpty()) {
        diffs = std::move(*filled);
        if (equalLineCounts) {
            for (VLTextDiff &diff : diffs)
                diff.setChange(diff.type() != VLTextDiffTypeEqual);
        }
        markers = {wordDiffRegionChangePair(rangeA, rangeB)};
    }

    // Adjoining matched line pairs become one change pair; the pair of a run
    // of unmatched lines, empty on one side, stays apart.
    markers = VLTextDiffCleaner::mergeConsecutiveChanges(markers);
    if (isCancelled())
        return std::nullopt;
    if (layoutMarkers)
        *layoutMarkers = std::move(markers);
    return diffs;
}

// Tokenizes the two ranges afresh, independent of any block hash. assembleMatchedLines() falls
// back on it for a line pair whose tokens cannot be taken from the block's hash.
VLTextDiffList VLTextDiffInequalitiesByWordOperation::diffByWordStringA(const QString &stringA, VLRange rangeA,
                                                                        const QString &stringB, VLRange rangeB) const
{
    VLDiffTokenizer tokenizer;
    tokenizer.setWhitespaceHandling(m_whitespaceHandling);
    const VLTokenHashResult hash = tokenizer.createWordHashForStringA(stringA, rangeA, stringB, rangeB);
    return diffTokens(hash, {0, hash.infoA.count()}, {0, hash.infoB.count()});
}

// The ranges are indexes into the hash's token arrays, so one hash serves the whole block as well
// as a single pair of its lines. The search yields differences counted in tokens; they become
// character ranges before they are merged and sorted.
VLTextDiffList VLTextDiffInequalitiesByWordOperation::diffTokens(const VLTokenHashResult &hash, VLRange tokensA,
                                                                 VLRange tokensB) const
{
    VLSESGenerator generator(this);
    generator.setBoundedSearch(m_boundedSearch);
    generator.setTokenNumberCount(hash.distinctCount);
    VLSESOutcome outcome = VLSESOutcome::Shortest;
    VLTextDiffList diffs
        = generator.sesArrayA(hash.infoA.tokenNumbers, tokensA, hash.infoB.tokenNumbers, tokensB, true, &outcome);
    // Exhaustion counts for the whole block, even if the search covered just one matched line
    // pair: main() then drops all refinement for the cheap result. Once set, the flag also makes
    // later calls return an empty list.
    if (outcome == VLSESOutcome::Exhausted)
        m_refinementGivenUp = true;
    if (isCancelled() || m_refinementGivenUp)
        return {};
    VLDiffTokenizer().reconstructTokenizedDiffs(diffs, hash.infoA.tokenRanges, hash.infoB.tokenRanges);
    if (isCancelled())
        return {};
    return VLTextDiffCleaner::reorderDiffs(VLTextDiffCleaner::mergeConsecutiveDiffs(diffs));
}

// The word diff leaves the matches it found inside the block as gaps; each
// gap becomes an equality, whose two lengths may differ (whitespace handling
// can make unequal texts equal tokens) and one of which may be 0.
std::optional<VLTextDiffList> VLTextDiffInequalitiesByWordOperation::diffsByFillingGaps(const VLTextDiffList &wordDiffs,
                                                                                        VLRange rangeA,
                                                                                        VLRange rangeB) const
{
    VLTextDiffList filled;
    // The n differences leave at most n + 1 gaps, one before each and one after the last: 3
    // differences need room for 7 entries.
    VLReserveWithHugePages(filled, static_cast<std::size_t>(2 * wordDiffs.size() + 1));
    VLInteger positionA = rangeA.location;
    VLInteger positionB = rangeB.location;
    for (const VLTextDiff &diff : wordDiffs) {
        if (isCancelled())
            return std::nullopt;
        const VLRange diffA = diff.rangeA();
        const VLRange diffB = diff.rangeB();
        // Needs the differences in text order on both sides, or a gap's length would turn
        // negative. Take A {0, 10}, B {0, 12} and one insertion of {4, 2} at A position 4: the gap
        // before it is {0, 4} against {0, 4}, and the rest, added after the loop, is {4, 6}
        // against {6, 6}.
        if (positionA < diffA.location || positionB < diffB.location) {
            filled.append(VLTextDiff::diffWithRangeA({positionA, diffA.location - positionA},
                                                     {positionB, diffB.location - positionB}, VLTextDiffTypeEqual));
        }
        filled.append(diff);
        positionA = diffA.end();
        positionB = diffB.end();
    }
    if (isCancelled())
        return std::nullopt;
    // Without any word difference this is the only entry, one equality over the whole block.
    if (positionA < rangeA.end() || positionB < rangeB.end()) {
        filled.append(VLTextDiff::diffWithRangeA({positionA, rangeA.end() - positionA},
                                                 {positionB, rangeB.end() - positionB}, VLTextDiffTypeEqual));
    }
    return filled;
}

// Chooses the line pairs and leaves the output to assembleMatchedLines(). If no line finds a
// partner the list stays empty, which the caller takes as the sign to keep the block whole.
VLTextDiffList VLTextDiffInequalitiesByWordOperation::matchLinesStringA(
    const QString &stringA, VLRange rangeA, const std::vector<VLRange> &lineRangesA, const QString &stringB,
    VLRange rangeB, const std::vector<VLRange> &lineRangesB, const VLTextDiffList &wordDiffs, const QString &source,
    TSTextLayoutMarkerPairList *layoutMarkers, const VLTokenHashResult *blockTokens) const
{
    const bool sourceIsA = VLComparisonIndexIsA(source);
    const std::vector<VLRange> &sourceLines = sourceIsA ? lineRangesA : lineRangesB;
    const std::vector<VLRange> &targetLines = sourceIsA ? lineRangesB : lineRangesA;
    const VLInteger targetCount = static_cast<VLInteger>(targetLines.size());
    const std::vector<VLTextDiffList> groups = groupEqualDiffsByLine(wordDiffs, sourceLines, source);

    // Greedy: each source line takes the target line that holds the other end
    // of its longest equal run, if that line lies after the last match.
    std::vector<LinePair> pairs;
    // The window holds the target lines that may still be chosen; once it is empty, the remaining
    // source lines stay unmatched.
    VLRange window{0, targetCount};
    for (VLInteger line = 0; line < static_cast<VLInteger>(groups.size()) && window.length > 0; ++line) {
        const std::optional<VLTextDiff> best = bestEqualityInDiffs(groups[line]);
        if (!best)
            continue;
        const VLRange counterpart = sourceIsA ? best->rangeB() : best->rangeA();
        const VLInteger target = indexOfLineRangeForRange(counterpart, targetLines, window);
        // The line's second-best run is not tried. The line stays unmatched and ends up in a run
        // of inserted or deleted lines.
        if (target == VLNotFound)
            continue;
        // A pair names the A line first, whichever side is the source.
        pairs.push_back(sourceIsA ? LinePair{line, target} : LinePair{target, line});
        // Of 5 target lines, a match at 1 leaves the window {2, 3}, and a match at 4 leaves {5,
        // 0}, which ends the loop. Pairs therefore rise strictly on both sides, and
        // assembleMatchedLines() depends on that order.
        window = {target + 1, targetCount - target - 1};
    }

    VLTextDiffList diffs;
    TSTextLayoutMarkerPairList markers;
    if (!pairs.empty())
        assembleMatchedLines(pairs, stringA, rangeA, lineRangesA, stringB, rangeB, lineRangesB, blockTokens, diffs,
                             markers);
    if (layoutMarkers)
        *layoutMarkers = std::move(markers);
    return diffs;
}

// Before every matched pair: the B lines skipped since the last pair as one
// insertion, then the skipped A lines as one deletion; then the pair's own
// word diff. Lines left after the last pair follow in the same order.
void VLTextDiffInequalitiesByWordOperation::assembleMatchedLines(
    const std::vector<LinePair> &pairs, const QString &stringA, VLRange rangeA, const std::vector<VLRange> &lineRangesA,
    const QString &stringB, VLRange rangeB, const std::vector<VLRange> &lineRangesB,
    const VLTokenHashResult *blockTokens, VLTextDiffList &diffs, TSTextLayoutMarkerPairList &layoutMarkers) const
{
    // The positions are characters at which the empty side of a skipped run is anchored; nextA and
    // nextB are the first lines not yet written out.
    VLInteger positionA = rangeA.location;
    VLInteger positionB = rangeB.location;
    VLInteger nextA = 0;
    VLInteger nextB = 0;
    const auto insertLines = [&](VLInteger to) {
        const VLRange lines = unionOfLines(lineRangesB, nextB, to);
        diffs.append(VLTextDiff::diffWithRange(lines, {positionA, 0}, QString(), VLTextDiffTypeInsert));
        layoutMarkers.append(wordDiffRegionChangePair({positionA, 0}, lines));
        // A deletion that follows must be anchored behind the inserted lines. The deletion needs
        // no such step for positionA: it comes after the insertion, and the next pair sets both
        // positions anew.
        positionB = lines.end();
    };
    const auto deleteLines = [&](VLInteger to) {
        const VLRange lines = unionOfLines(lineRangesA, nextA, to);
        diffs.append(VLTextDiff::diffWithRange(lines, {positionB, 0}, QString(), VLTextDiffTypeDelete));
        layoutMarkers.append(wordDiffRegionChangePair(lines, {positionB, 0}));
    };

    // The pairs' own word diffs first, so that the lists are sized once: a
    // block of many lines grown a record at a time kept up to twice its
    // records' memory until the word pass gathered them.
    std::vector<VLTextDiffList> pairDiffs;
    pairDiffs.reserve(pairs.size());
    qsizetype diffCount = 0;
    for (const auto &[lineA, lineB] : pairs) {
        const VLRange matchedA = lineRangesA[lineA];
        const VLRange matchedB = lineRangesB[lineB];
        // Taking the line's tokens from the block's hash spares tokenizing the line again.
        const std::optional<VLRange> tokensA
            = blockTokens ? tokensOfLine(blockTokens->infoA.tokenRanges, matchedA) : std::nullopt;
        const std::optional<VLRange> tokensB
            = blockTokens ? tokensOfLine(blockTokens->infoB.tokenRanges, matchedB) : std::nullopt;
        // Both lines must be found in the block's hash, because the search compares token numbers,
        // which have to come from the same numbering. If either is missing, both are tokenized
        // anew.
        pairDiffs.push_back(tokensA && tokensB ? diffTokens(*blockTokens, *tokensA, *tokensB)
                                               : diffByWordStringA(stringA, matchedA, stringB, matchedB));
        diffCount += pairDiffs.back().size();
    }
    // Besides the pairs' diffs, at most an insertion and a deletion before
    // each pair and after the last.
    const qsizetype skippedRuns = 2 * static_cast<qsizetype>(pairs.size() + 1);
    diffs.reserve(diffs.size() + diffCount + skippedRuns);
    layoutMarkers.reserve(layoutMarkers.size() + static_cast<qsizetype>(pairs.size()) + skippedRuns);

    for (std::size_t pair = 0; pair < pairs.size(); ++pair) {
        const auto [lineA, lineB] = pairs[pair];
        if (nextB < lineB)
            insertLines(lineB);
        if (nextA < lineA)
            deleteLines(lineA);
        const VLRange matchedA = lineRangesA[lineA];
        const VLRange matchedB = lineRangesB[lineB];
        for (VLTextDiff &diff : pairDiffs[pair]) {
            // Equal words within a matched pair stay unmarked; its insertions and deletions count
            // as changes.
            diff.setChange(diff.type() != VLTextDiffTypeEqual);
            diffs.append(std::move(diff));
        }
        layoutMarkers.append(wordDiffRegionChangePair(matchedA, matchedB));
        nextA = lineA + 1;
        nextB = lineB + 1;
        positionA = matchedA.end();
        positionB = matchedB.end();
    }
    if (nextB < static_cast<VLInteger>(lineRangesB.size()))
        insertLines(static_cast<VLInteger>(lineRangesB.size()));
    if (nextA < static_cast<VLInteger>(lineRangesA.size()))
        deleteLines(static_cast<VLInteger>(lineRangesA.size()));
}

// Gives every line of the chosen side its own list, empty if nothing in it is equal. An equality
// that runs over several lines is cut at their bounds and leaves a piece in each, so a line is
// scored only by what lies inside it.
std::vector<VLTextDiffList> VLTextDiffInequalitiesByWordOperation::groupEqualDiffsByLine(
    const VLTextDiffList &diffs, const std::vector<VLRange> &lineRanges, const QString &comparisonIndex)
{
    const bool sideIsA = VLComparisonIndexIsA(comparisonIndex);
    const std::size_t lineCount = lineRanges.size();
    std::vector<VLTextDiffList> groups(lineCount);
    // The cursor never moves back: the equalities come in text order.
    std::size_t cursor = 0;
    for (const VLTextDiff &diff : diffs) {
        if (diff.type() != VLTextDiffTypeEqual)
            continue;
        // An equality holds its A range in range() and its B range in secondaryRange(); from here
        // on, side is the one whose lines are grouped.
        const VLRange side = sideIsA ? diff.range() : diff.secondaryRange();
        const VLRange other = sideIsA ? diff.secondaryRange() : diff.range();
        // Ranges are half open: a line that ends at 10 is passed over for an equality that starts
        // at 10. The cursor stays on the line found, since the next equality may start in it too.
        while (cursor < lineCount && lineRanges[cursor].end() <= side.location)
            ++cursor;
        // Later equalities lie further on still, so none of them can fall into a line.
        if (cursor == lineCount)
            break;
        // An equality that is empty on this side has nothing to cut and goes whole to the line
        // around its position. As scoreEquality() measures the A side, such an entry scores 0 when
        // the lines are A's, but can win when they are B's.
        if (side.length == 0) {
            if (lineRanges[cursor].contains(side.location))
                groups[cursor].append(diff);
            continue;
        }
        for (std::size_t line = cursor; line < lineCount && lineRanges[line].location < side.end(); ++line) {
            const VLRange cut = VLIntersectionRange(side, lineRanges[line], false);
            if (cut.length == 0)
                continue;
            VLTextDiff piece = VLTextDiff::diffWithString(QString(), VLTextDiffTypeEqual);
            // The other side is cut at the same offset and to the same length: for side {5, 10},
            // other {20, 10} and a line {10, 8}, the cut is {10, 5} and its counterpart {25, 5}.
            const VLRange otherCut{other.location + cut.location - side.location, cut.length};
            piece.setRange(sideIsA ? cut : otherCut);
            piece.setSecondaryRange(sideIsA ? otherCut : cut);
            groups[line].append(piece);
        }
    }
    return groups;
}

std::optional<VLTextDiff> VLTextDiffInequalitiesByWordOperation::bestEqualityInDiffs(const VLTextDiffList &diffs)
{
    const VLTextDiff *best = nullptr;
    VLInteger bestScore = 0;
    for (const VLTextDiff &diff : diffs) {
        const VLInteger score = scoreEquality(diff);
        // Strictly greater, so the first of equally long runs wins: lengths 3, 7, 7 yield the
        // second entry. A score of 0 never wins, and a line with nothing better has no best run.
        if (score > bestScore) {
            best = &diff;
            bestScore = score;
        }
    }
    if (!best)
        return std::nullopt;
    return *best;
}

VLInteger VLTextDiffInequalitiesByWordOperation::scoreEquality(const VLTextDiff &equality)
{
    // Counts the characters of the A side, spaces and punctuation included.
    return equality.range().length;
}

VLInteger VLTextDiffInequalitiesByWordOperation::indexOfLineRangeForRange(VLRange range,
                                                                          const std::vector<VLRange> &lineRanges,
                                                                          VLRange searchIndexRange)
{
    if (searchIndexRange.length <= 0)
        return VLNotFound;
    const auto first = lineRanges.begin() + searchIndexRange.location;
    const auto last = first + searchIndexRange.length;
    const auto line = std::partition_point(first, last,
                                           [&](const VLRange &candidate) { return candidate.end() <= range.location; });
    if (line == last || !line->contains(range.location))
        return VLNotFound;
    return static_cast<VLInteger>(line - lineRanges.begin());
}
