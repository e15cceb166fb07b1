/*
 * Makes the observer load folder trees and adds one condition to the base class's check: two trees
 * of unequal granularity give a difference only when data has just changed.
 */
#include "TSFolderScopeDataObserver.h"

#include "TSDataType.h"
#include "TSFile.h"
#include "TSFileSystemItemRep.h"

static std::shared_ptr<TSFileSystemItemRep> folderTreeOfFile(const std::shared_ptr<TSFile> &file)
{
    if (!file)
        return nullptr;
    return std::dynamic_pointer_cast<TSFileSystemItemRep>(
        file->dataForDataTypeIfPresent(TSDataTypeTSFileSystemItemRep).value<std::shared_ptr<TSDataRep>>());
}

TSFolderScopeDataObserver::TSFolderScopeDataObserver()
{
    setFileDataType(TSDataTypeTSFileSystemItemRep);
}

bool TSFolderScopeDataObserver::shouldBeginGenerationOfDifferenceData(bool dataDidChange)
{
    if (!TSScopeDataObserver::shouldBeginGenerationOfDifferenceData(dataDidChange))
        return false;
    const auto treeA = folderTreeOfFile(fileA());
    const auto treeB = folderTreeOfFile(fileB());
    // A side without a tree does not hold anything back here, because the base class has already
    // agreed.
    if (treeA && treeB && treeA->granularity() != treeB->granularity())
        return dataDidChange;
    return true;
}
