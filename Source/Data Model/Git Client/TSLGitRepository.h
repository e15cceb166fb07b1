#pragma once

#include "TGIRepositoryDescriptor.h"
#include "TGIWorkingCopyStatusEntry.h"
#include "TGIWorktreeDescriptor.h"
#include "TSLGitHistoryItem.h"
#include "TSLGitIntegrationService.h"
#include "TSLGitIntegrationServiceDelegate.h"
#include "TSLGitReference.h"
#include "TSLGitRepositoryReferences.h"

#include <QCborArray>
#include <QCborMap>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class TSLGitCommit;
class TSLGitReferenceChangeWatcher;
class TSLGitRepositoryUserSettings;
class VLOperationQueue;

// The application's handle on one Git repository with all its worktrees.
// Every Git question goes to the Git service over this facade's own
// connection, made at creation and made again by the next request after it
// closed; the facade itself reads only the "gitdir" files of linked
// worktrees and "logo.png". Shared through TSLGitRepositoryCache, held by
// shared pointer. Any thread: the state is guarded; a synchronous request
// blocks its caller (run them on workingQueue() off the main thread). Its
// references, and the watch that tells when they change, are objects of
// their own that it owns.
class TSLGitRepository : public TSLGitIntegrationServiceDelegate, public std::enable_shared_from_this<TSLGitRepository>
{
public:
    using CommitPointer = std::shared_ptr<TSLGitCommit>;
    using CommitCompletion = std::function<void(const CommitPointer &commit)>;
    using CommitsCompletion = std::function<void(const QList<CommitPointer> &commits)>;
    using HistoryItemsCompletion = std::function<void(const QList<TSLGitHistoryItem> &items)>;
    using HistoryItemsHandler = std::function<void(const QList<TSLGitHistoryItem> &found)>;
    using ChangedFileCountsCompletion = std::function<void(quint64 unstaged, quint64 staged, quint64 changed)>;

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
    // The same, its handlers reading the reply and the events straight from the messages.
    void requestWithReaders(const QString &operation, const QCborArray &arguments,
                            TSLGitIntegrationService::ReplyReader completion,
                            TSLGitIntegrationService::EventReader events);

    // References and the commits they name.
    TSLGitRepositoryReferences &references() { return m_references; }
    // Main thread.
    TSLGitReferenceChangeWatcher &referenceChangeWatcher() const { return *m_referenceChangeWatcher; }

    // Histories, status and contents. A null commit or an empty argument
    // answers at once with the empty value and asks nothing.
    CommitPointer mostRecentCommitOfFileAtRelativePath(const QString &relativePath);
    void mostRecentCommitOfFileAtRelativePath(const QString &relativePath, CommitCompletion completion);
    CommitPointer previousChangeCommitFromCommit(const CommitPointer &commit, const QString &relativePath);
    void previousChangeCommitFromCommit(const CommitPointer &commit, const QString &relativePath,
                                        CommitCompletion completion);
    // The completion runs on the main thread.
    void defaultComparisonCommitHistoryItemFromHEADForFileAtURL(
        const QUrl &fileURL, std::function<void(const std::optional<TSLGitHistoryItem> &item)> completion);
    CommitPointer baseCommitForMergeWithCommit(const CommitPointer &first, const CommitPointer &second);
    void baseCommitForMergeWithCommit(const CommitPointer &first, const CommitPointer &second,
                                      CommitCompletion completion);
    void allChangesForCommit(const CommitPointer &commit, HistoryItemsCompletion completion);
    // The events are the service's streamed commits; the completion gets the history's identifier.
    void commitHistoryForReferenceName(const QString &referenceName, quint64 limit,
                                       TSLGitIntegrationService::Event requestHandler,
                                       std::function<void(const QString &identifier)> completion);
    void stopCalculatingCommitHistoryForIdentifier(const QString &identifier);
    // The commits reachable from `commit` and not from `excludingReachableFrom`, newest first. The
    // handler, when given, gets every commit found so far each time a batch arrives; the completion
    // gets them all. Both run on the reply thread, the handler's calls before the completion.
    void commitHistoryFromCommit(const CommitPointer &commit, const CommitPointer &excludingReachableFrom,
                                 CommitsCompletion completion, CommitsCompletion foundSoFar = {});
    // The versions of the file, newest first. The handler, when given, gets each batch that
    // comes before the last; the completion gets them all. Both run on the reply thread, the
    // handler's calls before the completion.
    void historyOfFileWithRelativePath(const QString &relativePath, const QString &referenceName,
                                       HistoryItemsHandler requestHandler, HistoryItemsCompletion completion);
    void historyOfFileWithRelativePath(const QString &relativePath, const CommitPointer &firstCommit,
                                       const CommitPointer &secondCommit, HistoryItemsHandler requestHandler,
                                       HistoryItemsCompletion completion);
    // A null URL means the active worktree.
    QList<TGIWorkingCopyStatusEntry> workingCopyStatusEntriesForWorktreeURL(const QUrl &url, bool includingUntracked);
    QList<TGIWorkingCopyStatusEntry> workingCopyStatusEntriesIncludingUntracked(bool includingUntracked);
    QStringList untrackedDirectoryRootRelativePathsForWorktreeURL(const QUrl &url);
    QStringList untrackedDirectoryRootRelativePaths();
    // The file's bytes at the commit and its Git file mode; nothing when the commit lacks it.
    std::optional<QByteArray> contentsOfFileAtRelativePath(const QString &relativePath, const CommitPointer &commit,
                                                           quint64 *permissions);
    QMap<QString, QByteArray> contentsOfFilesAtRelativePaths(const QStringList &relativePaths,
                                                             const CommitPointer &commit);
    // Remote name to its URL text; nothing without a connection.
    std::optional<QVariantMap> remotes();
    void numberOfChangedFilesWithCompletion(ChangedFileCountsCompletion completion);
    static void numberOfChangedFilesForWorktreeURL(const QUrl &url, ChangedFileCountsCompletion completion);
    void isModifiedFileAtRelativePath(const QString &relativePath, std::function<void(bool modified)> completion);
    bool isFileTrackedAtRelativePath(const QString &relativePath);
    bool isFileTrackedAtURL(const QUrl &fileURL);

    // The commit of a service record, or nullptr for an empty one.
    CommitPointer commitFromRecord(const QCborValue &record);
    std::optional<TSLGitHistoryItem> historyItemFromRecord(const QCborValue &record);

    // The repository's link settings, read on first use and kept.
    std::shared_ptr<TSLGitRepositoryUserSettings> userSettings();

    // The client of the moment, for tests that read its call log.
    std::shared_ptr<TSLGitIntegrationService> gitService() const;

    void startGitIntegrationServiceForRepository();
    void stopGitIntegrationService();
    bool isConnected() const;
    void gitIntegrationServiceDidCloseConnection(TSLGitIntegrationService *service) override;

private:
    explicit TSLGitRepository(const QUrl &gitURL);
    std::shared_ptr<TSLGitIntegrationService> connectedService();
    void updateLocationPropertiesForActiveWorktree();

    mutable std::recursive_mutex m_mutex;
    // Held while a connection starts, so that two callers start one; the
    // repository's own lock is not held then (see connectedService).
    std::mutex m_serviceStartMutex;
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

    TSLGitRepositoryReferences m_references{*this};
    // Made with the shared pointer that holds the repository, which it needs.
    std::unique_ptr<TSLGitReferenceChangeWatcher> m_referenceChangeWatcher;
    std::shared_ptr<TSLGitRepositoryUserSettings> m_userSettings;
};
