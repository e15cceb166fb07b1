#pragma once

#include "TSScopeStateDescriptor.h"

// The state descriptor of the folder scope: the base's fields, where the data
// of each side is its root TSFileSystemItemRep and the difference data a
// TSFolderDifferenceRep. Main thread.
class TSFolderScopeStateDescriptor : public TSScopeStateDescriptor
{
public:
    std::unique_ptr<TSScopeStateDescriptor> copy() const override;
};
