/*
 * Scans a pair of test folders, builds their comparison rows and finds a row by its path.
 */
#include "FolderScopeTestSupport.h"

#include "FolderComparisonTestSupport.h"
#include "TSFile.h"
#include "TSOrigin.h"
#include "TSResource.h"

#include <gtest/gtest.h>

void FolderPairFixture::compare()
{
    // Without this, comparing again could reuse representations made before a test changed the
    // trees.
    TSFileSystemItemRep::resetFileRepCache();
    const auto rootA = a.root();
    const auto rootB = b.root();
    rows = compareFolders(rootA, rootB, FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent);
    fileA = TSFile::makeWithResource(TSResource::makeResource(a.url(), false, TSOrigin::FileOpen));
    fileB = TSFile::makeWithResource(TSResource::makeResource(b.url(), false, TSOrigin::FileOpen));
}

std::shared_ptr<TSFolderScopeRowData> FolderPairFixture::row(const QString &relativePath) const
{
    const auto found = findRow(rows, relativePath);
    EXPECT_TRUE(found) << relativePath.toStdString();
    return found;
}
