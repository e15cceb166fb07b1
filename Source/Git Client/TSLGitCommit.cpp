#include "TSLGitCommit.h"

#include "TSLGitCommandLine.h"
#include "TSLGitRepository.h"

static const QString GitErrorDomain = QStringLiteral("TSLGitCLIErrorDomain");

std::shared_ptr<TSLGitCommit> TSLGitCommit::commitForRevision(const std::shared_ptr<TSLGitRepository> &repository,
                                                              const QString &revision, PLError *error)
{
    if (!repository)
        return nullptr;
    const TSLGitCommandLine::Result result = TSLGitCommandLine::run(
        repository->workingCopyURL().toLocalFile(),
        {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%H%x00%h%x00%at%x00%ct"),
         QStringLiteral("--end-of-options"), revision, QStringLiteral("--")});
    const QList<QByteArray> fields = result.standardOutput.trimmed().split('\0');
    if (!result.succeeded || fields.size() != 4) {
        if (error)
            *error = PLError(GitErrorDomain, 1, {{PLError::LocalizedDescriptionKey, result.errorText}});
        return nullptr;
    }
    std::shared_ptr<TSLGitCommit> commit(new TSLGitCommit);
    commit->m_repository = repository;
    commit->m_hash = QString::fromLatin1(fields.at(0));
    commit->m_shortHash = QString::fromLatin1(fields.at(1));
    commit->m_authorDate = QDateTime::fromSecsSinceEpoch(fields.at(2).toLongLong());
    commit->m_committerDate = QDateTime::fromSecsSinceEpoch(fields.at(3).toLongLong());
    return commit;
}

std::optional<QByteArray> TSLGitCommit::contentsOfFileAtRelativePath(const QString &relativePath,
                                                                     quint32 *permissions) const
{
    const QString workingCopy = m_repository->workingCopyURL().toLocalFile();
    // "<mode> <type> <object>\t<path>", NUL-terminated; nothing when the commit has no such file.
    const TSLGitCommandLine::Result listing = TSLGitCommandLine::run(
        workingCopy, {QStringLiteral("ls-tree"), QStringLiteral("-z"), QStringLiteral("--full-tree"),
                      QStringLiteral("--end-of-options"), m_hash, QStringLiteral("--"), relativePath});
    const QByteArray entry = listing.standardOutput.split('\0').value(0);
    const QList<QByteArray> fields = entry.left(entry.indexOf('\t')).split(' ');
    if (!listing.succeeded || fields.size() != 3 || fields.at(1) != "blob")
        return std::nullopt;
    if (permissions)
        *permissions = fields.at(0).toUInt(nullptr, 8) & 07777;
    const TSLGitCommandLine::Result content = TSLGitCommandLine::run(
        workingCopy, {QStringLiteral("cat-file"), QStringLiteral("blob"), QString::fromLatin1(fields.at(2))});
    if (!content.succeeded)
        return std::nullopt;
    return content.standardOutput;
}
