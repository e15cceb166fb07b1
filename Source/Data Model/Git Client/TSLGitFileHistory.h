#pragma once

#include "TSFileSystemEventsMonitor.h"
#include "TSLGitHistoryItem.h"
#include "TSLGitRepositoryMonitorDelegate.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class TSLGitCommit;
class TSLGitFileHistory;
class TSLGitRepository;
class TSLGitRepositoryMonitor;

// Told of a file history's progress; on the main thread. A list is absent
// when it would be empty.
class TSLGitFileHistoryDelegate
{
public:
    virtual ~TSLGitFileHistoryDelegate() = default;
    virtual void fileHistoryWillUpdateWorkingCopy(TSLGitFileHistory *history) = 0;
    virtual void fileHistoryDidUpdateWorkingCopy(TSLGitFileHistory *history) = 0;
    virtual void fileHistoryWillUpdateItems(TSLGitFileHistory *history) = 0;
    virtual void fileHistoryFoundItems(TSLGitFileHistory *history,
                                       const std::optional<QList<TSLGitHistoryItem>> &partialItems)
        = 0;
    virtual void fileHistoryDidUpdateItems(TSLGitFileHistory *history,
                                           const std::optional<QList<TSLGitHistoryItem>> &items)
        = 0;
};

// The history of one file of a working copy for one reference: the working
// copy's state of the file in front (when it has changes), then the commits
// that changed it in the order the service sends them. It follows the file
// and the repository's state switches, refreshing 0.1 s after the first
// change (later changes join the pending refresh), and hands partial lists
// to its delegate at most once a second. A file in no repository leaves it
// idle. Main thread; the repository's synchronous requests run on its
// working queue.
class TSLGitFileHistory : public QObject,
                          public TSLGitRepositoryMonitorDelegate,
                          public TSFileSystemEventsMonitorDelegate
{
    Q_OBJECT

public:
    using CommitPointer = std::shared_ptr<TSLGitCommit>;
    // Seconds on a steady clock.
    using Clock = std::function<double()>;

    static constexpr double UpdateDelay = 0.1;
    static constexpr double PartialReportInterval = 1.0;
    // More rows than the tallest panel shows: the first partial list goes out as soon as it
    // has as many, so a long history shows its top before the whole is read.
    static constexpr qsizetype FirstPartialReportItemCount = 100;

    TSLGitFileHistory(const QUrl &fileURL, const QString &referenceFullName, TSLGitFileHistoryDelegate *delegate,
                      Clock clock = {});
    ~TSLGitFileHistory() override;

    const std::shared_ptr<TSLGitRepository> &repository() const { return m_repository; }
    const QUrl &fileURL() const { return m_fileURL; }
    const QString &relativeFilePath() const { return m_relativeFilePath; }
    TSLGitFileHistoryDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSLGitFileHistoryDelegate *delegate) { m_delegate = delegate; }
    const QString &selectedReference() const { return m_selectedReference; }
    // Asks for the new reference's history at once.
    void setSelectedReference(const QString &referenceFullName);

    bool workingCopyIsModified() const { return m_workingCopyIsModified; }
    bool workingCopyNeedsUpdate() const { return m_workingCopyNeedsUpdate; }
    bool historyNeedsUpdate() const { return m_historyNeedsUpdate; }
    const std::optional<QList<TSLGitHistoryItem>> &historyItems() const { return m_historyItems; }
    const std::optional<TSLGitHistoryItem> &unmodifiedWorkingCopyCommitItem() const
    {
        return m_unmodifiedWorkingCopyCommitItem;
    }
    const std::optional<TSLGitHistoryItem> &modifiedWorkingCopyHistoryItem() const
    {
        return m_modifiedWorkingCopyHistoryItem;
    }
    // The working copy's item when the file has changes, else the item of its latest commit.
    const std::optional<TSLGitHistoryItem> &workingCopyHistoryItem() const;
    const CommitPointer &latestCommit() const { return m_latestCommit; }
    TSLGitRepositoryMonitor *repositoryMonitor() const { return m_repositoryMonitor.get(); }
    TSFileSystemEventsMonitor *fileMonitor() const { return m_fileMonitor.get(); }
    const QTimer &updateTimer() const { return m_updateTimer; }

    void updateIfNeeded();
    void updateWorkingCopyItem();
    void updateHistory();
    void scheduleUpdateTimer();
    void updateTimerFired();

    void repositoryMonitorDidDetectChange(TSLGitRepositoryMonitor *monitor, const QUrl &fileURL) override;
    void fileSystemEventsMonitorDidReceiveEvent(TSFileSystemEventsMonitor *monitor,
                                                const TSFileSystemEvent &event) override;

signals:
    // Either working-copy item changed.
    void workingCopyHistoryItemChanged();

private:
    struct WorkingQueueState;

    void applyModifiedAnswer(bool modified);
    void beginHistoryRequest(quint64 generation);
    void appendFoundItems(quint64 generation, const QList<TSLGitHistoryItem> &found);
    void finishHistory(quint64 generation);
    void finishStream(quint64 generation, const QList<TSLGitHistoryItem> &items);
    void finishUnchangedHistory(quint64 generation);
    QList<TSLGitHistoryItem> itemsWithWorkingCopyItem() const;

    QUrl m_fileURL;
    QString m_relativeFilePath;
    QString m_selectedReference;
    TSLGitFileHistoryDelegate *m_delegate;
    Clock m_clock;
    std::shared_ptr<TSLGitRepository> m_repository;
    std::shared_ptr<WorkingQueueState> m_workingQueueState;
    bool m_workingCopyIsModified = false;
    bool m_workingCopyNeedsUpdate = false;
    bool m_historyNeedsUpdate = false;
    std::optional<QList<TSLGitHistoryItem>> m_historyItems;
    std::optional<TSLGitHistoryItem> m_unmodifiedWorkingCopyCommitItem;
    std::optional<TSLGitHistoryItem> m_modifiedWorkingCopyHistoryItem;
    CommitPointer m_latestCommit;
    QList<TSLGitHistoryItem> m_historyItemsForCommits;
    // Items and answers of an older request are dropped: only the newest request fills the list.
    quint64 m_historyGeneration = 0;
    // The request whose items are arriving; 0 when none is.
    quint64 m_streamingGeneration = 0;
    // A check that found the reference unmoved while a request was streaming; it reports when the stream ends.
    quint64 m_unchangedGenerationWaiting = 0;
    double m_lastHistoryUpdateTime = 0;
    bool m_reportedPartialItems = false;
    QTimer m_updateTimer;
    std::unique_ptr<TSLGitRepositoryMonitor> m_repositoryMonitor;
    std::unique_ptr<TSFileSystemEventsMonitor> m_fileMonitor;
};
