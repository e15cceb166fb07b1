/*
 * Runs the inherited legacy comparison and merge on the adjusted generator.
 */
#include "TSLTextDifferenceAlgorithmAdjustedLegacy.h"

#include "TSDifferenceOptions.h"

QString TSLTextDifferenceAlgorithmAdjustedLegacy::generatorName() const
{
    return TSDifferenceOptionAdjustedLegacy;
}
