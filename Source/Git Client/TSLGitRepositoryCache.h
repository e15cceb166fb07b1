#pragma once

#include <QHash>
#include <QString>
#include <QUrl>

#include <memory>
#include <mutex>

class TSLGitRepository;

// The repositories met so far, one object per working copy, made on first
// use. Any thread.
class TSLGitRepositoryCache
{
public:
    static TSLGitRepositoryCache &sharedCache();

    // The repository whose working copy holds the URL (the nearest folder
    // with a ".git" folder or file), or nullptr outside any working copy.
    std::shared_ptr<TSLGitRepository> repositoryForURL(const QUrl &url, bool addToRecents, bool activateWorktree);

private:
    std::mutex m_mutex;
    QHash<QString, std::shared_ptr<TSLGitRepository>> m_repositories;
};
