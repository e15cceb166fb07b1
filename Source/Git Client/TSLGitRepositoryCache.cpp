/*
 * Maps a local URL to the shared repository object of its working-copy root, so URLs below the
 * same root get the same object.
 */
#include "TSLGitRepositoryCache.h"

#include "NSURLGRNLAdditions.h"
#include "TSLGitRepository.h"

TSLGitRepositoryCache &TSLGitRepositoryCache::sharedCache()
{
    static TSLGitRepositoryCache cache;
    return cache;
}

std::shared_ptr<TSLGitRepository> TSLGitRepositoryCache::repositoryForURL(const QUrl &url, bool, bool)
{
    if (!url.isLocalFile())
        return nullptr;
    const std::optional<GRNLRepositoryRelativeURL> location = urlRelativeToGitRepository(url);
    if (!location)
        return nullptr;
    const QString root = location->rootURL.toLocalFile();
    std::lock_guard lock(m_mutex);
    // The subscript inserts an empty pointer for a new root; filling it under the same lock keeps
    // two threads from making two objects.
    std::shared_ptr<TSLGitRepository> &repository = m_repositories[root];
    if (!repository)
        repository = std::make_shared<TSLGitRepository>(location->rootURL);
    return repository;
}
