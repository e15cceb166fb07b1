/*
 * Finds the shared repository for a local URL or makes one, so that different paths into one
 * repository lead to the same object. A lookup tries the URL itself, then the root of the
 * repository around it; after two misses a new repository is made and goes through
 * registerWithCache, which prefers one already held under the same repository ID. store then
 * records the worktree URLs for later lookups. The tables are guarded by m_mutex, which is
 * released while a repository is located, made or activated.
 */
#include "TSLGitRepositoryCache.h"

#include "NSURLGRNLAdditions.h"
#include "PLUserDefaults.h"
#include "TSLGitRepository.h"
#include "TSLRecentGitRepositories.h"

bool TSLGitRepositoryCache::isGitAvailable()
{
    // Constructing the cache registers the switch's default, so this has to come before the switch
    // is read.
    sharedCache();
    return !PLUserDefaults::standardUserDefaults().boolForKey(DisableGitRepositoriesKey);
}

TSLGitRepositoryCache &TSLGitRepositoryCache::sharedCache()
{
    static TSLGitRepositoryCache cache;
    return cache;
}

TSLGitRepositoryCache::TSLGitRepositoryCache()
{
    PLUserDefaults::standardUserDefaults().registerDefaults({{DisableGitRepositoriesKey, false}});
}

static QString keyOf(const QUrl &url)
{
    return url.toString(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments);
}

// An expired entry is dropped as it is met: what the tables hold is only ever alive.
std::shared_ptr<TSLGitRepository> TSLGitRepositoryCache::lookUp(QHash<QString, std::weak_ptr<TSLGitRepository>> &table,
                                                                const QString &key)
{
    const auto found = table.find(key);
    if (found == table.end())
        return nullptr;
    std::shared_ptr<TSLGitRepository> repository = found->lock();
    if (!repository)
        table.erase(found);
    return repository;
}

std::shared_ptr<TSLGitRepository> TSLGitRepositoryCache::repositoryForURL(const QUrl &url, bool addToRecents,
                                                                          bool activateWorktree)
{
    if (!url.isLocalFile())
        return nullptr;
    std::unique_lock lock(m_mutex);
    std::shared_ptr<TSLGitRepository> repository = lookUp(m_worktreeURLLookupTable, keyOf(url));
    if (repository) {
        lock.unlock();
        if (activateWorktree)
            repository->activateWorktreeForURL(url);
    } else {
        lock.unlock();
        // With /r held and /r/src/a.c asked for, the file's own key misses and the root's key
        // hits; the file's key is then stored too, so the next call ends at the first lookup.
        const std::optional<GRNLRepositoryRelativeURL> location = urlRelativeToGitRepository(url);
        if (!location)
            return nullptr;
        lock.lock();
        repository = lookUp(m_worktreeURLLookupTable, keyOf(location->rootURL));
        if (!repository) {
            lock.unlock();
            // Made without the lock, so two threads may each make one; registerWithCache then
            // keeps the first registered if they share a non-empty ID.
            return registerWithCache(TSLGitRepository::makeWithURL(location->rootURL, addToRecents), activateWorktree);
        }
        m_worktreeURLLookupTable.insert(keyOf(url), repository);
        lock.unlock();
        if (activateWorktree)
            repository->activateWorktreeForURL(url);
    }
    if (addToRecents)
        TSLRecentGitRepositories::addToRecents(repository);
    return repository;
}

std::shared_ptr<TSLGitRepository>
TSLGitRepositoryCache::registerWithCache(const std::shared_ptr<TSLGitRepository> &repository, bool activateWorktree)
{
    if (!repository)
        return nullptr;
    const QString id = repository->repositoryID();
    std::unique_lock lock(m_mutex);
    std::shared_ptr<TSLGitRepository> existing = id.isEmpty() ? nullptr : lookUp(m_repositoryIDLookupTable, id);
    if (existing) {
        lock.unlock();
        if (activateWorktree) {
            // The held repository may not know this worktree yet, so its list is refreshed before
            // the activation.
            existing->refreshWorktrees();
            const QUrl workingCopy = repository->workingCopyURL();
            existing->activateWorktreeForURL(workingCopy.isEmpty() ? repository->repositoryURL() : workingCopy);
        }
        store(existing);
        return existing;
    }
    // Still under the lock of the lookup above, so no other thread can register the same ID in
    // between.
    if (!id.isEmpty())
        m_repositoryIDLookupTable.insert(id, repository);
    lock.unlock();
    store(repository);
    return repository;
}

void TSLGitRepositoryCache::store(const std::shared_ptr<TSLGitRepository> &repository)
{
    std::lock_guard lock(m_mutex);
    for (const TGIWorktreeDescriptor &worktree : repository->worktreeDescriptors()) {
        if (!worktree.workingCopyURL.isEmpty())
            m_worktreeURLLookupTable.insert(keyOf(worktree.workingCopyURL), repository);
        if (!worktree.worktreeID.isEmpty())
            m_worktreeIDLookupTable.insert(worktree.worktreeID, repository);
    }
    if (!repository->workingCopyURL().isEmpty())
        m_worktreeURLLookupTable.insert(keyOf(repository->workingCopyURL()), repository);
}
