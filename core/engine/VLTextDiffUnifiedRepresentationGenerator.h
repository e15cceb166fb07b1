#pragma once

#include "TSTextLayoutMarkerPair.h"
#include "VLTextDiffUnifiedRepresentationResult.h"
#include "VLTextEditGenerator.h"
#include "VLUnifiedTextPlan.h"

#include <QString>

#include <optional>

class TSCancelableTask;

// Lays the two texts of a two-way comparison out as one unified text: each
// equality once (side A's text), each change as side A's text followed by
// side B's. On the way it records, in place, every marker's line numbers in
// its own text, its range and line numbers in the unified text, and every
// edit's unified range; then it sets every edit's line range in its own
// text. The text itself is left as a plan, written (with the edits' line
// ranges in it) when a reader asks for it. Serves one run on the caller's thread; holds a
// non-owning pointer to its owning task, which must outlive it and is polled
// for cancellation.
class VLTextDiffUnifiedRepresentationGenerator
{
public:
    // A null owner never cancels.
    explicit VLTextDiffUnifiedRepresentationGenerator(const TSCancelableTask *owningTask);

    const TSCancelableTask *cancelableOwner() const { return m_cancelableOwner; }
    bool isCancelled() const;

    // The marker pairs and the edit pairs must be in text order on both
    // sides and their ranges must lie within the strings. Nothing when the
    // owner was cancelled (the ranges set so far stay set).
    std::optional<VLTextDiffUnifiedRepresentationResult>
    calculateUnifiedRepresentationWithStringA(const QString &stringA, const QString &stringB,
                                              const TSTextLayoutMarkerPairList &layoutMarkerPairs,
                                              const VLTextEditPairList &editPairs) const;

    // The plan of the unified text alone, setting the markers' ranges and the
    // edits' unified character ranges; nothing when cancelled. An edit pair found in
    // several marker pairs takes its ranges from the last one, except on a
    // side where its edit lies outside that pair's marker. In the last pair,
    // side B's part goes first when side A's part does not end with a line
    // break and side B's part is empty or does, so that A's unterminated
    // last line does not run into B's first line.
    std::optional<VLUnifiedTextPlan> unifiedTextPlanForStringA(const QString &stringA, const QString &stringB,
                                                               const TSTextLayoutMarkerPairList &layoutMarkerPairs,
                                                               const VLTextEditPairList &editPairs) const;

    // The run of edit pairs that lie inside the marker pair on its reference
    // side (B for an insertion, A otherwise); a zero-length edit at either
    // end counts. The edit pairs must be in text order.
    static VLTextEditPairList editPairsInArray(const VLTextEditPairList &editPairs,
                                               const TSTextLayoutMarkerPair &layoutMarkerPair);

private:
    // Sets the edits' own line ranges and hands them to the plan for their unified ones.
    void setLineRanges(const QString &stringA, const QString &stringB, const VLTextEditPairList &editPairs,
                       VLUnifiedTextPlan &plan) const;

    const TSCancelableTask *m_cancelableOwner;
};
