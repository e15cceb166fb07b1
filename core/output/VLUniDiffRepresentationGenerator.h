#pragma once

#include "VLRange.h"
#include "VLTextDiff.h"
#include "VLUniDiffChunk.h"

#include <QList>
#include <QString>

#include <optional>

class TSCancelableTask;

// Turns the line differences of a two-way comparison into the hunks of a
// unified-diff patch, without file header lines. An equality of 6 lines or
// more ends one hunk and starts the next; shorter ones stay inside a hunk.
// A generator serves one calculation on one thread. The owning task is not
// owned: it must outlive the calculation, and is polled for cancellation
// before each difference and each hunk.
class VLUniDiffRepresentationGenerator
{
public:
    // A null owner never cancels.
    explicit VLUniDiffRepresentationGenerator(const TSCancelableTask *owningTask = nullptr);

    const TSCancelableTask *cancelableOwner() const { return m_cancelableOwner; }
    bool isCancelled() const;

    // The hunks' text for differences in text order (insertions and
    // deletions; equalities may be given too); empty when nothing changed,
    // nothing when cancelled. Differences without text take it from their
    // side's string. The compared ranges are those of the whole texts: line
    // numbers count from the start of each string.
    std::optional<QString> calculateUniDiffRepresentationForDiffs(const VLTextDiffList &diffs, const QString &stringA,
                                                                  VLRange rangeA, const QString &theStringB,
                                                                  VLRange rangeB);

    // The hunks so far, in text order, including those without a change.
    const QList<VLUniDiffChunk> &chunks() const { return m_chunks; }

private:
    VLUniDiffChunk &currentChunk();
    void actOn(const VLTextDiff &diff);

    const TSCancelableTask *m_cancelableOwner;
    QList<VLUniDiffChunk> m_chunks;
};
