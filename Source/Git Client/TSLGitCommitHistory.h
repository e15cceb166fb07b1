#pragma once

#include "TSLGitReference.h"
#include "TSLGitRepositoryMonitorDelegate.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <memory>
#include <mutex>
#include <optional>

class TSLGitCommit;
class TSLGitCommitHistory;
class TSLGitRepository;
class TSLGitRepositoryMonitor;

// Told on the main thread whenever a commit history's shown list changes.
class TSLGitCommitHistoryDelegate
{
public:
    virtual ~TSLGitCommitHistoryDelegate() = default;
    virtual void commitHistory(TSLGitCommitHistory &history, const QList<std::shared_ptr<TSLGitCommit>> &commits) = 0;
    virtual void commitHistoryWillStartUpdating(TSLGitCommitHistory &) {}
    virtual void commitHistoryDidFinishUpdating(TSLGitCommitHistory &) {}
};

// The commits of one service request, in arrival order.
struct TSLGitHistoryRequest
{
    QUuid identifier;
    QList<std::shared_ptr<TSLGitCommit>> history;
};

// The commits of one repository for a selected reference (HEAD's when none
// is selected), as the repository browser lists them: streamed from the Git
// service and handed to the main thread every 1000 commits and at the end,
// filtered by a search text, and requested again 0.1 s after the last
// change of the repository's state. Made by make() and held by shared
// pointer (the service's callbacks hold it weakly). Main thread, except the
// service callbacks, which only touch the current request under its lock.
class TSLGitCommitHistory : public QObject,
                            public TSLGitRepositoryMonitorDelegate,
                            public std::enable_shared_from_this<TSLGitCommitHistory>
{
    Q_OBJECT

public:
    using CommitPointer = std::shared_ptr<TSLGitCommit>;
    static constexpr int SnapshotInterval = 1000;
    static constexpr int UpdateDelayMilliseconds = 100;

    static std::shared_ptr<TSLGitCommitHistory> make(const std::shared_ptr<TSLGitRepository> &repository);
    ~TSLGitCommitHistory() override;

    const std::shared_ptr<TSLGitRepository> &repository() const { return m_repository; }
    void setDelegate(TSLGitCommitHistoryDelegate *delegate) { m_delegate = delegate; }
    quint64 limit() const { return m_limit; }
    void setLimit(quint64 limit);
    bool isStarted() const { return m_started; }
    bool isAutoupdating() const { return m_autoupdating; }
    void setAutoupdating(bool autoupdating) { m_autoupdating = autoupdating; }

    const std::optional<TSLGitReference> &selectedReference() const { return m_selectedReference; }
    void setSelectedReference(const std::optional<TSLGitReference> &reference);
    const std::optional<TSLGitReference> &resolvedHeadReference() const { return m_resolvedHeadReference; }
    const std::optional<TSLGitReference> &resolvedReference() const { return m_resolvedReference; }

    // The list shown: the commits that match the search text.
    const QList<CommitPointer> &commitHistory() const { return m_commitHistory; }
    const QList<CommitPointer> &unfilteredCommitHistory() const { return m_unfilteredCommitHistory; }
    const QString &searchString() const { return m_searchString; }
    void setSearchString(const QString &searchString);
    // Nothing for an empty text.
    std::optional<QList<CommitPointer>> commitsMatchingSearchString(const QString &searchString) const;

    void start();
    void stopCurrentCommitHistoryUpdate();
    void updateCommitHistory();
    void updateResolvedHeadReference();
    void updateIfNeeded();

    // Service callbacks, on the connection's thread.
    void commitHistoryRequestWillStart(const QUuid &identifier);
    void commitHistoryRequestDidFindCommit(const QUuid &identifier, const CommitPointer &commit);
    void commitHistoryRequestDidFinish(const QUuid &identifier);

    void repositoryMonitorDidDetectChange(TSLGitRepositoryMonitor *monitor, const QUrl &fileURL) override;

signals:
    void resolvedHeadReferenceChanged();
    void resolvedReferenceChanged();

private:
    explicit TSLGitCommitHistory(const std::shared_ptr<TSLGitRepository> &repository);
    void updateResolvedReference();
    void setUnfilteredCommitHistory(const QList<CommitPointer> &commits, bool finished);
    void filterHistory();
    void setCommitHistory(const QList<CommitPointer> &commits);

    std::shared_ptr<TSLGitRepository> m_repository;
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
    QList<CommitPointer> m_commitHistory;
    QList<CommitPointer> m_unfilteredCommitHistory;
    QString m_searchString;
    QTimer m_updateTimer;

    mutable std::mutex m_requestMutex;
    std::shared_ptr<TSLGitHistoryRequest> m_currentRequest;
};
