#pragma once

#include "TSFolderMergeChoice.h"
#include "TSFolderScopeRowData.h"

class TSFolderScopeDataController;

// Asked by the folder scope data controller before it stages a choice; the
// folder scope view controller answers. Main thread.
class TSFolderScopeDataControllerDelegate
{
public:
    virtual ~TSFolderScopeDataControllerDelegate() = default;
    virtual bool folderScopeDataControllerShouldStageMergesForRowItems(TSFolderScopeDataController &,
                                                                       const TSFolderScopeRowData::Rows &,
                                                                       TSFolderMergeChoice)
    {
        return true;
    }
};
