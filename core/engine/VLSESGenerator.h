#pragma once

#include "VLRange.h"
#include "VLTextDiff.h"
#include "VLTokenHashInfo.h"

#include <QString>

#include <cstdint>
#include <span>

class TSCancelableTask;

// How a script search ended: with a shortest script; over its budget, with
// the bounded script of VLBoundedEditScript; or with that search's budget
// spent too, so that part of the ranges stayed unmatched.
enum class VLSESOutcome { Shortest, Bounded, Exhausted };

// Finds a shortest edit script between two ranges of token arrays: the fewest
// single-element inserts and deletes that turn range A into range B, by
// Myers' linear-space divide and conquer. Every line and word comparison of
// the engine ends here. Holds a non-owning pointer to its owning task, which
// must outlive it and is polled for cancellation while a search runs. Used by
// one thread at a time; the owner may be cancelled from any thread.
class VLSESGenerator
{
public:
    // A null owner never cancels.
    explicit VLSESGenerator(const TSCancelableTask *owningTask);

    const TSCancelableTask *cancelableOwner() const { return m_cancelableOwner; }
    bool isCancelled() const;

    // Off (the default): every script is a shortest one, whatever it costs.
    // On: a search for a shortest script that spends more than its budget,
    // which grows with the length of the two ranges, is given up for the
    // bounded script, which costs about linear time.
    bool boundedSearch() const { return m_boundedSearch; }
    void setBoundedSearch(bool bounded) { m_boundedSearch = bounded; }

    // When the arrays hold dense token numbers below this count (or the
    // blank marker), a bounded search first counts the tokens of the two
    // ranges and goes straight to the bounded script when the count proves
    // that the shortest one would spend its whole budget anyway: unrelated
    // ranges then cost no failed search. 0 (the default): no counting.
    void setTokenNumberCount(VLTokenNumber count) { m_tokenNumberCount = count; }

    // Inserts and Deletes in text order, with ranges in element indexes; of
    // several shortest scripts, the one the middle-snake tie order picks.
    // Adjacent edits are not merged. With generateEqualityDiffs, Equals are
    // added for the common prefix and suffix of the two ranges only (matches
    // found inside are left as gaps between the edits), and two ranges that
    // match element for element give one Equal (an empty one for two empty
    // ranges). A search cancelled by the owner gives an empty list. outcome,
    // when given, tells how the search ended.
    VLTextDiffList sesArrayA(std::span<const VLTokenNumber> arrayA, VLRange rangeA,
                             std::span<const VLTokenNumber> arrayB, VLRange rangeB, bool generateEqualityDiffs,
                             VLSESOutcome *outcome = nullptr) const;

    // The script between two ranges of UTF-16 units, with Inserts and Deletes
    // only, in positions of the whole strings. Empty when cancelled.
    VLTextDiffList sesStringA(const QString &stringA, VLRange rangeA, const QString &stringB, VLRange rangeB) const;

private:
    // The work that counting the tokens proves a shortest-script search of
    // the two (stripped) ranges would spend at least; 0 when they are not
    // counted (no token count set, an empty range, or ranges too short to
    // spend the budget even with every element edited).
    std::int64_t leastCheckedWork(std::span<const VLTokenNumber> arrayA, VLRange rangeA,
                                  std::span<const VLTokenNumber> arrayB, VLRange rangeB, std::int64_t budget) const;

    const TSCancelableTask *m_cancelableOwner;
    bool m_boundedSearch = false;
    VLTokenNumber m_tokenNumberCount = 0;
};
