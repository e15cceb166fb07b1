#pragma once

#include "TGCDifftoolConfiguration.h"
#include "TSChangesetChange.h"
#include "TSChangesetItem.h"
#include "TSChangesetSummary.h"
#include "TSThrottledNotification.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class TSLGitRepository;
class TSChangesetModelNotificationCenter;
class VLProcessInformation;

// The items of one changeset and what is known of where they came from:
// the calling process, its git command line as a difftool configuration,
// the command-line tool's summary, an identifier and a label, or a live
// working copy. Producers hand over whole lists (applyItems()); unchanged
// items keep their objects, and one throttled notice on the models'
// notification centre tells what changed. Held by shared pointer; made on
// the main thread; applyItems() and changesetItems() from any thread (the
// item list has its own re-entrant lock), everything else on the main thread.
class TSChangesetModel : public QObject
{
    Q_OBJECT

public:
    using Pointer = std::shared_ptr<TSChangesetModel>;
    using ItemList = QList<TSChangesetItem::Pointer>;
    enum Status : qint64 { NotTracked = 0, Tracking = 1, Finished = 2, Abandoned = 3 };

    static inline const QString TSChangesetModelDidChangeNotification
        = QStringLiteral("TSChangesetModelDidChangeNotification");
    static inline const QString ChangeKey = QStringLiteral("change");
    // The statistics entry of the items received while a summarised changeset is still arriving.
    static constexpr int ReceivedItemsStatisticsKey = 63;

    static TSChangesetModelNotificationCenter &defaultNotificationCenter();

    // The calling process is read (arguments, environment, folder) at once,
    // so what it was stays known after it exits.
    explicit TSChangesetModel(qint32 processIdentifier,
                              std::shared_ptr<TSThrottledNotification::Scheduler> scheduler
                              = TSThrottledNotification::mainThreadScheduler());
    TSChangesetModel(std::shared_ptr<VLProcessInformation> process,
                     std::shared_ptr<TSThrottledNotification::Scheduler> scheduler);

    ItemList changesetItems() const;
    qsizetype countOfChangesetItems() const;
    void insertObjectInChangesetItemsAtIndex(const TSChangesetItem::Pointer &item, qsizetype index);
    void removeObjectFromChangesetItemsAtIndex(qsizetype index);

    // Merges the new list by stable identifier: survivors keep their place
    // and object, new and changed items go to the end. Completed finishes
    // the changeset and posts at once; otherwise the notice is throttled.
    void applyItems(const ItemList &items, bool completed);
    void postDidChangeNotification();
    void adjustThrottle();

    qint64 status() const { return m_status.load(); }
    void setStatus(qint64 status);

    const QString &UUID() const { return m_UUID; }
    void setUUID(const QString &identifier) { m_UUID = identifier; }
    const QString &label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }
    const QUrl &liveWorkingCopyURL() const { return m_liveWorkingCopyURL; }
    void setLiveWorkingCopyURL(const QUrl &url) { m_liveWorkingCopyURL = url; }
    const QString &liveWorkingCopyRepositoryName() const { return m_liveWorkingCopyRepositoryName; }
    void setLiveWorkingCopyRepositoryName(const QString &name) { m_liveWorkingCopyRepositoryName = name; }
    const QStringList &untrackedDirectoryRootRelativePaths() const { return m_untrackedDirectoryRootRelativePaths; }
    void setUntrackedDirectoryRootRelativePaths(const QStringList &paths)
    {
        m_untrackedDirectoryRootRelativePaths = paths;
    }
    // On the scheduler's clock, in seconds.
    std::optional<double> lastItemAddedDate() const;
    const std::shared_ptr<TSChangesetSummary> &changesetSummary() const { return m_changesetSummary; }
    void setChangesetSummary(const std::shared_ptr<TSChangesetSummary> &summary) { m_changesetSummary = summary; }
    void takeSerializedChangesetSummary(const TSCLISerializedChangesetSummary &summary);
    const std::shared_ptr<VLProcessInformation> &associatedProcessInfo() const { return m_associatedProcessInfo; }
    TSThrottledNotification &throttledNotification() { return m_throttledNotification; }
    const ItemList &lastChangeBaselineItems() const { return m_lastChangeBaselineItems; }
    bool didReportInitialChange() const { return m_didReportInitialChange; }

    bool isLiveWorkingCopyChangeset() const { return !m_liveWorkingCopyURL.isEmpty(); }
    // The live worktree, else the caller's GIT_WORK_TREE, else its folder.
    QString workingCopyRoot() const;
    QUrl workingCopyRootURL() const;

    // Parsed from the caller's command line when the caller is git (again
    // on each request while nothing comes of it), or the one given.
    TGCDifftoolConfiguration::Pointer difftoolConfiguration();
    void replaceDifftoolConfigurationWithKnownEquivalentConfiguration(
        const TGCDifftoolConfiguration::Pointer &configuration);
    std::shared_ptr<TSLGitRepository> liveWorkingCopyDifftoolRepository();
    QUrl liveWorkingCopyDifftoolWorktreeURL();

    bool isAssociatedWithProcessName(const QString &processName, qint32 processIdentifier) const;
    // Item status → count; while a summarised changeset arrives, the
    // summary's counts and the items received so far under key 63.
    QMap<int, qint64> changesetStatistics() const;

signals:
    void statusChanged(qint64 status);
    // One per item that applyItems() adds or drops, on the applying thread.
    void changesetItemInserted(qsizetype index);
    void changesetItemRemoved(qsizetype index);

private:
    // Both under the items' lock.
    bool appendsToCurrentItems(const ItemList &items) const;
    void applyAppendedItems(const ItemList &items);
    void mergeItems(const ItemList &items);
    const QHash<QString, TSChangesetItem::Pointer> &identifierIndex();

    mutable std::recursive_mutex m_itemsMutex;
    ItemList m_changesetItems;
    std::optional<double> m_lastItemAddedDate;
    // Stable identifier → the last listed item with it, kept across
    // applications while lists only grow at the end (the intake adds one
    // file at a time); rebuilt after any other change of the list.
    QHash<QString, TSChangesetItem::Pointer> m_identifierIndex;
    bool m_identifierIndexIsValid = false;

    std::atomic<qint64> m_status{NotTracked};
    std::shared_ptr<VLProcessInformation> m_associatedProcessInfo;
    QString m_UUID;
    QString m_label;
    QUrl m_liveWorkingCopyURL;
    QString m_liveWorkingCopyRepositoryName;
    QStringList m_untrackedDirectoryRootRelativePaths;
    std::shared_ptr<TSChangesetSummary> m_changesetSummary;
    std::mutex m_configurationMutex;
    TGCDifftoolConfiguration::Pointer m_difftoolConfiguration;

    std::shared_ptr<TSThrottledNotification::Scheduler> m_scheduler;
    TSThrottledNotification m_throttledNotification;
    ItemList m_lastChangeBaselineItems;
    bool m_didReportInitialChange = false;
};
