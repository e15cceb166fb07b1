/*
 * Forwards questions about one worktree to the repository it holds, adding the working copy's URL
 * so that the repository knows which checkout is meant. Nothing is cached here. The repository
 * pointer is dereferenced unchecked, so it must not be null.
 */
#include "TSLGitWorktree.h"

#include "TSLGitCommit.h"
#include "TSLGitRepository.h"

TSLGitWorktree::TSLGitWorktree(std::shared_ptr<TSLGitRepository> repository, QUrl workingCopyURL)
    : m_repository(std::move(repository))
    , m_workingCopyURL(std::move(workingCopyURL))
{
}

std::shared_ptr<TSLGitCommit> TSLGitWorktree::commitForHEADReference() const
{
    return m_repository->references().commitForHEADReferenceForWorktreeURL(m_workingCopyURL);
}

QList<TGIWorkingCopyStatusEntry>
TSLGitWorktree::workingCopyStatusEntriesIncludingUntracked(bool includingUntracked) const
{
    return m_repository->workingCopyStatusEntriesForWorktreeURL(m_workingCopyURL, includingUntracked);
}

QStringList TSLGitWorktree::untrackedDirectoryRootRelativePaths() const
{
    return m_repository->untrackedDirectoryRootRelativePathsForWorktreeURL(m_workingCopyURL);
}
