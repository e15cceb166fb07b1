/*
 * Keeps the history of one file: its commits, headed by a working copy item while the file is
 * modified. Changes seen by two monitors set flags and start a timer; the working copy is then
 * checked first and the history after it. Both checks run on the repository's working queue, where
 * the head commit is compared with the last one seen, and commits are looked up again only when it
 * moved. History results carry a generation number, which decides whether they are still wanted.
 * Without a repository nothing is watched or asked.
 */
#include "TSLGitFileHistory.h"

#include "PLMainThread.h"
#include "TSLGitCommit.h"
#include "TSLGitNotifications.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryCache.h"
#include "TSLGitRepositoryMonitor.h"
#include "VLOperationQueue.h"

#include <QCoreApplication>
#include <QPointer>

#include <chrono>

// The commits the two updates depend on, touched only on the repository's
// serial working queue. Absent until first asked, so that the first update
// always asks the service.
struct TSLGitFileHistory::WorkingQueueState
{
    // A null pointer inside the optional is an answer, that there is no such commit, and differs
    // from not having asked yet. The two are kept apart because the selected reference need not be
    // HEAD.
    std::optional<CommitPointer> workingCopyHeadCommit;
    std::optional<CommitPointer> selectedReferenceHeadCommit;
};

static double steadyClockSeconds()
{
    // Only differences between readings matter, so this clock is used, which changes to the system
    // time do not move.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

static bool isSameCommit(const std::optional<TSLGitFileHistory::CommitPointer> &known,
                         const TSLGitFileHistory::CommitPointer &commit)
{
    // Never asked counts as different. Two missing commits count as the same, so a reference
    // without commits is not asked about again; one missing counts as a change.
    if (!known)
        return false;
    if (!*known || !commit)
        return !*known && !commit;
    return (*known)->isEqualToCommit(commit.get());
}

TSLGitFileHistory::TSLGitFileHistory(const QUrl &fileURL, const QString &referenceFullName,
                                     TSLGitFileHistoryDelegate *delegate, Clock clock)
    : m_fileURL(fileURL)
    , m_selectedReference(referenceFullName)
    , m_delegate(delegate)
    , m_clock(clock ? std::move(clock) : Clock(steadyClockSeconds))
    , m_repository(TSLGitRepositoryCache::sharedCache().repositoryForURL(fileURL, false, false))
    , m_workingQueueState(std::make_shared<WorkingQueueState>())
{
    m_updateTimer.setSingleShot(true);
    m_updateTimer.setInterval(std::chrono::milliseconds(qint64(UpdateDelay * 1000)));
    connect(&m_updateTimer, &QTimer::timeout, this, &TSLGitFileHistory::updateTimerFired);
    if (!m_repository)
        return;
    m_relativeFilePath = m_repository->repositoryRelativePathOfURL(fileURL).value_or(QString());
    m_repositoryMonitor = std::make_unique<TSLGitRepositoryMonitor>(m_repository);
    m_repositoryMonitor->setDelegate(this);
    m_repositoryMonitor->startMonitoringGitStateSwitches();
    m_fileMonitor = std::make_unique<TSFileSystemEventsMonitor>(this, QStringList{fileURL.toLocalFile()});
    m_fileMonitor->setCreationFlags(TSFileSystemEventsMonitor::FileEventsFlag);
    m_fileMonitor->startWatchingPaths();
    m_workingCopyNeedsUpdate = true;
    m_historyNeedsUpdate = true;
    // With both flags set this checks the working copy, which leads on to the history. The
    // delegate is called from here, before the constructor has returned, so it must cope with an
    // object its owner does not hold yet.
    updateIfNeeded();
}

TSLGitFileHistory::~TSLGitFileHistory()
{
    // The monitors exist only when a repository was found. Blocks still on the working queue share
    // ownership of their state, so they may end after this object.
    if (m_fileMonitor) {
        m_fileMonitor->setDelegate(nullptr);
        m_fileMonitor->invalidate();
    }
    if (m_repositoryMonitor) {
        m_repositoryMonitor->setDelegate(nullptr);
        m_repositoryMonitor->stopMonitoring();
    }
}

void TSLGitFileHistory::setSelectedReference(const QString &referenceFullName)
{
    if (referenceFullName == m_selectedReference)
        return;
    m_selectedReference = referenceFullName;
    // If the new reference's head is the commit last seen, as with two branches on one commit, the
    // service is not asked again and the present list stays.
    if (m_repository)
        updateHistory();
}

const std::optional<TSLGitHistoryItem> &TSLGitFileHistory::workingCopyHistoryItem() const
{
    return m_workingCopyIsModified ? m_modifiedWorkingCopyHistoryItem : m_unmodifiedWorkingCopyCommitItem;
}

void TSLGitFileHistory::updateIfNeeded()
{
    if (!m_repository)
        return;
    // One branch is enough: the working copy update ends in updateHistory, which clears the
    // history flag as well.
    if (m_workingCopyNeedsUpdate)
        updateWorkingCopyItem();
    else if (m_historyNeedsUpdate)
        updateHistory();
}

// Ends by updating the history.
void TSLGitFileHistory::updateWorkingCopyItem()
{
    if (m_delegate)
        m_delegate->fileHistoryWillUpdateWorkingCopy(this);
    m_workingCopyNeedsUpdate = false;
    // The block works from these copies and not from the members, which the main thread may change
    // meanwhile.
    const QPointer<TSLGitFileHistory> self(this);
    const std::shared_ptr<TSLGitRepository> repository = m_repository;
    const std::shared_ptr<WorkingQueueState> state = m_workingQueueState;
    const QString relativePath = m_relativeFilePath;
    repository->workingQueue().addOperationWithBlock([self, repository, state, relativePath] {
        const CommitPointer head = repository->references().commitForHEADReference();
        if (!isSameCommit(state->workingCopyHeadCommit, head)) {
            state->workingCopyHeadCommit = head;
            // Looked up only after HEAD moved. The result is handed over before the question below
            // is asked, so that applyModifiedAnswer finds it in m_latestCommit.
            const CommitPointer latest = repository->mostRecentCommitOfFileAtRelativePath(relativePath);
            runOnMainThreadWhileAlive(self, [latest](TSLGitFileHistory &history) { history.m_latestCommit = latest; });
        }
        runOnMainThreadWhileAlive(self, [repository, relativePath, self](TSLGitFileHistory &) {
            repository->isModifiedFileAtRelativePath(relativePath, [self](bool modified) {
                runOnMainThreadWhileAlive(
                    self, [modified](TSLGitFileHistory &history) { history.applyModifiedAnswer(modified); });
            });
        });
    });
}

void TSLGitFileHistory::applyModifiedAnswer(bool modified)
{
    const std::optional<TSLGitHistoryItem> previousUnmodified = m_unmodifiedWorkingCopyCommitItem;
    const std::optional<TSLGitHistoryItem> previousModified = m_modifiedWorkingCopyHistoryItem;
    if (modified) {
        m_unmodifiedWorkingCopyCommitItem.reset();
        m_modifiedWorkingCopyHistoryItem
            = TSLGitHistoryItem(TSLGitHistoryItem::WorkingCopy, m_repository->workingCopyURL(), m_relativeFilePath);
    } else {
        m_unmodifiedWorkingCopyCommitItem = TSLGitHistoryItem::withCommit(m_latestCommit, m_relativeFilePath);
        m_modifiedWorkingCopyHistoryItem.reset();
    }
    m_workingCopyIsModified = modified;
    if (previousUnmodified != m_unmodifiedWorkingCopyCommitItem || previousModified != m_modifiedWorkingCopyHistoryItem)
        emit workingCopyHistoryItemChanged();
    if (m_delegate)
        m_delegate->fileHistoryDidUpdateWorkingCopy(this);
    // The list may begin with the working copy item, so it is rebuilt after each answer even when
    // the commits are unchanged.
    updateHistory();
}

void TSLGitFileHistory::updateHistory()
{
    if (m_delegate)
        m_delegate->fileHistoryWillUpdateItems(this);
    m_historyNeedsUpdate = false;
    m_lastHistoryUpdateTime = m_clock();
    emit TSLGitNotifications::defaultCenter().TSLGitFileHistoryWillRequestItems();
    const quint64 generation = ++m_historyGeneration;
    const QPointer<TSLGitFileHistory> self(this);
    const std::shared_ptr<TSLGitRepository> repository = m_repository;
    const std::shared_ptr<WorkingQueueState> state = m_workingQueueState;
    const QString relativePath = m_relativeFilePath;
    const QString reference = m_selectedReference;
    repository->workingQueue().addOperationWithBlock([=] {
        const CommitPointer head = repository->references().commitForHeadOfReferenceWithFullName(reference);
        if (isSameCommit(state->selectedReferenceHeadCommit, head)) {
            runOnMainThreadWhileAlive(
                self, [generation](TSLGitFileHistory &history) { history.finishUnchangedHistory(generation); });
            return;
        }
        // Recorded before the request is made, so that another update with the same head waits for
        // this stream rather than asking twice. The start is handed over ahead of the request, so
        // the old list is cleared before the first batch.
        state->selectedReferenceHeadCommit = head;
        runOnMainThreadWhileAlive(
            self, [generation](TSLGitFileHistory &history) { history.beginHistoryRequest(generation); });
        // Items and the completion come on the reply thread, one after the other, and keep their order here.
        repository->historyOfFileWithRelativePath(
            relativePath, reference,
            [self, generation](const QList<TSLGitHistoryItem> &found) {
                runOnMainThreadWhileAlive(self, [generation, found](TSLGitFileHistory &history) {
                    history.appendFoundItems(generation, found);
                });
            },
            [self, generation](const QList<TSLGitHistoryItem> &items) {
                runOnMainThreadWhileAlive(
                    self, [generation, items](TSLGitFileHistory &history) { history.finishStream(generation, items); });
            });
    });
}

void TSLGitFileHistory::beginHistoryRequest(quint64 generation)
{
    // Also when a later update has been asked meanwhile: its check may find the reference unmoved
    // and then waits for this list; should it find it moved, its own request replaces this one.
    if (generation <= m_streamingGeneration)
        return;
    m_historyItemsForCommits.clear();
    m_reportedPartialItems = false;
    m_streamingGeneration = generation;
}

void TSLGitFileHistory::appendFoundItems(quint64 generation, const QList<TSLGitHistoryItem> &found)
{
    // Items of the request that is streaming count, also while a later check that found the
    // reference unmoved is under way; those of an older request do not.
    if (generation != m_streamingGeneration || !m_delegate)
        return;
    m_historyItemsForCommits.append(found);
    const double now = m_clock();
    // The first report waits for enough items or for the interval since the latest update began,
    // whichever comes first; later ones keep to the interval. Batches held back are not lost, as a
    // report carries the whole list so far.
    const bool firstScreenful
        = !m_reportedPartialItems && m_historyItemsForCommits.size() >= FirstPartialReportItemCount;
    if (!firstScreenful && now - m_lastHistoryUpdateTime < PartialReportInterval)
        return;
    m_lastHistoryUpdateTime = now;
    m_reportedPartialItems = true;
    const QList<TSLGitHistoryItem> items = itemsWithWorkingCopyItem();
    m_delegate->fileHistoryFoundItems(this, items.isEmpty() ? std::nullopt : std::optional(items));
}

void TSLGitFileHistory::finishStream(quint64 generation, const QList<TSLGitHistoryItem> &items)
{
    // Suppose request 3 streams when update 4 starts. If 4 finds the head moved, it becomes the
    // streaming one and the end of 3 is dropped. If 4 found it unmoved, it is waiting and is
    // reported here with the items of 3. If its check is still to come, the items are only stored
    // and update 4 reports in its turn.
    if (generation != m_streamingGeneration)
        return;
    m_streamingGeneration = 0;
    // The batches streamed before are its first items: the same list, whole.
    m_historyItemsForCommits = items;
    // A newer request whose check is still to come reports for itself.
    if (generation == m_historyGeneration || m_unchangedGenerationWaiting == m_historyGeneration)
        finishHistory(m_historyGeneration);
}

void TSLGitFileHistory::finishUnchangedHistory(quint64 generation)
{
    if (generation != m_historyGeneration)
        return;
    // A request still streaming for the same commit reports the whole list when it ends;
    // reporting now would hand over only what has arrived so far.
    if (m_streamingGeneration != 0) {
        m_unchangedGenerationWaiting = generation;
        return;
    }
    finishHistory(generation);
}

void TSLGitFileHistory::finishHistory(quint64 generation)
{
    if (generation != m_historyGeneration)
        return;
    const QList<TSLGitHistoryItem> items = itemsWithWorkingCopyItem();
    // An empty list is passed on as no list at all. The delegate is told even when the items equal
    // the earlier ones.
    m_historyItems = items.isEmpty() ? std::nullopt : std::optional(items);
    if (m_delegate)
        m_delegate->fileHistoryDidUpdateItems(this, m_historyItems);
}

QList<TSLGitHistoryItem> TSLGitFileHistory::itemsWithWorkingCopyItem() const
{
    // Without a working copy item the list is the commits' own, shared rather than copied item by item.
    if (!m_workingCopyIsModified || !m_modifiedWorkingCopyHistoryItem)
        return m_historyItemsForCommits;
    QList<TSLGitHistoryItem> items;
    // The working copy item comes first, so three commits give a list of four.
    items.reserve(m_historyItemsForCommits.size() + 1);
    items.append(*m_modifiedWorkingCopyHistoryItem);
    items.append(m_historyItemsForCommits);
    return items;
}

void TSLGitFileHistory::repositoryMonitorDidDetectChange(TSLGitRepositoryMonitor *, const QUrl &)
{
    m_workingCopyNeedsUpdate = true;
    m_historyNeedsUpdate = true;
    scheduleUpdateTimer();
}

void TSLGitFileHistory::fileSystemEventsMonitorDidReceiveEvent(TSFileSystemEventsMonitor *, const TSFileSystemEvent &)
{
    // Marking the working copy is enough, as applyModifiedAnswer goes on to the history anyway.
    m_workingCopyNeedsUpdate = true;
    scheduleUpdateTimer();
}

// Changes that come while a refresh waits are handled with it.
void TSLGitFileHistory::scheduleUpdateTimer()
{
    // A running timer is not restarted, so a file written without pause cannot put off the
    // refresh: it comes UpdateDelay after the first change.
    if (!m_updateTimer.isActive())
        m_updateTimer.start();
}

void TSLGitFileHistory::updateTimerFired()
{
    m_updateTimer.stop();
    updateIfNeeded();
}
