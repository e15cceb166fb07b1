#pragma once

#include "TSCancelableTask.h"
#include "TSDifferenceOptions.h"
#include "TSTextDifferenceRep.h"
#include "VLMergeRegions.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TSDataRep;
class TSPlainTextRep;
class TSText3UpDifferenceRep;
class TSTextRep;

// One run of a text comparison for the text difference task: the two sides
// (and the base of a three-way merge), the difference options, and what the
// run produced. The variants differ in the generator of one two-way
// comparison; this base carries the three-way step (automatic merge choices,
// conflicts and the merged text). Lives for one run; touched by the worker
// thread that runs it, and isCancelled() also by the engine's threads.
class TSLTextDifferenceAlgorithm : public TSCancelableTask
{
public:
    using Pointer = std::shared_ptr<TSLTextDifferenceAlgorithm>;
    using CancellationCheck = std::function<bool()>;
    using ReportProgress = std::function<void(double)>;
    using ReportInterimResult = std::function<void(const std::shared_ptr<TSDataRep> &)>;

    // A new algorithm of class Algorithm; null when a side is missing.
    template <class Algorithm>
    static std::shared_ptr<Algorithm> differenceAlgorithmWithTextA(std::shared_ptr<TSTextRep> textA,
                                                                   std::shared_ptr<TSTextRep> textB,
                                                                   const QVariantMap &options);

    // Stores the three values; never cancelled and reporting no progress until told otherwise.
    TSLTextDifferenceAlgorithm(std::shared_ptr<TSTextRep> textA, std::shared_ptr<TSTextRep> textB, QVariantMap options);
    ~TSLTextDifferenceAlgorithm() override;

    // Runs the comparison and sets result(); the base does nothing.
    void main() override;
    // Cancellation is only ever asked, through isCancelled().
    void cancel() override;
    bool isCancelled() const override;

    std::shared_ptr<TSTextRep> textA() const;
    std::shared_ptr<TSTextRep> textB() const;
    // Any representation: a base that is not plain text is compared as the empty text.
    std::shared_ptr<TSDataRep> textBase() const;
    void setTextBase(std::shared_ptr<TSDataRep> base);
    QVariantMap differenceOptions() const;

    // A TSTextDifferenceRep for two sides, a TSText3UpDifferenceRep for a
    // merge; null when cancelled or the engine gave nothing.
    std::shared_ptr<TSDataRep> result() const;
    void setResult(std::shared_ptr<TSDataRep> result);

    CancellationCheck cancellationCheck() const;
    // Before the run starts: isCancelled() reads the check without the lock.
    void setCancellationCheck(CancellationCheck check);
    ReportProgress reportProgress() const;
    void setReportProgress(ReportProgress report);
    ReportInterimResult reportInterimResultBlock() const;
    void setReportInterimResultBlock(ReportInterimResult report);

    TSTextDifferenceRep::Pointer differenceRepAB() const;
    void setDifferenceRepAB(TSTextDifferenceRep::Pointer rep);
    // The base is the first side, A (or B) the second.
    TSTextDifferenceRep::Pointer differenceRepBaseA() const;
    void setDifferenceRepBaseA(TSTextDifferenceRep::Pointer rep);
    TSTextDifferenceRep::Pointer differenceRepBaseB() const;
    void setDifferenceRepBaseB(TSTextDifferenceRep::Pointer rep);

    // The three-way step. Finds the regions of the merge from the base:
    // the changes of each side since the base, where those of both sides
    // overlap or touch joined into one region. False when cancelled.
    bool findMergeRegions(const QString &base, const QString &textA, const QString &textB);
    const std::vector<VLMergeRegion> &mergeRegions() const { return m_mergeRegions; }
    // A against B cut to the regions: one change pair for every region whose
    // A and B lines differ (refined word by word by the refinement), equality
    // pairs between. Null when cancelled or nothing refines.
    TSTextDifferenceRep::Pointer differenceRepABOfMergeRegions(const TSTextDiffRefinement &refinement,
                                                               const QString &textA, const QString &textB) const;
    // Sets the automatic merge choice of every change of differenceRepAB()
    // (which follows the regions): a region only A changed takes A, one only B
    // changed takes B, and one both changed differently is a conflict; the
    // count of conflicts.
    quint64 adjustMergeChoices();
    // The merged text (A's text with the choices applied, conflicts as empty
    // lines of A's height), one marker triplet per pair of differenceRepAB()
    // and the counts, as a three-way representation.
    std::shared_ptr<TSText3UpDifferenceRep>
    threeUpTextDifferenceForFileAPlainTextRep(const std::shared_ptr<TSTextRep> &fileA,
                                              const std::shared_ptr<TSTextRep> &fileB, quint64 conflictsCount,
                                              quint64 unresolvedConflictsCount) const;

protected:
    // The base's plain text, or the empty text.
    QString baseText() const;

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<TSTextRep> m_textA;
    std::shared_ptr<TSTextRep> m_textB;
    std::shared_ptr<TSDataRep> m_textBase;
    QVariantMap m_differenceOptions;
    std::shared_ptr<TSDataRep> m_result;
    CancellationCheck m_cancellationCheck;
    ReportProgress m_reportProgress;
    ReportInterimResult m_reportInterimResultBlock;
    TSTextDifferenceRep::Pointer m_differenceRepAB;
    TSTextDifferenceRep::Pointer m_differenceRepBaseA;
    TSTextDifferenceRep::Pointer m_differenceRepBaseB;
    // Only the run's own thread touches these.
    VLMergeLines m_mergeLines;
    std::vector<VLMergeRegion> m_mergeRegions;
};

template <class Algorithm>
std::shared_ptr<Algorithm> TSLTextDifferenceAlgorithm::differenceAlgorithmWithTextA(std::shared_ptr<TSTextRep> textA,
                                                                                    std::shared_ptr<TSTextRep> textB,
                                                                                    const QVariantMap &options)
{
    if (!textA || !textB)
        return nullptr;
    return std::make_shared<Algorithm>(std::move(textA), std::move(textB), options);
}
