#pragma once

#include "TSCancelableTask.h"
#include "TSTextLayoutMarkerPair.h"
#include "VLRange.h"
#include "VLTextDiff.h"
#include "VLTokenHashResult.h"

#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Refines one changed block of a line comparison (lines of A replaced by lines
// of B) word by word: it diffs the block's words, decides which line of the
// side with fewer lines belongs to which line of the other side, diffs every
// such line pair again, and reports the lines without a partner as whole-line
// insertions and deletions, together with the block's layout-marker pairs.
//
// A generator makes one operation per block and runs it once, on a thread of
// its own executor; the operation owns copies of its inputs (the texts are
// implicitly shared) and writes only its own results, which the generator
// reads after the operation has finished. The parent task, not owned, must
// outlive the operation and is only asked isCancelled() or told cancel().
// The operation serves as the owning task of its own edit-script searches, so
// cancelling it or its parent stops a running search.
class VLTextDiffInequalitiesByWordOperation : public TSCancelableTask
{
public:
    // (index of an A line of the block, index of a B line of the block)
    using LinePair = std::pair<VLInteger, VLInteger>;

    static std::unique_ptr<VLTextDiffInequalitiesByWordOperation>
    operationWithInequalities(const VLTextDiffList &inequalities, const QString &stringA, VLRange rangeA,
                              const QString &stringB, VLRange rangeB, TSCancelableTask *cancellableTask);
    VLTextDiffInequalitiesByWordOperation(const VLTextDiffList &inequalities, const QString &stringA, VLRange rangeA,
                                          const QString &stringB, VLRange rangeB);

    // Runs the block pass over the block's ranges and publishes its results,
    // unless the operation is, or becomes, cancelled.
    void main() override;
    // Cancels the parent task, then the operation itself.
    void cancel() override;
    // The parent's cancellation, else the operation's own.
    bool isCancelled() const override;

    const VLTextDiffList &inequalities() const { return m_inequalities; }
    const QString &stringA() const { return m_stringA; }
    const QString &stringB() const { return m_stringB; }
    VLRange rangeA() const { return m_rangeA; }
    VLRange rangeB() const { return m_rangeB; }
    VLInteger whitespaceHandling() const { return m_whitespaceHandling; }
    void setWhitespaceHandling(VLInteger whitespaceHandling) { m_whitespaceHandling = whitespaceHandling; }
    TSCancelableTask *cancellableParentTask() const { return m_cancellableParentTask; }
    void setCancellableParentTask(TSCancelableTask *task) { m_cancellableParentTask = task; }
    // Whether the word searches fall back to the bounded script when a
    // shortest one costs too much (VLSESGenerator::setBoundedSearch). A block
    // whose bounded search runs out of budget too is not refined: it
    // publishes its line-level result.
    bool boundedSearch() const { return m_boundedSearch; }
    void setBoundedSearch(bool bounded) { m_boundedSearch = bounded; }
    // With the bounded search on, a block of more characters than this (both
    // sides together) is published unrefined, before its words are even
    // listed: their tables take several times the text's memory (a line of
    // a gigabyte asked for about eight), and a change that large is not read
    // word by word anyway.
    static constexpr VLInteger MaximumRefinedBlockCharacters = VLInteger{1} << 24;
    // With the bounded search on, whether a block whose sides barely share a
    // word (VLBlockWordsBarelyShared) is published unrefined, as one change,
    // without a search. Off by default.
    void setLeavesUnrelatedBlocks(bool leaves) { m_leavesUnrelatedBlocks = leaves; }

    // Publishes the block unrefined, as one change: A's lines deleted, then
    // B's lines inserted, under one change pair over both.
    void generateCheapResult();

    // The refined differences and the marker pairs of the block, in text
    // order; nothing while the operation has not published (not yet run, or
    // stopped by cancellation).
    const std::optional<VLTextDiffList> &diffResult() const { return m_diffResult; }
    const std::optional<TSTextLayoutMarkerPairList> &layoutMarkersResult() const { return m_layoutMarkersResult; }
    // Hand both results over, leaving the operation without them: the pass
    // that collects thousands of blocks moves their differences instead of
    // copying each one.
    std::optional<VLTextDiffList> takeDiffResult() { return std::exchange(m_diffResult, std::nullopt); }
    std::optional<TSTextLayoutMarkerPairList> takeLayoutMarkersResult()
    {
        return std::exchange(m_layoutMarkersResult, std::nullopt);
    }

