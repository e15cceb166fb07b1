#pragma once

#include "TGIWorkingCopyStatusEntry.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <memory>

class TSLGitCommit;
class TSLGitRepository;

// One worktree of a repository, named by its working copy: its questions go
// to the repository's service with that working copy. A plain value; any thread.
class TSLGitWorktree
{
public:
    TSLGitWorktree(std::shared_ptr<TSLGitRepository> repository, QUrl workingCopyURL);

    const std::shared_ptr<TSLGitRepository> &repository() const { return m_repository; }
    const QUrl &workingCopyURL() const { return m_workingCopyURL; }

    std::shared_ptr<TSLGitCommit> commitForHEADReference() const;
    QList<TGIWorkingCopyStatusEntry> workingCopyStatusEntriesIncludingUntracked(bool includingUntracked) const;
    QStringList untrackedDirectoryRootRelativePaths() const;

private:
    std::shared_ptr<TSLGitRepository> m_repository;
    QUrl m_workingCopyURL;
};
