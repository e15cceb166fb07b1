#pragma once

#include "TSLTextDifferenceAlgorithmLegacy.h"

// The legacy run on the adjusted generator, the only one that honours the
// options' time limit. Threads as for the base.
class TSLTextDifferenceAlgorithmAdjustedLegacy : public TSLTextDifferenceAlgorithmLegacy
{
public:
    using TSLTextDifferenceAlgorithmLegacy::TSLTextDifferenceAlgorithmLegacy;

protected:
    QString generatorName() const override;
};
