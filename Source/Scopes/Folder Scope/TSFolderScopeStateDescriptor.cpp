/*
 * Copies the state into a new descriptor of the same derived type.
 */
#include "TSFolderScopeStateDescriptor.h"

std::unique_ptr<TSScopeStateDescriptor> TSFolderScopeStateDescriptor::copy() const
{
    auto copy = std::make_unique<TSFolderScopeStateDescriptor>();
    copyStateTo(*copy);
    return copy;
}
