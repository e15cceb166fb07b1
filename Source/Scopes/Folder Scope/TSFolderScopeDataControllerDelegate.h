#pragma once

#include "TSFolderMergeChoice.h"
#include "TSFolderScopeRowData.h"

class TSFolderScopeDataController;

// Asked by the folder scope data controller before it stages a choice, and by
// the folder outlines whether a side's folder is still being read; the folder
// scope view controller answers. Main thread.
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
    // Position 0 is side A, 1 side B.
    virtual bool hasUnfinishedImportsForPosition(quint64 /*position*/) const { return false; }
};
