#pragma once

#include "FileTestSupport.h"
#include "TSFolderScopeRowData.h"

#include <QString>

#include <memory>

class TSFile;

// Two folder trees made by a test, compared to content granularity as the
// folder scope compares them, with a document file for each side.
class FolderPairFixture
{
public:
    FolderFixture a;
    FolderFixture b;

    // Scans both trees afresh and builds the rows, sorted by name.
    void compare();

    std::shared_ptr<TSFile> fileA;
    std::shared_ptr<TSFile> fileB;
    TSFolderScopeRowData::Rows rows;

    // The row at the path below the compared folders ("/dir/file"); fails the test when absent.
    std::shared_ptr<TSFolderScopeRowData> row(const QString &relativePath) const;
};
