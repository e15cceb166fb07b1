#pragma once

#include <QCborMap>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class TSLGitCommit;
class TSLGitHistoryItem;
class TSLGitReferenceNormalizer;

// One typed word of a Git revision expression: a commit, a reference, a
// range operator, an option such as "--staged", the index, the working
// copy, a worktree, or an expression with a suffix such as HEAD~2. A list
// of them says what a comparison shows. A plain value; any thread.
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

    TSLGitRevisionToken() = default;
    // In the members' order; most tokens are a kind and its value only.
    TSLGitRevisionToken(Type type, QString stringValue, QString userArgument = QString(),
                        std::shared_ptr<const TSLGitRevisionToken> underlyingToken = nullptr,
                        QString worktreeID = QString(), QString worktreeTitle = QString())
        : type(type)
        , stringValue(std::move(stringValue))
        , userArgument(std::move(userArgument))
        , underlyingToken(std::move(underlyingToken))
        , worktreeID(std::move(worktreeID))
        , worktreeTitle(std::move(worktreeTitle))
    {
    }

    Type type = Custom;
    // The resolved text: a full hash, a full reference name, an option, an expression.
    QString stringValue;
    // What the user typed where it differs from the value ("@" beside "HEAD");
    // for a worktree, and for Unstaged or Staged of another worktree, that
    // worktree's working-copy path. Null when absent.
    QString userArgument;
    // A complex revision's revision part.
    std::shared_ptr<const TSLGitRevisionToken> underlyingToken;
    QString worktreeID;
    QString worktreeTitle;

    static TSLGitRevisionToken worktreeRevision(const QString &revision, const QString &worktreeID,
                                                const QString &title, const QString &userArgument);
    // Commit tokens of the commit's full hash and of its first parent; nothing without that hash.
    static std::optional<TSLGitRevisionToken> revisionTokenForCommit(const TSLGitCommit &commit);
    static std::optional<TSLGitRevisionToken> firstParentRevisionTokenForCommit(const TSLGitCommit &commit);

    // The four characters that begin a revision suffix: "@^~:".
    static const QString &revisionSpecialCharacterSet();
    // The token of one revision argument: "@" and the special symbolic
    // references as references, a suffixed expression split into its
    // resolved revision and the suffix, a hash the repository knows
    // expanded to the full hash, else the normalizer's full reference name,
    // else a custom token of the argument itself.
    static TSLGitRevisionToken resolveGitRevision(const QString &argument, const TSLGitReferenceNormalizer &normalizer);

    // The revision part of a complex revision (the text before its first
    // "@", "^", "~" or ":"); the whole text for every other type.
    QString revisionString() const;
    // A complex revision's suffix from its first suffix character on; null otherwise.
    QString parameterString() const;
    // "Custom", "Commit", … ; "Custom" for a value outside 1-11.
    static QString typeName(int type);
    QString description() const;

    // The tokens in their order without each "--staged" or "--cached" option
    // that stands before the last Staged token: the Staged token already says it.
    static QList<TSLGitRevisionToken> cleanedTokenList(const QList<TSLGitRevisionToken> &tokens);
    // The token that selects a history item's version; none for a type without one.
    static std::optional<TSLGitRevisionToken> revisionTokenForHistoryItem(const TSLGitHistoryItem &item);

    // Keys "type", "underlying", "stringValue", "userArgument", "worktreeID",
    // "worktreeTitle"; none is required. A stored type 3 that carries
    // worktree fields reads as a worktree token.
    QCborMap encode() const;
    static TSLGitRevisionToken decode(const QCborMap &archive);

    // Equal fields, underlying tokens compared by value.
    bool operator==(const TSLGitRevisionToken &other) const;
};

// True for the types that name a version: 1, 2 and 5 to 11.
bool TSLGitRevisionTokenTypeIsRevision(qint64 type);
