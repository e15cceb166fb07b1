#pragma once

#include "TGICommitInformation.h"
#include "TGIGitHandle.h"
#include "TGIHistoryItem.h"
#include "TGIReferenceIndex.h"
#include "TGIRepositoryDescriptor.h"
#include "TGIWorkingCopyStatusEntry.h"
#include "TGIWorktreeDescriptor.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <map>
#include <optional>

// Answers every question the application asks about one repository, as git
// answers it on the same repository, through libgit2. It owns the opened
// repository (the active worktree) and the worktrees it was asked about:
// one thread only, the connection's worker.
class TGIRepositoryReader
{
public:
    // Opens the working copy or Git directory at the path, without searching
    // the folders above; false when it is no repository that may be opened.
    bool open(const QString &path);

    TGIRepositoryDescriptor repositoryDescriptor() const { return m_descriptor; }
    TGIWorktreeDescriptor activeWorktree() const { return m_activeWorktree; }
    QList<TGIWorktreeDescriptor> worktrees() const { return m_worktrees; }
    QList<TGIWorktreeDescriptor> refreshWorktrees();

    qint32 repositoryState() const;

    QStringList allReferenceNames() const;
    QString branchReferenceNameSearch(const QString &hash, const QStringList &hints) const;
    QString firstMatchingReferenceShorthand(const QString &hash);
    // The same for many commits at once: hash to shorthand, commits without a reference left out.
    QVariantMap firstMatchingReferenceShorthands(const QStringList &hashes);
    QString firstMatchingReferenceName(const QString &hash);
    QStringList allReferenceNamesForCommit(const QString &hash);
    QString resolvedReferenceName(const QString &symbolicName) const;

    std::optional<TGICommitInformation> commitForHash(const QString &hash) const;
    std::optional<TGICommitInformation> commitForHEAD() const;
    std::optional<TGICommitInformation> commitForHEADForWorktree(const QString &workingCopyPath);
    std::optional<TGICommitInformation> commitForReferenceShorthand(const QString &shorthand) const;
    std::optional<TGICommitInformation> commitForReferenceFullName(const QString &name) const;
    std::optional<TGICommitInformation> commitForRevisionExpression(const QString &expression) const;
    std::optional<TGICommitInformation> mergeBaseForRevisionExpressions(const QString &a, const QString &b) const;
    std::optional<TGICommitInformation> rebaseOntoCommit() const;
    std::optional<TGICommitInformation> mostRecentChangeCommitOfFile(const QString &path) const;
    std::optional<TGICommitInformation> changeCommitOfFile(const QString &path, const QString &startHash) const;
    std::optional<TGIHistoryItem> defaultComparisonHistoryItem(const QString &path) const;
    std::optional<TGICommitInformation> baseCommit(const QString &a, const QString &b) const;
    QList<TGIHistoryItem> allChangesInCommit(const QString &hash) const;

    // Newest first; stops when the flag is set or after `limit` commits (0: no limit).
    bool commitHistory(const QString &referenceName, quint64 limit, const std::atomic_bool &stop,
                       const std::function<void(const TGICommitInformation &)> &found) const;
    // The commits reachable from one commit and not from the other, newest first, each as it is read.
    void commitRange(const QString &fromHash, const QString &excludedHash,
                     const std::function<void(const TGICommitInformation &)> &found) const;
    // The commits that changed the file, newest first, following renames: each to `found` as it
    // is read when given (a long history is not held twice), else all of them returned.
    QList<TGIHistoryItem> fileHistory(const QString &path, const QString &referenceName, const QString &firstHash,
                                      const QString &lastHash,
                                      const std::function<void(const TGIHistoryItem &)> &found) const;

    QList<TGIWorkingCopyStatusEntry> statusEntries(const QString &workingCopyPath, bool includingUntracked);
    QStringList untrackedDirectoryRoots(const QString &workingCopyPath);
    std::optional<QByteArray> contentsOfFile(const QString &path, const QString &hash, quint64 *mode) const;
    QMap<QString, QByteArray> contentsOfFiles(const QStringList &paths, const QString &hash) const;
    // Name to URL, or to the plain text of an address that is no URL (scp-style "host:path").
    QMap<QString, QVariant> remotes() const;
    struct ChangedFileCounts
    {
        quint64 unstaged = 0;
        quint64 staged = 0;
        quint64 changed = 0;
    };
    ChangedFileCounts numberOfChangedFiles();
    bool isModifiedFile(const QString &path) const;
    bool isFileTracked(const QString &path) const;

private:
    git_repository *worktreeRepository(const QString &workingCopyPath);
    TGIGitCommitHandle resolveCommitExpression(const QString &expression) const;
    TGIGitCommitHandle commitByHashPrefix(const QString &hash) const;
    TGIGitCommitHandle headCommit(git_repository *repository) const;
    TGIGitCommitHandle referenceCommit(const QString &fullName) const;
    std::optional<TGIWorktreeDescriptor> describeWorktree(const QString &gitDir, const QString &workingCopy, bool main,
                                                          bool locked, bool prunable) const;
    QList<TGIWorktreeDescriptor> readWorktrees() const;

    TGIGitRepositoryHandle m_repository;
    TGIRepositoryDescriptor m_descriptor;
    TGIWorktreeDescriptor m_activeWorktree;
    QList<TGIWorktreeDescriptor> m_worktrees;
    QString m_commonPath;
    std::map<QString, TGIGitRepositoryHandle> m_worktreeRepositories;
    TGIReferenceIndex m_referenceIndex;
};
