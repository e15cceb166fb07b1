/*
 * Puts a time limit on the word pass by adding the deadline to the cancellation check that the
 * base class already polls. Once that check has stopped the pass, the stop hook reads the clock
 * again to tell a timeout, which still yields a result, from a plain cancellation, which yields
 * none.
 */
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

void VLTextDiffInequalitiesByWordOperationAdjusted::operationDidStop()
{
    // The steady clock never runs backwards, so a deadline that stopped the pass still counts as
    // passed here.
    if (isRunningTooLong())
        generateCheapResult();
}
