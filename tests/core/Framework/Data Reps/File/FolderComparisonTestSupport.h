#pragma once

#include "TSFileSystemItemRep.h"
#include "TSFolderScopeRowData.h"

#include <QString>

#include <memory>

// Hashes both roots at the granularity (failing the test on an error), each
// walk knowing the other root as a comparison window's do, and
// builds the rows of the top level with their subtrees, as the folder scope
// does after its folder difference operation: by name, ascending.
TSFolderScopeRowData::Rows compareFolders(const std::shared_ptr<TSFileSystemItemRep> &rootA,
                                          const std::shared_ptr<TSFileSystemItemRep> &rootB,
                                          FileSystemItemRepHashGranularity granularity);

// The row of the path below the compared folders ("/dir/file"), searched
// through the whole tree; null when absent.
std::shared_ptr<TSFolderScopeRowData> findRow(const TSFolderScopeRowData::Rows &rows, const QString &relativePath);

// The row's relative path, from whichever side has it.
QString rowPath(const TSFolderScopeRowData &row);
