#pragma once

#include "TSLGitReference.h"
#include "TSLGitRevisionToken.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class TSLGitCommit;

// One version of one file that the Git client offers for comparison: in the
// working copy, in the index, in a commit, a patch, or the placeholder
// "Most Recent Versions". Held as a value by files, Git resources and
// commits; any thread.
class TSLGitHistoryItem
{
public:
    enum Type : int { WorkingCopy = 1, Staged = 2, Commit = 3, Patch = 4, MostRecentVersions = 5 };

    // The file URL is the path resolved against the base, or the base when either is missing.
    TSLGitHistoryItem(Type type, const QUrl &baseURL, const QString &relativePath);
    // A commit item based at the commit's working copy; nothing without a commit or a path.
    static std::optional<TSLGitHistoryItem> withCommit(const std::shared_ptr<TSLGitCommit> &commit,
                                                       const QString &relativePath,
                                                       const QString &relativePathBeforeRename = QString(),
                                                       qint64 changeType = -1);

    Type type() const { return m_type; }
    const std::shared_ptr<TSLGitCommit> &commit() const { return m_commit; }
    const std::optional<TSLGitReference> &commitReference() const { return m_commitReference; }
    void setCommitReference(std::optional<TSLGitReference> reference) { m_commitReference = std::move(reference); }
    const std::optional<TSLGitReference> &branchReference() const { return m_branchReference; }
    void setBranchReference(std::optional<TSLGitReference> reference) { m_branchReference = std::move(reference); }
    const QUrl &baseURL() const { return m_baseURL; }
    const QString &relativePath() const { return m_relativePath; }
    const QString &relativePathBeforeRename() const { return m_relativePathBeforeRename; }
    // The file's change in the commit (Git's delta kinds); -1 for none.
    qint64 commitDeltaType() const { return m_commitDeltaType; }
    const QUrl &fileURL() const { return m_fileURL; }

    // Unstaged "Working Copy", Staged "Staged", the commit's full hash,
    // Custom "Patch" or Custom "Most Recent Versions"; nothing for another type.
    std::optional<TSLGitRevisionToken> revisionToken() const;

    // Same type and path, and for commit items the same commit hash;
    // references and base URLs take no part.
    bool isEqualToHistoryItem(const TSLGitHistoryItem &other) const;
    bool operator==(const TSLGitHistoryItem &other) const { return isEqualToHistoryItem(other); }
    size_t hash() const;
    QString description() const;

private:
    Type m_type;
    std::shared_ptr<TSLGitCommit> m_commit;
    std::optional<TSLGitReference> m_commitReference;
    std::optional<TSLGitReference> m_branchReference;
    QUrl m_baseURL;
    QString m_relativePath;
    QString m_relativePathBeforeRename;
    qint64 m_commitDeltaType = -1;
    QUrl m_fileURL;
};

inline size_t qHash(const TSLGitHistoryItem &item, size_t seed = 0)
{
    return item.hash() ^ seed;
}

// "(R)" and the like: the one-letter code of a change type in brackets; null outside -1 to 10.
QString TSLGitDeltaTypeShortDescription(qint64 changeType);
