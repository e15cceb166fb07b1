/*
 * Keeps the commit list of a chosen reference up to date and filtered by a search string. An
 * update asks the service for a history, whose events fill m_currentRequest under m_requestMutex;
 * copies of that list are then queued to the application's thread, filtered there and passed to
 * the delegate. Changes the repository monitor reports restart a timer that leads to the next
 * update. start() must come first: until then, new limits, references and search strings are
 * stored but set off no update.
 */
#include "TSLGitCommitHistory.h"

#include "TGIServiceProtocol.h"
#include "TSLGitCommit.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryMonitor.h"

#include <QCoreApplication>
#include <QFileInfo>

std::shared_ptr<TSLGitCommitHistory> TSLGitCommitHistory::make(const std::shared_ptr<TSLGitRepository> &repository)
{
    // Updates call weak_from_this(), which needs a shared_ptr as owner, so histories are made here
    // and not on the stack.
    return std::shared_ptr<TSLGitCommitHistory>(new TSLGitCommitHistory(repository));
}

TSLGitCommitHistory::TSLGitCommitHistory(const std::shared_ptr<TSLGitRepository> &repository)
    : m_repository(repository)
{
    // Fires once after the last change, so a burst of file changes leads to one update.
    m_updateTimer.setSingleShot(true);
    m_updateTimer.setInterval(UpdateDelayMilliseconds);
    connect(&m_updateTimer, &QTimer::timeout, this, &TSLGitCommitHistory::updateIfNeeded);
    if (m_repository) {
        m_repositoryMonitor = std::make_unique<TSLGitRepositoryMonitor>(m_repository);
        m_repositoryMonitor->setDelegate(this);
        m_repositoryMonitor->startMonitoringGitStateSwitches();
    }
}

TSLGitCommitHistory::~TSLGitCommitHistory()
{
    if (m_repositoryMonitor) {
        // The delegate is cleared first so that the monitor cannot call into an object that is
        // being destroyed.
        m_repositoryMonitor->setDelegate(nullptr);
        m_repositoryMonitor->stopMonitoring();
    }
}

void TSLGitCommitHistory::setLimit(quint64 limit)
{
    m_limit = limit;
    if (m_started && m_autoupdating)
        updateCommitHistory();
}

void TSLGitCommitHistory::setSelectedReference(const std::optional<TSLGitReference> &reference)
{
    m_selectedReference = reference;
    updateResolvedReference();
    if (m_started && m_autoupdating)
        updateCommitHistory();
}

void TSLGitCommitHistory::setSearchString(const QString &searchString)
{
    m_searchString = searchString;
    if (!m_started || !m_autoupdating)
        return;
    // Searching works on the commits already loaded and asks the service for nothing, so the
    // finish is reported at once.
    filterHistory();
    if (m_delegate)
        m_delegate->commitHistoryDidFinishUpdating(*this);
}

std::optional<QList<TSLGitCommitHistory::CommitPointer>> TSLGitCommitHistory::commitsMatchingSearchString(
    const QString &searchString) const
{
    // Nothing means no search, which differs from an empty list, a search without matches.
    if (searchString.isEmpty())
        return std::nullopt;
    QList<CommitPointer> matches;
    for (const CommitPointer &commit : m_unfilteredCommitHistory) {
        if (commit->matchesFilterString(searchString))
            matches.append(commit);
    }
    return matches;
}

void TSLGitCommitHistory::start()
{
    m_started = true;
    updateResolvedHeadReference();
    updateCommitHistory();
}

void TSLGitCommitHistory::stopCurrentCommitHistoryUpdate()
{
    std::shared_ptr<TSLGitHistoryRequest> request;
    {
        std::lock_guard lock(m_requestMutex);
        // Taking the request away under the lock makes the events that still arrive for it fail
        // the identifier checks, so no snapshot or finish follows from them. The service is told
        // after the lock is released.
        request = std::move(m_currentRequest);
    }
    if (request && m_repository)
        m_repository->stopCalculatingCommitHistoryForIdentifier(request->identifier.toString(QUuid::WithoutBraces));
}

void TSLGitCommitHistory::updateCommitHistory()
{
    if (!m_repository)
        return;
    if (m_delegate)
        m_delegate->commitHistoryWillStartUpdating(*this);
    // The handler holds the history weakly, so a long walk does not keep it alive; events that
    // come after its end are ignored. The repository is held strongly because the handler makes
    // commits with it.
    std::weak_ptr<TSLGitCommitHistory> weakHistory = weak_from_this();
    std::shared_ptr<TSLGitRepository> repository = m_repository;
    auto handler = [weakHistory, repository](const QString &event, const QCborArray &arguments) {
        const std::shared_ptr<TSLGitCommitHistory> history = weakHistory.lock();
        if (!history)
            return;
        const QUuid identifier(arguments.at(0).toString());
        if (event == TGIServiceProtocol::CommitHistoryWillStart)
            history->commitHistoryRequestWillStart(identifier);
        else if (event == TGIServiceProtocol::CommitHistoryDidFindCommit)
            history->commitHistoryRequestDidFindCommit(identifier, repository->commitFromRecord(arguments.at(1)));
        else if (event == TGIServiceProtocol::CommitHistoryDidFinish)
            history->commitHistoryRequestDidFinish(identifier);
    };
    m_repository->commitHistoryForReferenceName(m_selectedReference ? m_selectedReference->name() : QString(), m_limit,
                                                std::move(handler), [](const QString &) {});
}

