#pragma once

#include "TSLTextDifferenceAlgorithm.h"

// Whole lines only, two sides only: the base is never read and no interim
// result is ever reported (the generator has no interim stage); only
// result() is set. Threads as for the base.
class TSLTextDifferenceAlgorithmBasicLines : public TSLTextDifferenceAlgorithm
{
public:
    using TSLTextDifferenceAlgorithm::TSLTextDifferenceAlgorithm;

    void main() override;
};
