#pragma once

#include <string>

#include <optional>

// One file argument of the tool as its parser, its argument forms and its
// interpreter pass it on: the path exactly as written, whether the user marked
// it a snapshot, and whether it is a copy of a stream that the tool deletes.
struct TSCLIFileArgument
{
    std::string path;
    // Set only when a snapshot option followed the file.
    std::optional<bool> isTemporary;
    // Set (to true) only on copies of standard input or of a descriptor path.
    std::optional<bool> deleteOnExit;

    bool operator==(const TSCLIFileArgument &) const = default;
};
