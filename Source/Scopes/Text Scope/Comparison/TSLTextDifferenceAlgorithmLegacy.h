#pragma once

#include "TSLTextDifferenceAlgorithm.h"

// The legacy line-and-word comparison: A against B, and for a merge also the
// base against each side followed by the three-way step. Threads as for the base.
class TSLTextDifferenceAlgorithmLegacy : public TSLTextDifferenceAlgorithm
{
public:
    using TSLTextDifferenceAlgorithm::TSLTextDifferenceAlgorithm;

    void main() override;

    // One two-way comparison with this algorithm's generator: null when
    // cancelled or the engine gave nothing. Interim results go to
    // reportInterimResultBlock() only when asked for here and one is set.
    TSTextDifferenceRep::Pointer differenceRepWithFirstString(const QString &first, const QString &second,
                                                              bool calculateUnifiedDiff, bool reportInterimResults);

protected:
    // The generator's name among the difference options' algorithm names.
    virtual QString generatorName() const;
};
