#pragma once

#include "PLError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class TSLGitRepository;

// One commit of a repository, read through the git command line (arguments
// as a list, "--end-of-options" before revisions, none of the caller's GIT_*
// variables but the configuration ones). Immutable once made; any thread
// (each call runs git and waits for it).
class TSLGitCommit
{
public:
    // The commit that the revision names, or nullptr with the error when git cannot resolve it.
    static std::shared_ptr<TSLGitCommit> commitForRevision(const std::shared_ptr<TSLGitRepository> &repository,
                                                           const QString &revision, PLError *error = nullptr);

    const std::shared_ptr<TSLGitRepository> &repository() const { return m_repository; }
    const QString &hash() const { return m_hash; }
    const QString &shortHash() const { return m_shortHash; }
    const QDateTime &authorDate() const { return m_authorDate; }
    const QDateTime &committerDate() const { return m_committerDate; }

    // The file's bytes at this commit and its POSIX permissions (0 when
    // unknown); nothing when the commit has no such file.
    std::optional<QByteArray> contentsOfFileAtRelativePath(const QString &relativePath, quint32 *permissions) const;

private:
    TSLGitCommit() = default;

    std::shared_ptr<TSLGitRepository> m_repository;
    QString m_hash;
    QString m_shortHash;
    QDateTime m_authorDate;
    QDateTime m_committerDate;
};
