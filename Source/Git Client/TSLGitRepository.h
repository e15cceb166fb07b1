#pragma once

#include "TGIRepositoryDescriptor.h"
#include "TGIWorktreeDescriptor.h"
#include "TSLGitIntegrationService.h"
#include "TSLGitIntegrationServiceDelegate.h"

#include <QCborArray>
#include <QCborMap>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <mutex>
#include <optional>

class VLOperationQueue;

// The application's handle on one Git repository with all its worktrees.
// Every Git question goes to the Git service over this facade's own
// connection, made at creation and made again by the next request after it
// closed; the facade itself reads only the "gitdir" files of linked
// worktrees and "logo.png". Shared through TSLGitRepositoryCache, held by
// shared pointer. Any thread: the state is guarded; a synchronous request
// blocks its caller (run them on workingQueue() off the main thread).
class TSLGitRepository : public TSLGitIntegrationServiceDelegate,
                         public std::enable_shared_from_this<TSLGitRepository>
{
public:
    enum State : int { None = 0, Merge = 1, Revert = 2, CherryPick = 3, Bisect = 4, Rebase = 5, Apply = 6 };

    // The repository of the working copy that holds the URL; nullptr outside
    // any working copy, when Git is turned off, or when the service refuses it.
    static std::shared_ptr<TSLGitRepository> makeWithURL(const QUrl &url, bool addToRecents = true);
    // The repository whose working-copy root (or Git directory) is the URL.
    static std::shared_ptr<TSLGitRepository> makeWithRepositoryURL(const QUrl &url, bool addToRecents = true);
    // Archiving keeps the URL the service was asked to open under "gitURL";
    // decoding gives the shared repository of the cache.
    QCborMap encode() const;
    static std::shared_ptr<TSLGitRepository> decode(const QCborMap &archive);

    ~TSLGitRepository() override;

    bool isEqualToRepository(const TSLGitRepository &other) const;
    size_t hash() const;
    QString description() const;
    QString displayName() const;
    QUrl logoImageURL() const;
    QImage logoImage() const;

    QUrl gitURL() const;
    QUrl repositoryURL() const;
    QUrl workingCopyURL() const;
    QUrl commonURL() const;
    QString repositoryID() const;
    QString activeWorktreeID() const;
    std::optional<TGIRepositoryDescriptor> repositoryDescriptor() const;
    QList<TGIWorktreeDescriptor> worktreeDescriptors() const;
    VLOperationQueue &workingQueue() const { return *m_workingQueue; }

    // The service's state 1..11 (libgit2's order) as 1 merge, 2 revert,
    // 3 cherry-pick, 4 bisect, 5 rebase, 6 apply; anything else 0.
    static State stateForServiceState(qint64 serviceState);
    State state();
    std::optional<TGIWorktreeDescriptor> activeWorktreeDescriptor() const;
    bool isActiveWorktreeDetachedHEAD() const;
    QString displayReferenceNameForUI(const QString &name) const;

    // The path relative to the working copy ("." for its root); nothing for
    // a URL outside it, compared component by component on canonical paths.
    std::optional<QString> repositoryRelativePathOfURL(const QUrl &url) const;
    QUrl fileURLForRepositoryRelativePath(const QString &path) const;

    // The component after ".codex", "worktrees" (never the last one), cut to 7 characters.
    static QString codexWorktreeIdentifierForURL(const QUrl &url);
    QList<QVariantMap> allWorktreeInfos() const;
    QList<QUrl> allWorktreeWorkingCopyURLs() const;
    void refreshWorktrees();
    void activateWorktreeForURL(const QUrl &url);

    // The request's reply, or nothing when there is no connection or the
    // service failed ("error: %@" is logged then).
    std::optional<QCborArray> synchronousRequest(const QString &operation, const QCborArray &arguments = {},
                                                 const TSLGitIntegrationService::Event &events = {});
    // The completion runs on the connection's reply thread, never after a failure.
    void request(const QString &operation, const QCborArray &arguments, TSLGitIntegrationService::Reply completion,
                 TSLGitIntegrationService::Event events = {});

    void startGitIntegrationServiceForRepository();
    void stopGitIntegrationService();
    bool isConnected() const;
    void gitIntegrationServiceDidCloseConnection(TSLGitIntegrationService *service) override;

private:
    explicit TSLGitRepository(const QUrl &gitURL);
    std::shared_ptr<TSLGitIntegrationService> connectedService();
    void updateLocationPropertiesForActiveWorktree();

    mutable std::recursive_mutex m_mutex;
    QUrl m_gitURL;
    QUrl m_repositoryURL;
    QUrl m_workingCopyURL;
    QUrl m_commonURL;
    QString m_repositoryID;
    QString m_activeWorktreeID;
    std::optional<TGIRepositoryDescriptor> m_repositoryDescriptor;
    QList<TGIWorktreeDescriptor> m_worktreeDescriptors;
    std::shared_ptr<TSLGitIntegrationService> m_gitService;
    std::unique_ptr<VLOperationQueue> m_workingQueue;
};
