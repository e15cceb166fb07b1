#pragma once

#include "PLError.h"

#include <QHash>
#include <QList>

#include <memory>

class TSResource;

// The files that one request left out of a comparison: those whose type no
// scope supports or whose data could not be read (with the errors met for
// some of them), and those whose type does not match the comparison they
// were meant for. Every part is always there; empty stands for none. A plain
// value.
struct TSIgnoredFiles
{
    QList<std::shared_ptr<TSResource>> unsupportedFiles;
    QHash<TSResource *, PLError> unsupportedFilesErrors;
    QList<std::shared_ptr<TSResource>> outOfScopeFiles;

    bool isEmpty() const { return unsupportedFiles.isEmpty() && outOfScopeFiles.isEmpty(); }
    // The unsupported files, then the out-of-scope ones.
    QList<std::shared_ptr<TSResource>> allFiles() const { return unsupportedFiles + outOfScopeFiles; }
};
