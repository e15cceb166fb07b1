#pragma once

#include "VLTextDiffInequalitiesByWordOperation.h"

#include <chrono>
#include <memory>
#include <optional>

// The word operation of the adjusted generator: the same block pass under a
// deadline. Past the deadline the operation counts as cancelled, so a running
// search stops, and instead of publishing nothing it publishes the cheap
// result: the block unrefined, as one change. Its inequalities are exactly
// the block's two line differences, in list order. Threads and ownership as
// for its base.
class VLTextDiffInequalitiesByWordOperationAdjusted : public VLTextDiffInequalitiesByWordOperation
{
public:
    using Clock = std::chrono::steady_clock;

    static std::unique_ptr<VLTextDiffInequalitiesByWordOperationAdjusted>
    operationWithInequalities(const VLTextDiffList &inequalities, const QString &stringA, VLRange rangeA,
                              const QString &stringB, VLRange rangeB, TSCancelableTask *cancellableTask);
    using VLTextDiffInequalitiesByWordOperation::VLTextDiffInequalitiesByWordOperation;

    // The parent's cancellation, the deadline, or the operation's own.
    bool isCancelled() const override;
    // Whether a deadline is set and has passed.
    bool isRunningTooLong() const;

    // Nothing means no deadline.
    std::optional<Clock::time_point> deadline() const { return m_deadline; }
    void setDeadline(std::optional<Clock::time_point> deadline) { m_deadline = deadline; }

protected:
    void operationDidStop() override;

private:
    std::optional<Clock::time_point> m_deadline;
};
