/*
 * Builds commit objects from the service's records and asks the service for a commit by revision
 * or for a file's content at a commit. Requests block until the reply is there.
 */
#include "TSLGitCommit.h"

#include "TSLGitRepository.h"

static const QString GitErrorDomain = QStringLiteral("TSLGitCLIErrorDomain");

std::shared_ptr<TSLGitCommit> TSLGitCommit::make(const std::shared_ptr<TSLGitRepository> &repository,
                                                 const TGICommitInformation &information)
{
    if (!repository || information.commitHash.isEmpty())
        return nullptr;
    // The constructor is private, so std::make_shared cannot be used.
    std::shared_ptr<TSLGitCommit> commit(new TSLGitCommit);
    commit->m_repository = repository;
    commit->m_information = information;
    return commit;
}

std::shared_ptr<TSLGitCommit> TSLGitCommit::commitForRevision(const std::shared_ptr<TSLGitRepository> &repository,
                                                              const QString &revision, PLError *error)
{
    if (!repository)
        return nullptr;
    const std::optional<QCborArray> reply =
        repository->synchronousRequest(QStringLiteral("requestCommitForRevisionExpression:reply:"), {revision});
    // A null reply value becomes an empty map, whose record has no hash, and make() then returns
    // nullptr. No reply and no such commit thus end in the same error.
    std::shared_ptr<TSLGitCommit> commit =
        reply ? make(repository, TGICommitInformation::fromCbor(reply->at(0).toMap())) : nullptr;
    if (!commit && error)
        *error = PLError(GitErrorDomain, 1,
                         {{PLError::LocalizedDescriptionKey, QStringLiteral("No commit is named “%1”.").arg(revision)}});
    return commit;
}

std::optional<QByteArray> TSLGitCommit::contentsOfFileAtRelativePath(const QString &relativePath,
                                                                     quint32 *permissions) const
{
    const std::optional<QCborArray> reply = m_repository->synchronousRequest(
        QStringLiteral("requestContentsOfFileAtRelativePath:forCommitHash:reply:"), {relativePath, hash()});
    // An empty file is an empty byte array and passes; `permissions` is left untouched when this
    // returns.
    if (!reply || !reply->at(0).isByteArray())
        return std::nullopt;
    // Drops the file type bits: 0100644 becomes 0644.
    if (permissions)
        *permissions = quint32(reply->at(1).toInteger()) & 07777;
    return reply->at(0).toByteArray();
}
