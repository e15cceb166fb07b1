/*
 * Answers questions about one worktree by sending its URL through the repository's
 * synchronousRequest and decoding the first element of the reply. Each call blocks its caller
 * until the service answers. A failed request gives a null commit or an empty list, so callers of
 * the list methods cannot tell failure from an empty result.
 */
#include "TSLGitWorktree.h"

#include "TSLGitCommit.h"
#include "TSLGitRepository.h"

TSLGitWorktree::TSLGitWorktree(std::shared_ptr<TSLGitRepository> repository, QUrl workingCopyURL)
    : m_repository(std::move(repository)), m_workingCopyURL(std::move(workingCopyURL))
{
}

static QCborValue urlOrNull(const QUrl &url)
{
    // An empty URL travels as an explicit CBOR null, so the argument keeps its position in the
    // array.
    return url.isEmpty() ? QCborValue(nullptr) : QCborValue(url);
}

std::shared_ptr<TSLGitCommit> TSLGitWorktree::commitForHEADReference() const
{
    const std::optional<QCborArray> reply = m_repository->synchronousRequest(
        QStringLiteral("requestCommitForHEADForWorktreeURL:reply:"), {urlOrNull(m_workingCopyURL)});
    return reply ? TSLGitCommit::make(m_repository, TGICommitInformation::fromCbor(reply->at(0).toMap())) : nullptr;
}

QList<TGIWorkingCopyStatusEntry> TSLGitWorktree::workingCopyStatusEntriesIncludingUntracked(bool includingUntracked) const
{
    QList<TGIWorkingCopyStatusEntry> entries;
    const std::optional<QCborArray> reply = m_repository->synchronousRequest(
        QStringLiteral("requestWorkingCopyStatusEntriesForWorktreeURL:includingUntracked:reply:"),
        {urlOrNull(m_workingCopyURL), includingUntracked});
    // A missing reply becomes an empty array, and the loop runs zero times.
    for (const QCborValue &value : reply ? reply->at(0).toArray() : QCborArray()) {
        // Values that do not decode are skipped, so the result can be shorter than the reply.
        if (std::optional<TGIWorkingCopyStatusEntry> entry = TGIWorkingCopyStatusEntry::fromCbor(value.toMap()))
            entries.append(*entry);
    }
    return entries;
}

QStringList TSLGitWorktree::untrackedDirectoryRootRelativePaths() const
{
    QStringList paths;
    const std::optional<QCborArray> reply = m_repository->synchronousRequest(
        QStringLiteral("requestUntrackedDirectoryRootRelativePathsForWorktreeURL:reply:"), {urlOrNull(m_workingCopyURL)});
    for (const QCborValue &value : reply ? reply->at(0).toArray() : QCborArray())
        paths.append(value.toString());
    return paths;
}
