#pragma once

#include "VLRange.h"
#include "VLTextDiff.h"
#include "VLTextDiffGeneratorStatistic.h"
#include "VLTextDiffResult.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class TSCancelableTask;
class VLTextDiffInequalitiesByWordOperation;

// Compares two whole texts line by line and then word by word: the legacy
// algorithm, and the frame that every generator shares (owning task,
// whitespace handling, interim report, statistic). The line pass numbers the
// lines, splits them at unique lines and finds the edit script of every
// stretch; the word pass refines every changed block (lines of A replaced by
// lines of B) in its own operation, the operations running in parallel on
// this generator's own thread pool, and turns every other line difference
// into a change of whole lines, in runs on the same pool.
//
// A generator serves one comparison: made, configured, called once on the
// caller's thread (which blocks while the word pass runs) and dropped. The
// owning task is not owned: it must outlive the comparison, and its
// isCancelled() is read from the caller's thread and from the word pass's
// threads. A cancelled comparison returns nothing and reports nothing.
class VLTextDiffGenerator
{
public:
    using ReportInterimResultBlock = std::function<void(const VLTextDiffResult &)>;

    // A generator without owning task, never cancelled.
    static std::unique_ptr<VLTextDiffGenerator> differenceGenerator();
    static std::unique_ptr<VLTextDiffGenerator> differenceGeneratorWithTask(TSCancelableTask *task);
    explicit VLTextDiffGenerator(TSCancelableTask *task = nullptr);
    virtual ~VLTextDiffGenerator();
    VLTextDiffGenerator(const VLTextDiffGenerator &) = delete;
    VLTextDiffGenerator &operator=(const VLTextDiffGenerator &) = delete;

    // The result, or nothing when the task was cancelled. Empty and identical
    // texts get the trivial result at once, without interim report.
    std::optional<VLTextDiffResult> differencesBetweenString(const QString &stringA, const QString &stringB);

    // The tokenizers' whitespace mode: 0 exact, 1 without line terminators,
    // 2 also without leading and trailing whitespace.
    VLInteger whitespaceHandling() const { return m_whitespaceHandling; }
    void setWhitespaceHandling(VLInteger whitespaceHandling) { m_whitespaceHandling = whitespaceHandling; }
    // Called once, on the comparing thread, with the line-level result
    // before the word pass starts; never for a trivial or cancelled comparison.
    ReportInterimResultBlock reportInterimResultBlock() const;
    void setReportInterimResultBlock(ReportInterimResultBlock block);
    // On (the default), a line or word search whose shortest script would
    // cost more than its budget gives the bounded script instead
    // (VLSESGenerator::setBoundedSearch); off, every search is exact.
    bool boundedSearch() const { return m_boundedSearch; }
    void setBoundedSearch(bool bounded) { m_boundedSearch = bounded; }
    const VLTextDiffGeneratorStatistic &statistic() const { return m_statistic; }
    TSCancelableTask *task() const { return m_task; }
    void setTask(TSCancelableTask *task) { m_task = task; }

    // The whole comparison; the ranges of the texts are those of the whole
    // strings (the line pass always covers both whole texts).
    std::optional<VLTextDiffResult> diffString(const QString &stringA, VLRange rangeA, const QString &stringB,
                                               VLRange rangeB);
    // The line differences (insertions and deletions only, with character
    // ranges, sorted) of both whole texts, whatever the ranges; nothing when
    // the task was cancelled.
    virtual std::optional<VLTextDiffList> diffByLineStringA(const QString &stringA, VLRange rangeA,
                                                            const QString &stringB, VLRange rangeB);
    // The word pass over the line differences of both texts: the complete
    // result, or nothing when the task was cancelled.
    std::optional<VLTextDiffResult> refinedDifferencesWithLineDiffs(const VLTextDiffList &lineDiffs,
                                                                    const QString &stringA, const QString &stringB);

    // A side's text put together again from the texts of the differences:
    // every Equal, with every Delete for "A" and every Insert for any other key.
    static QString sourceStringAForDiffs(const VLTextDiffList &diffs);
    static QString sourceStringBForDiffs(const VLTextDiffList &diffs);
    static QString sourceStringWithComparisonIndex(const QString &comparisonIndex, const VLTextDiffList &diffs);

protected:
    bool isCancelled() const;
    VLTextDiffGeneratorStatistic &mutableStatistic() { return m_statistic; }

    // Whether the first difference's ranges end, on both sides, where the
    // second's begin.
    static bool adjoinsOnBothSides(const VLTextDiff &first, const VLTextDiff &second);
    // Whether two line differences, in list order, form a block for the word
    // pass: here an insertion followed by a deletion that adjoins it.
    virtual bool isChangedBlock(const VLTextDiff &first, const VLTextDiff &second) const;
    // The operation that refines such a block; made on a thread of the word
    // pass, so it only reads the generator's settings.
    virtual std::unique_ptr<VLTextDiffInequalitiesByWordOperation> wordOperationForBlock(const VLTextDiff &first,
                                                                                         const VLTextDiff &second,
                                                                                         const QString &stringA,
                                                                                         const QString &stringB) const;

private:
    VLInteger m_whitespaceHandling = 0;
    bool m_boundedSearch = true;
    mutable std::mutex m_blockMutex;
    ReportInterimResultBlock m_reportInterimResultBlock;
    VLTextDiffGeneratorStatistic m_statistic;
    TSCancelableTask *m_task;
};
