/*
 * Passes its arguments unchanged to VLSearchOperation and has an empty main(), so running it
 * touches no results.
 */
#include "VLRegExSearchOperation.h"

VLRegExSearchOperation::VLRegExSearchOperation(const QString &sourceString, VLRange searchRange,
                                               const QVariant &searchArgument, std::optional<VLSearchOptions> options)
    : VLSearchOperation(sourceString, searchRange, searchArgument, options)
{
}

void VLRegExSearchOperation::main()
{
}
