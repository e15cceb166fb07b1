#pragma once

#include <QString>

// One word of a Git revision argument as the Git client reads it: its kind
// and its text. Types 0 (custom), 3 (a revision sequence operator) and 4 (an
// option) name no version of a file; every other type names one. A plain value.
struct TSLGitRevisionToken
{
    enum Type : int {
        Custom = 0,
        Commit = 1,
        Reference = 2,
        RevisionSequenceOperator = 3,
        Option = 4,
        Unstaged = 5,
        Staged = 6,
        ComplexRevision = 7,
        ComplexRevisionWithReference = 8,
        ComplexRevisionWithCommit = 9,
        Worktree = 10,
        LiveWorkingCopy = 11,
    };

    Type type = Custom;
    QString stringValue;

    bool namesVersion() const { return type != Custom && type != RevisionSequenceOperator && type != Option; }
};
