#pragma once

#include "VLTextDiffGenerator.h"

#include <chrono>
#include <memory>
#include <optional>

// The default comparison: the legacy generator's two passes with three
// changes. Long stretches of the line pass are first peeled at both ends;
// every run of adjoining line insertions and deletions becomes one insertion
// followed by one deletion, so every changed block reaches the word pass
// whole; and the comparison can be bounded by a time limit counted from its
// start. Past the limit, a block still being refined (or not yet started)
// falls back to its two line differences, and a line pass still searching
// reports its remaining stretches as whole changes, so a comparison always
// ends. Threads, ownership and cancellation as for VLTextDiffGenerator.
class VLTextDiffGeneratorAdjusted : public VLTextDiffGenerator
{
public:
    static std::unique_ptr<VLTextDiffGeneratorAdjusted> differenceGenerator();
    static std::unique_ptr<VLTextDiffGeneratorAdjusted> differenceGeneratorWithTask(TSCancelableTask *task);
    using VLTextDiffGenerator::VLTextDiffGenerator;

    // Seconds from the start of the comparison; 0 or less means no limit.
    double timeoutInterval() const { return m_timeoutInterval; }
    void setTimeoutInterval(double seconds) { m_timeoutInterval = seconds; }

    std::optional<VLTextDiffList> diffByLineStringA(const QString &stringA, VLRange rangeA, const QString &stringB,
                                                    VLRange rangeB) override;

protected:
    // An insertion and a deletion, in either order, that adjoin on both sides.
    bool isChangedBlock(const VLTextDiff &first, const VLTextDiff &second) const override;
    std::unique_ptr<VLTextDiffInequalitiesByWordOperation> wordOperationForBlock(const VLTextDiff &first,
                                                                                 const VLTextDiff &second,
                                                                                 const QString &stringA,
                                                                                 const QString &stringB) const override;

private:
    // The statistic's start plus the time limit; nothing without a limit.
    std::optional<std::chrono::steady_clock::time_point> deadline() const;

    double m_timeoutInterval = 0;
};
