#pragma once

#include "VLRange.h"
#include "VLTokenHashResult.h"
#include "VLUniqueTokenSplitterResult.h"

#include <cstdint>
#include <optional>
#include <span>

class TSCancelableTask;

// Cuts a line comparison into small independent searches before the edit
// script runs. Lines that occur exactly once in A and once in B (unique
// lines) and that stand in the same order at the start and at the end of
// both unique sequences become anchors; the stretches between consecutive
// anchors are searched separately. A large file with a few scattered changes
// thus becomes many small searches instead of one long one.
//
// Holds a non-owning pointer to its owning task, which must outlive it and is
// polled for cancellation. Keeps nothing between calls; one thread at a time.
class VLUniqueTokenSplitter
{
public:
    // A null owner never cancels.
    explicit VLUniqueTokenSplitter(const TSCancelableTask *owningTask);

    const TSCancelableTask *cancelableOwner() const { return m_cancelableOwner; }
    bool isCancelled() const;

    // Splits the ranges (token indexes into the arrays) of two token arrays.
    // The occurrences are indexed by token number and count the whole
    // compared ranges; a token outside the table (the blank marker) is never
    // an anchor. The anchors themselves belong to no pair; anchors that
    // follow each other directly on both sides give no pair. Nothing when
    // the owner was cancelled.
    std::optional<VLUniqueTokenSplitterResult> splitArrayA(std::span<const VLTokenNumber> arrayA, VLRange rangeA,
                                                           std::span<const VLTokenNumber> arrayB, VLRange rangeB,
                                                           std::span<const VLTokenOccurrence> occurrences) const;

    // The length of the common prefix of the two ranges, and the length of
    // the common suffix of what follows that prefix.
    static void vl_calculateCommonPrefixAndSuffixForArrayA(std::span<const VLTokenNumber> arrayA, VLRange rangeA,
                                                           std::span<const VLTokenNumber> arrayB, VLRange rangeB,
                                                           VLInteger &commonPrefix, VLInteger &commonSuffix);

private:
    const TSCancelableTask *m_cancelableOwner;
};