void TSLGitCommitHistory::commitHistoryRequestWillStart(const QUuid &identifier)
{
    std::lock_guard lock(m_requestMutex);
    // A new start replaces the request before it, and commits still arriving under the old
    // identifier are then dropped.
    m_currentRequest = std::make_shared<TSLGitHistoryRequest>(TSLGitHistoryRequest {identifier, {}});
}

void TSLGitCommitHistory::commitHistoryRequestDidFindCommit(const QUuid &identifier, const CommitPointer &commit)
{
    if (!commit)
        return;
    QList<CommitPointer> snapshot;
    {
        std::lock_guard lock(m_requestMutex);
        if (!m_currentRequest || m_currentRequest->identifier != identifier)
            return;
        m_currentRequest->history.append(commit);
        // Passes on the list so far at each full interval, so that rows show before the walk ends.
        // Commits after the last full interval come with the finish.
        if (m_currentRequest->history.size() % SnapshotInterval != 0)
            return;
        // The copy shares its data until the next append separates the two, so the queued list no
        // longer changes.
        snapshot = m_currentRequest->history;
    }
    std::weak_ptr<TSLGitCommitHistory> weakHistory = weak_from_this();
    // Moves the work to the application object's thread, where the lists and the delegate are used
    // without a lock. The history is held weakly again, as it may be gone when the call runs.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weakHistory, snapshot] {
            if (const std::shared_ptr<TSLGitCommitHistory> history = weakHistory.lock())
                history->setUnfilteredCommitHistory(snapshot, false);
        },
        Qt::QueuedConnection);
}

void TSLGitCommitHistory::commitHistoryRequestDidFinish(const QUuid &identifier)
{
    QList<CommitPointer> history;
    {
        std::lock_guard lock(m_requestMutex);
        if (!m_currentRequest || m_currentRequest->identifier != identifier)
            return;
        // Copied before the reset, so the full list goes out and later events for this identifier
        // find no request.
        history = m_currentRequest->history;
        m_currentRequest.reset();
    }
    std::weak_ptr<TSLGitCommitHistory> weakHistory = weak_from_this();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weakHistory, history] {
            if (const std::shared_ptr<TSLGitCommitHistory> self = weakHistory.lock())
                self->setUnfilteredCommitHistory(history, true);
        },
        Qt::QueuedConnection);
}

void TSLGitCommitHistory::setUnfilteredCommitHistory(const QList<CommitPointer> &commits, bool finished)
{
    m_unfilteredCommitHistory = commits;
    filterHistory();
    // Snapshots update the rows but do not report a finish; only the last list does.
    if (finished && m_delegate)
        m_delegate->commitHistoryDidFinishUpdating(*this);
}

void TSLGitCommitHistory::filterHistory()
{
    const std::optional<QList<CommitPointer>> matches = commitsMatchingSearchString(m_searchString);
    // A search that matches nothing shows nothing, not the whole history.
    setCommitHistory(matches || !m_searchString.isEmpty() ? matches.value_or(QList<CommitPointer>())
                                                          : m_unfilteredCommitHistory);
}

void TSLGitCommitHistory::setCommitHistory(const QList<CommitPointer> &commits)
{
    m_commitHistory = commits;
    if (m_delegate)
        m_delegate->commitHistory(*this, m_commitHistory);
}

// Asks for HEAD by passing a null name and clears the reference when the answer is empty. Ends
// with updateResolvedReference(), since what is shown may depend on HEAD.
void TSLGitCommitHistory::updateResolvedHeadReference()
{
    const QString name = m_repository ? m_repository->resolvedReferenceNameForReferenceName(QString()) : QString();
    if (name.isEmpty())
        m_resolvedHeadReference.reset();
    else
        m_resolvedHeadReference = TSLGitReference(m_repository, name);
    emit resolvedHeadReferenceChanged();
    updateResolvedReference();
}

// Without a selection the resolved HEAD is used, as it is when HEAD itself is selected. If HEAD
// could not be resolved, a selected HEAD stays as it is; other selections are used unchanged.
void TSLGitCommitHistory::updateResolvedReference()
{
    if (!m_selectedReference)
        m_resolvedReference = m_resolvedHeadReference;
    else if (m_selectedReference->isHEAD() && m_resolvedHeadReference)
        m_resolvedReference = m_resolvedHeadReference;
    else
        m_resolvedReference = m_selectedReference;
    emit resolvedReferenceChanged();
}

void TSLGitCommitHistory::repositoryMonitorDidDetectChange(TSLGitRepositoryMonitor *, const QUrl &fileURL)
{
    m_commitHistoryNeedsUpdate = true;
    const QString name = QFileInfo(fileURL.toLocalFile()).fileName();
    // Changes to these two lock files also mark HEAD to be resolved again; for others, only the
    // commit list is reloaded.
    if (name == QLatin1String("index.lock") || name == QLatin1String("HEAD.lock"))
        m_referenceNeedsUpdate = true;
    // Each change restarts the wait.
    m_updateTimer.start();
}

void TSLGitCommitHistory::updateIfNeeded()
{
    // HEAD is resolved before the history is reloaded, so the delegate sees the new reference when
    // the update starts. Each flag is cleared before its work, so a change noted meanwhile is kept
    // for the next timeout.
    if (m_referenceNeedsUpdate) {
        m_referenceNeedsUpdate = false;
        updateResolvedHeadReference();
    }
    if (m_commitHistoryNeedsUpdate) {
        m_commitHistoryNeedsUpdate = false;
        updateCommitHistory();
    }
}
