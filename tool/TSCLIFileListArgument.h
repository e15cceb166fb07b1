#pragma once

#include "TSCLIFileArgument.h"

#include <QList>

// One item of the changeset command: the left and the right file, and the
// relative path given for this item only.
struct TSCLIFileListArgument
{
    QList<TSCLIFileArgument> files;
    std::optional<QString> relativePath;

    bool operator==(const TSCLIFileListArgument &) const = default;
};
