#include "VLTextDiffInequalitiesByWordOperationAdjusted.h"

std::unique_ptr<VLTextDiffInequalitiesByWordOperationAdjusted>
VLTextDiffInequalitiesByWordOperationAdjusted::operationWithInequalities(const VLTextDiffList &inequalities,
                                                                         const QString &stringA, VLRange rangeA,
                                                                         const QString &stringB, VLRange rangeB,
                                                                         TSCancelableTask *cancellableTask)
{
    auto operation = std::make_unique<VLTextDiffInequalitiesByWordOperationAdjusted>(inequalities, stringA, rangeA,
                                                                                      stringB, rangeB);
    operation->setCancellableParentTask(cancellableTask);
    return operation;
}

bool VLTextDiffInequalitiesByWordOperationAdjusted::isCancelled() const
{
    return VLTextDiffInequalitiesByWordOperation::isCancelled() || isRunningTooLong();
}

bool VLTextDiffInequalitiesByWordOperationAdjusted::isRunningTooLong() const
{
    return m_deadline && Clock::now() > *m_deadline;
}

void VLTextDiffInequalitiesByWordOperationAdjusted::generateCheapResult()
{
    const VLTextDiffList diffs = inequalities().mid(0, 2);
    TSTextLayoutMarkerPairList pairs;
    for (const VLTextDiff &diff : diffs)
        pairs.append(
            TSTextLayoutMarkerPair::markerPairWithRangeA(diff.rangeA(), diff.rangeB(), TSTextLayoutMarkerTypeChange));
    publish(diffs, std::move(pairs));
}

void VLTextDiffInequalitiesByWordOperationAdjusted::operationDidStop()
{
    if (isRunningTooLong())
        generateCheapResult();
}
