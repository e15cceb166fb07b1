#pragma once

#include "TSCLIFileArgument.h"

#include <string>
#include <vector>

// One item of the changeset command: the left and the right file, and the
// relative path given for this item only.
struct TSCLIFileListArgument
{
    std::vector<TSCLIFileArgument> files;
    std::optional<std::string> relativePath;

    bool operator==(const TSCLIFileListArgument &) const = default;
};
