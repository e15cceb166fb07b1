/*
 * Runs a whole folder comparison for a test, from two root items to the rows a user would see.
 * compareFolders hashes both trees first, because the difference is computed from the items after
 * their hashes are known, and then feeds the differences and both name-sorted listings to the row
 * generator. findRow and rowPath look up single rows in the resulting tree.
 */
#include "FolderComparisonTestSupport.h"

#include "FileTestSupport.h"
#include "TSComparedFolders.h"
#include "TSCoreAdditions.h"
#include "TSCoreFolderDifferenceGenerator.h"
#include "TSFolderScopeContentsGenerator.h"

#include <gtest/gtest.h>

TSFolderScopeRowData::Rows compareFolders(const std::shared_ptr<TSFileSystemItemRep> &rootA,
                                          const std::shared_ptr<TSFileSystemItemRep> &rootB,
                                          FileSystemItemRepHashGranularity granularity)
{
    // Each walk knows the other root, as in a comparison window, and leaves
    // unread what the other side holds no file of the same size for.
    const int comparison = 0;
    // Both roots join before either is hashed, so the first walk already knows the second root.
    // The address of the local serves as a key unique to this call.
    TSComparedFolders::shared().join(&comparison, TSNativePathOfFileURL(rootA->url()));
    TSComparedFolders::shared().join(&comparison, TSNativePathOfFileURL(rootB->url()));
    EXPECT_TRUE(hashItem(rootA, granularity).error.isNull());
    EXPECT_TRUE(hashItem(rootB, granularity).error.isNull());
    TSComparedFolders::shared().leave(&comparison);
    const auto difference = TSCoreFolderDifferenceGenerator::processFileSystemItemRepA(rootA, rootB);
    const TSFolderScopeContentsGenerator generator(difference->folderDiffs(), rootA->nameSortedContentsAscending(),
                                                   rootB->nameSortedContentsAscending());
    return generator.contentsWithParent(nullptr, TSFolderScopeSortSelectionA, TSFolderScopeSortTypeFileName, true);
}

QString rowPath(const TSFolderScopeRowData &row)
{
    return row.fileRepA() ? row.fileRepA()->relativePath() : row.fileRepB()->relativePath();
}

std::shared_ptr<TSFolderScopeRowData> findRow(const TSFolderScopeRowData::Rows &rows, const QString &relativePath)
{
    for (const auto &row : rows) {
        if (rowPath(*row) == relativePath)
            return row;
        // A row without contents counts as an empty list, which ends the recursion at the leaves.
        if (const auto child = findRow(row->contents().value_or(TSFolderScopeRowData::Rows()), relativePath))
            return child;
    }
    return nullptr;
}
