#pragma once

#include <string>
#include <vector>

// The records `git diff --name-status -z` writes: a status, then one path,
// or for a rename or copy its source and its destination, every field ended
// by a NUL. Paths are git's bytes, never quoted.
struct TSGitNameStatusRecord
{
    // git's status letter: A, C, D, M, R, T, U or X.
    char status;
    // The same as path but for a rename or copy, where it is the source.
    std::string oldPath;
    std::string path;
    bool hasTwoPaths() const { return status == 'R' || status == 'C'; }
    bool operator==(const TSGitNameStatusRecord &) const = default;
};

// The whole records of an output; a record cut short, or anything after it,
// is left out, since its last path may be cut too.
std::vector<TSGitNameStatusRecord> TSGitNameStatusRecords(const std::string &output);
