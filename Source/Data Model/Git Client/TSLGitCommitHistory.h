#pragma once

#include "TSLGitReference.h"
#include "TSLGitRepositoryMonitorDelegate.h"

#include <QCborArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class TSLGitCommit;
class TSLGitCommitHistory;
class TSLGitRepository;
class TSLGitRepositoryMonitor;

// The commits collected for the one history request that is current.
// Touched on the connection's reply thread only.
struct TSLGitHistoryRequest
{
    explicit TSLGitHistoryRequest(const QUuid &identifier)
        : identifier(identifier)
    {
    }
    QString description() const;

    QUuid identifier;
    QList<std::shared_ptr<TSLGitCommit>> history;
};

// Told of a commit history's lists; on the main thread.
class TSLGitCommitHistoryDelegate
{
public:
    virtual ~TSLGitCommitHistoryDelegate() = default;
    virtual void commitHistoryDidUpdate(TSLGitCommitHistory *history,
                                        const QList<std::shared_ptr<TSLGitCommit>> &commits)
        = 0;
    virtual void commitHistoryWillStartUpdating(TSLGitCommitHistory *) { }
    virtual void commitHistoryDidFinishUpdating(TSLGitCommitHistory *) { }
};

// The commits of one repository for a selected reference (HEAD's when none
// is selected), as the service streams them: the main thread gets a copy
// every 1000 commits and at the end, filtered by the search text. A new
// request abandons the older one's calls. It follows the repository's state
// switches, refreshing 0.1 s after the last change. Main thread, except the
// service's stream, which arrives on the connection's thread.
class TSLGitCommitHistory : public QObject, public TSLGitRepositoryMonitorDelegate
{
    Q_OBJECT

public:
    using CommitPointer = std::shared_ptr<TSLGitCommit>;
    // Starts a one-shot timer of the given seconds on the main thread; the answer cancels it.
    using TimerStarter = std::function<std::function<void()>(double seconds, std::function<void()> action)>;

    static constexpr qsizetype SnapshotInterval = 1000;
    static constexpr double UpdateDelay = 0.1;

    explicit TSLGitCommitHistory(std::shared_ptr<TSLGitRepository> repository, TimerStarter timerStarter = {});
    ~TSLGitCommitHistory() override;

    void setDelegate(TSLGitCommitHistoryDelegate *delegate) { m_delegate = delegate; }
    bool isAutoupdating() const { return m_autoupdating; }
    void setAutoupdating(bool autoupdating) { m_autoupdating = autoupdating; }
    bool isStarted() const { return m_started; }
    quint64 limit() const { return m_limit; }
    void setLimit(quint64 limit);
    const std::optional<TSLGitReference> &selectedReference() const { return m_selectedReference; }
    void setSelectedReference(const std::optional<TSLGitReference> &reference);
    const std::optional<TSLGitReference> &resolvedHeadReference() const { return m_resolvedHeadReference; }
    const std::optional<TSLGitReference> &resolvedReference() const { return m_resolvedReference; }
    const QString &searchString() const { return m_searchString; }
    void setSearchString(const QString &searchString);
    const QList<CommitPointer> &commitHistory() const { return m_commitHistory; }
    const QList<CommitPointer> &unfilteredCommitHistory() const { return m_unfilteredCommitHistory; }
    TSLGitRepositoryMonitor *repositoryMonitor() const { return m_repositoryMonitor.get(); }
    std::optional<QUuid> currentRequestIdentifier() const;

    void start();
    void stopCurrentCommitHistoryUpdate();
    std::optional<QList<CommitPointer>> commitsMatchingSearchString(const QString &text) const;
    void updateCommitHistory();
    void updateResolvedHeadReference();
    void updateResolvedReference();

    // The service's stream (any thread).
    void commitHistoryRequestWithIdentifierWillStart(const QUuid &identifier);
    void commitHistoryRequestWithIdentifierDidFindCommit(const QUuid &identifier, const CommitPointer &commit);
    void commitHistoryRequestWithIdentifierDidFinish(const QUuid &identifier);

    void repositoryMonitorDidDetectChange(TSLGitRepositoryMonitor *monitor, const QUrl &fileURL) override;
    void scheduleUpdateTimer();
    void updateIfNeeded();

signals:
    void resolvedHeadReferenceChanged();
    void resolvedReferenceChanged();

private:
    void handleServiceEvent(const QString &event, const QCborArray &arguments);
    void takeHistory(const QList<CommitPointer> &history, bool finished);
    void filterHistory();
    void setCommitHistory(const QList<CommitPointer> &commits);

    std::shared_ptr<TSLGitRepository> m_repository;
    TimerStarter m_timerStarter;
    std::unique_ptr<TSLGitRepositoryMonitor> m_repositoryMonitor;
    TSLGitCommitHistoryDelegate *m_delegate = nullptr;
    bool m_autoupdating = true;
    bool m_started = false;
    bool m_referenceNeedsUpdate = false;
    bool m_commitHistoryNeedsUpdate = false;
    quint64 m_limit = 0;
    std::optional<TSLGitReference> m_selectedReference;
    std::optional<TSLGitReference> m_resolvedHeadReference;
    std::optional<TSLGitReference> m_resolvedReference;
    QString m_searchString;
    QList<CommitPointer> m_commitHistory;
    QList<CommitPointer> m_unfilteredCommitHistory;
    std::function<void()> m_cancelUpdateTimer;

    mutable std::mutex m_requestMutex;
    std::shared_ptr<TSLGitHistoryRequest> m_currentRequest;
    // Lets late stream calls find out that this object is gone.
    std::shared_ptr<TSLGitCommitHistory *> m_alive;
};
