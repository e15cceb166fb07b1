#pragma once

#include "TSLGitReference.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class TSLGitCommit;
class TSLGitRepository;
struct TSLGitRevisionToken;

// A repository's references and the commits that names, hashes and revision
// expressions stand for, asked of the Git service through its repository.
// The full reference names are kept (an empty list too) until the repository
// says that a reference changed. Owned by its TSLGitRepository; any thread,
// the synchronous questions blocking their caller.
class TSLGitRepositoryReferences
{
public:
    using CommitPointer = std::shared_ptr<TSLGitCommit>;
    using ReferenceCompletion = std::function<void(const std::optional<TSLGitReference> &reference)>;
    using ReferencesCompletion = std::function<void(const QList<TSLGitReference> &references)>;

    explicit TSLGitRepositoryReferences(TSLGitRepository &repository);

    QStringList allReferenceNames();
    QList<TSLGitReference> allReferencesSorted(bool sorted, bool includingHEAD);
    void forgetReferenceNames();
    void requestBranchReferenceSearchForCommit(const CommitPointer &commit, const QList<TSLGitReference> &hints,
                                               ReferenceCompletion completion);
    void requestBranchReferenceSearchForCommit(const CommitPointer &commit, ReferenceCompletion completion);
    QString firstMatchingReferenceShorthandForCommit(const CommitPointer &commit);
    // One request for many commits: hash to the first matching reference's shorthand; empty without a connection.
    QHash<QString, QString> firstMatchingReferenceShorthandsForCommitHashes(const QStringList &hashes);
    QString firstMatchingReferenceNameForCommit(const CommitPointer &commit);
    std::optional<TSLGitReference> firstMatchingReferenceForCommit(const CommitPointer &commit);
    void requestFirstMatchingReferenceForCommit(const CommitPointer &commit, ReferenceCompletion completion);
    QStringList referenceNamesForCommit(const CommitPointer &commit);
    void requestCorrespondingReferencesForCommit(const CommitPointer &commit, ReferencesCompletion completion);
    // The full name a symbolic name ("HEAD" for a null one) resolves to.
    QString resolvedReferenceNameForReferenceName(const QString &name);
    CommitPointer commitForHash(const QString &hash);
    CommitPointer commitForHEADReferenceForWorktreeURL(const QUrl &url);
    CommitPointer commitForHEADReference();
    CommitPointer commitForHeadOfReferenceWithShorthand(const QString &shorthand);
    CommitPointer commitForHeadOfReferenceWithFullName(const QString &fullName);
    CommitPointer commitForRevisionExpression(const QString &expression);
    CommitPointer mergeBaseCommitForRevisionExpression(const QString &first, const QString &second);
    CommitPointer rebaseOntoCommit();
    // The HEAD hash of another worktree, asked through a repository of its own.
    static QString headRevisionForWorktreeURL(const QUrl &url);
    // Oldest committer date first.
    static QList<CommitPointer> sortedCommits(QList<CommitPointer> commits);
    // "[main~3]", "<--staged>" and the like; null for an unknown type.
    QString displayStringForToken(const TSLGitRevisionToken &token);
    static QString displayStringForRevision(const QString &revision) { return revision; }

private:
    TSLGitRepository &m_repository;
    std::mutex m_mutex;
    std::optional<QStringList> m_allReferenceNamesCache;
};
