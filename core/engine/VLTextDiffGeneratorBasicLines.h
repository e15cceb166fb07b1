#pragma once

#include "VLRange.h"
#include "VLTextDiff.h"
#include "VLTextDiffResult.h"
#include "VLTokenHashResult.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class TSCancelableTask;

// Compares two whole texts by lines only, patience style: it peels equal and
// one-sided lines off both ends of the remaining stretch, then pins the
// stretch at one line that occurs exactly once on each side (taken from the
// longest run of such lines in A) and goes on with the two halves around it.
// There is no word pass: the line differences are also the word differences,
// and every inserted or deleted run of lines is one change pair.
//
// A generator serves one comparison: made, configured, called once on the
// caller's thread and dropped. The owning task is not owned: it must outlive
// the comparison; it is asked about cancellation before and after the line
// pass only. A cancelled comparison returns nothing and reports nothing.
class VLTextDiffGeneratorBasicLines
{
public:
    using ReportInterimResultBlock = std::function<void(const VLTextDiffResult &)>;

    // A generator without owning task, never cancelled.
    static std::unique_ptr<VLTextDiffGeneratorBasicLines> differenceGenerator();
    static std::unique_ptr<VLTextDiffGeneratorBasicLines> differenceGeneratorWithTask(TSCancelableTask *task);
    explicit VLTextDiffGeneratorBasicLines(TSCancelableTask *task = nullptr);
    VLTextDiffGeneratorBasicLines(const VLTextDiffGeneratorBasicLines &) = delete;
    VLTextDiffGeneratorBasicLines &operator=(const VLTextDiffGeneratorBasicLines &) = delete;

    // The result, or nothing when the task was cancelled. Empty and identical
    // texts get the trivial result at once.
    std::optional<VLTextDiffResult> differencesBetweenString(const QString &stringA, const QString &stringB);

    // The line tokenizer's whitespace mode: 0 exact, 1 without line
    // terminators, 2 also without leading and trailing whitespace.
    VLInteger whitespaceHandling() const { return m_whitespaceHandling; }
    void setWhitespaceHandling(VLInteger whitespaceHandling) { m_whitespaceHandling = whitespaceHandling; }
    // Accepted like the other generators' block and never called: this
    // generator has no interim stage.
    ReportInterimResultBlock reportInterimResultBlock() const;
    void setReportInterimResultBlock(ReportInterimResultBlock block);
    TSCancelableTask *task() const { return m_task; }
    void setTask(TSCancelableTask *task) { m_task = task; }

    // The line differences (equalities, insertions and deletions, with
    // character ranges and no texts, merged and sorted) of both whole texts,
    // whatever the ranges.
    VLTextDiffList diffByLineStringA(const QString &stringA, VLRange rangeA, const QString &stringB,
                                     VLRange rangeB) const;

    // The differences, in token indexes and text order, of the lines of the
    // two remaining ranges of a line hash. Which lines are unique or
    // one-sided is decided by their counts inside the ranges; the result's
    // occurrence table serves as working space and holds zeros on return.
    static VLTextDiffList patienceLineDiffsForHashResult(VLTokenHashResult &hashResult, VLRange remainingRangeA,
                                                         VLRange remainingRangeB);

private:
    bool isCancelled() const;

    VLInteger m_whitespaceHandling = 0;
    mutable std::mutex m_blockMutex;
    ReportInterimResultBlock m_reportInterimResultBlock;
    TSCancelableTask *m_task;
};
