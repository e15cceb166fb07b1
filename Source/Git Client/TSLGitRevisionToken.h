#pragma once

#include <QList>
#include <QString>

#include <optional>

struct TSLGitHistoryItem;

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

    // The revision part of a complex revision (the text before its first
    // "@", "^", "~" or ":"); the whole text for every other type.
    QString revisionString() const;
    // A complex revision's suffix from its first suffix character on; empty otherwise.
    QString parameterString() const;

    // The tokens in their order without each "--staged" or "--cached" option
    // that stands before the last Staged token: the Staged token already says it.
    static QList<TSLGitRevisionToken> cleanedTokenList(const QList<TSLGitRevisionToken> &tokens);
    // The token that selects a history item's version: Unstaged "Working Copy",
    // Staged "Staged", the commit's full hash, Custom "Patch" or Custom "Most
    // Recent Versions"; none for a commit item without a commit.
    static std::optional<TSLGitRevisionToken> revisionTokenForHistoryItem(const TSLGitHistoryItem &item);

    bool operator==(const TSLGitRevisionToken &) const = default;
};
