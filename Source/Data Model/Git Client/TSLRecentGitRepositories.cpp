/*
 * Keeps two process-wide callbacks, replaced as a pair under one mutex. The other functions
 * forward to them, and record nothing or return an empty list while none is set.
 */
#include "TSLRecentGitRepositories.h"

#include <mutex>

namespace TSLRecentGitRepositories {

static std::mutex hooksMutex;
static AddToRecents addHook;
static RecentRepositories listHook;

void install(AddToRecents addToRecents, RecentRepositories recentRepositories)
{
    std::lock_guard lock(hooksMutex);
    addHook = std::move(addToRecents);
    listHook = std::move(recentRepositories);
}

void addToRecents(const std::shared_ptr<TSLGitRepository> &repository)
{
    // Copied under the lock but called after its release, so a hook that calls back into this
    // namespace cannot deadlock on the non-recursive mutex.
    AddToRecents hook;
    {
        std::lock_guard lock(hooksMutex);
        hook = addHook;
    }
    if (hook && repository)
        hook(repository);
}

QList<std::shared_ptr<TSLGitRepository>> recentRepositories()
{
    RecentRepositories hook;
    {
        std::lock_guard lock(hooksMutex);
        hook = listHook;
    }
    return hook ? hook() : QList<std::shared_ptr<TSLGitRepository>>();
}

} // namespace TSLRecentGitRepositories