    // The steps of the pass, each on its own so that it can be checked alone.

    // The pass over one block. Nothing when a cancellation check stopped it.
    std::optional<VLTextDiffList> diffInequalitiesByWord(const QString &stringA, VLRange rangeA, const QString &stringB,
                                                         VLRange rangeB,
                                                         TSTextLayoutMarkerPairList *layoutMarkers) const;
    // The words of two ranges (whole lines) compared, merged and sorted, with
    // equalities for the common head and tail only; empty when cancelled.
    VLTextDiffList diffByWordStringA(const QString &stringA, VLRange rangeA, const QString &stringB,
                                     VLRange rangeB) const;
    // Matches the lines of the side named by source (the side with fewer
    // lines) to lines of the other side and assembles the block from the
    // gap-filled word diff: insertions, deletions and re-diffed matched line
    // pairs, with a change pair each. Both lists are empty when no line found
    // a partner. blockTokens, when given, are the block's word tokens as
    // whitespace handling 0 makes them: a matched line's own tokens are then
    // taken from them instead of breaking the line into words again.
    VLTextDiffList matchLinesStringA(const QString &stringA, VLRange rangeA, const std::vector<VLRange> &lineRangesA,
                                     const QString &stringB, VLRange rangeB, const std::vector<VLRange> &lineRangesB,
                                     const VLTextDiffList &wordDiffs, const QString &source,
                                     TSTextLayoutMarkerPairList *layoutMarkers,
                                     const VLTokenHashResult *blockTokens = nullptr) const;

    // For every line of one side ("A" or another key for B), the equalities
    // of the sorted, gap-filled diffs that touch it, cut to the line; an
    // empty equality belongs, unchanged, to the line that holds its location.
    // One sweep: the diffs must be in text order on that side.
    static std::vector<VLTextDiffList> groupEqualDiffsByLine(const VLTextDiffList &diffs,
                                                             const std::vector<VLRange> &lineRanges,
                                                             const QString &comparisonIndex);
    // The longest equality (by its primary range), the first among equals;
    // none when no equality is longer than 0.
    static std::optional<VLTextDiff> bestEqualityInDiffs(const VLTextDiffList &diffs);
    static VLInteger scoreEquality(const VLTextDiff &equality);
    // The index of the line in the window that holds the range's location, or
    // VLNotFound. The lines are sorted and do not overlap.
    static VLInteger indexOfLineRangeForRange(VLRange range, const std::vector<VLRange> &lineRanges,
                                              VLRange searchIndexRange);

protected:
    // Called instead of publishing when a check found the operation cancelled.
    virtual void operationDidStop() { }

    void publish(VLTextDiffList diffs, TSTextLayoutMarkerPairList layoutMarkers);

private:
    std::optional<VLTextDiffList> diffsByFillingGaps(const VLTextDiffList &wordDiffs, VLRange rangeA,
                                                     VLRange rangeB) const;
    void assembleMatchedLines(const std::vector<LinePair> &pairs, const QString &stringA, VLRange rangeA,
                              const std::vector<VLRange> &lineRangesA, const QString &stringB, VLRange rangeB,
                              const std::vector<VLRange> &lineRangesB, const VLTokenHashResult *blockTokens,
                              VLTextDiffList &diffs, TSTextLayoutMarkerPairList &layoutMarkers) const;
    // The tokens [tokensA) and [tokensB) of hash compared, merged and sorted,
    // as diffByWordStringA() does for the tokens of its ranges.
    VLTextDiffList diffTokens(const VLTokenHashResult &hash, VLRange tokensA, VLRange tokensB) const;

    VLTextDiffList m_inequalities;
    QString m_stringA;
    QString m_stringB;
    VLRange m_rangeA;
    VLRange m_rangeB;
    VLInteger m_whitespaceHandling = 0;
    TSCancelableTask *m_cancellableParentTask = nullptr;
    std::atomic<bool> m_cancelled{false};
    bool m_boundedSearch = false;
    bool m_leavesUnrelatedBlocks = false;
    // Set by a word search that ran out of budget; the operation's own thread only.
    mutable bool m_refinementGivenUp = false;
    std::optional<VLTextDiffList> m_diffResult;
    std::optional<TSTextLayoutMarkerPairList> m_layoutMarkersResult;
};
