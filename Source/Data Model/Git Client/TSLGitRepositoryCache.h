#pragma once

#include <QHash>
#include <QString>
#include <QUrl>

#include <memory>
#include <mutex>

class TSLGitRepository;

// Makes every window, document and browser share one TSLGitRepository per
// repository, whichever worktree or file they name. Holds repositories
// weakly: an entry goes when the last user lets its repository go. Owns the
// "DisableGitRepositories" switch. Any thread (guarded by a mutex; it is read
// off the main thread).
class TSLGitRepositoryCache
{
public:
    static inline const QString DisableGitRepositoriesKey = QStringLiteral("DisableGitRepositories");

    static bool isGitAvailable();
    static TSLGitRepositoryCache &sharedCache();

    std::shared_ptr<TSLGitRepository> repositoryForURL(const QUrl &url, bool addToRecents = true,
                                                       bool activateWorktree = true);
    // The repository to use in place of the one given: the one already held
    // for its repository ID, else the one given, now held under its URLs and IDs.
    std::shared_ptr<TSLGitRepository> registerWithCache(const std::shared_ptr<TSLGitRepository> &repository,
                                                        bool activateWorktree = true);

private:
    TSLGitRepositoryCache();
    std::shared_ptr<TSLGitRepository> lookUp(QHash<QString, std::weak_ptr<TSLGitRepository>> &table,
                                             const QString &key);
    void store(const std::shared_ptr<TSLGitRepository> &repository);

    std::recursive_mutex m_mutex;
    QHash<QString, std::weak_ptr<TSLGitRepository>> m_worktreeURLLookupTable;
    QHash<QString, std::weak_ptr<TSLGitRepository>> m_repositoryIDLookupTable;
    QHash<QString, std::weak_ptr<TSLGitRepository>> m_worktreeIDLookupTable;
};
