#pragma once

#include "PLError.h"
#include "TGICommitInformation.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class TSLGitRepository;

// One commit of a repository, as the Git service described it. Immutable
// once made; any thread (the look-ups ask the service and wait for it).
class TSLGitCommit
{
public:
    // Nothing without a commit hash.
    static std::shared_ptr<TSLGitCommit> make(const std::shared_ptr<TSLGitRepository> &repository,
                                              const TGICommitInformation &information);
    // The commit that the revision expression names, or nullptr with the error when there is none.
    static std::shared_ptr<TSLGitCommit> commitForRevision(const std::shared_ptr<TSLGitRepository> &repository,
                                                           const QString &revision, PLError *error = nullptr);

    const std::shared_ptr<TSLGitRepository> &repository() const { return m_repository; }
    const TGICommitInformation &information() const { return m_information; }
    const QString &hash() const { return m_information.commitHash; }
    QString shortHash() const { return m_information.shortHash(); }
    const QDateTime &authorDate() const { return m_information.authorDate; }
    const QDateTime &committerDate() const { return m_information.committerDate; }

    // The file's bytes at this commit and its POSIX permissions (0 when
    // unknown); nothing when the commit has no such file.
    std::optional<QByteArray> contentsOfFileAtRelativePath(const QString &relativePath, quint32 *permissions) const;

private:
    TSLGitCommit() = default;

    std::shared_ptr<TSLGitRepository> m_repository;
    TGICommitInformation m_information;
};
