/*
 * Asks the Git service for the commits of one reference and turns its stream into lists for a
 * delegate. The will-start event opens a request record, found commits gather in it under a mutex,
 * and copies go to the main thread, where the search text filters them. Found and finish events
 * whose identifier is not the current request's are dropped. Repository changes only set flags and
 * restart a short timer, which then resolves the references and asks again.
 */
#include "TSLGitCommitHistory.h"

#include "TGIServiceProtocol.h"
#include "TSLGitCommit.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryMonitor.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

QString TSLGitHistoryRequest::description() const
{
    return QStringLiteral("<TSLGitHistoryRequest: %1 %2>")
        .arg(QString::asprintf("%p", static_cast<const void *>(this)),
             identifier.toString(QUuid::WithoutBraces).toUpper());
}

// The timer owns itself: it is deleted after firing or by the returned function. The QPointer
// turns null once the timer is gone, so cancelling late does nothing.
static std::function<void()> startMainThreadTimer(double seconds, std::function<void()> action)
{
    auto *timer = new QTimer();
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action = std::move(action)] {
        timer->deleteLater();
        action();
    });
    // Adding 0.5 rounds to the nearest millisecond, as the cast truncates: 0.1 s gives 100.5 and
    // so 100 ms.
    timer->start(std::chrono::milliseconds(qint64(seconds * 1000.0 + 0.5)));
    const QPointer<QTimer> guarded(timer);
    return [guarded] {
        if (guarded)
            guarded->deleteLater();
    };
}

// The monitor is built from m_repository, not from the parameter, which has been moved from by
// then; this relies on m_repository being declared first.
TSLGitCommitHistory::TSLGitCommitHistory(std::shared_ptr<TSLGitRepository> repository, TimerStarter timerStarter)
    : m_repository(std::move(repository))
    , m_timerStarter(timerStarter ? std::move(timerStarter) : TimerStarter(startMainThreadTimer))
    , m_repositoryMonitor(std::make_unique<TSLGitRepositoryMonitor>(m_repository))
    , m_alive(std::make_shared<TSLGitCommitHistory *>(this))
{
    m_repositoryMonitor->setDelegate(this);
    m_repositoryMonitor->startMonitoringGitStateSwitches();
}

TSLGitCommitHistory::~TSLGitCommitHistory()
{
    // The delegate is cleared first so that no change is reported during teardown; the pending
    // timer is cancelled because its action holds a bare this.
    m_repositoryMonitor->setDelegate(nullptr);
    m_repositoryMonitor->stopMonitoring();
    if (m_cancelUpdateTimer)
        m_cancelUpdateTimer();
}

std::optional<QUuid> TSLGitCommitHistory::currentRequestIdentifier() const
{
    std::lock_guard lock(m_requestMutex);
    return m_currentRequest ? std::optional(m_currentRequest->identifier) : std::nullopt;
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
        // Taking the request out under the lock makes events still on their way fail the
        // identifier check; the service is told after the lock is released.
        request = std::exchange(m_currentRequest, nullptr);
    }
    if (request)
        m_repository->stopCalculatingCommitHistoryForIdentifier(
            request->identifier.toString(QUuid::WithoutBraces).toUpper());
}

void TSLGitCommitHistory::setLimit(quint64 limit)
{
    if (limit == m_limit)
        return;
    // Before start, or with automatic updating off, the value is only stored for the next request.
    m_limit = limit;
    if (m_started && m_autoupdating)
        updateCommitHistory();
}

void TSLGitCommitHistory::setSelectedReference(const std::optional<TSLGitReference> &reference)
{
    if (reference == m_selectedReference)
        return;
    m_selectedReference = reference;
    updateResolvedReference();
    if (m_started && m_autoupdating)
        updateCommitHistory();
}

// A new search filters what has been received; nothing is asked again.
void TSLGitCommitHistory::setSearchString(const QString &searchString)
{
    if (searchString == m_searchString)
        return;
    m_searchString = searchString;
    if (!m_started || !m_autoupdating)
        return;
    filterHistory();
    if (m_delegate)
        m_delegate->commitHistoryDidFinishUpdating(this);
}

std::optional<QList<TSLGitCommitHistory::CommitPointer>>
TSLGitCommitHistory::commitsMatchingSearchString(const QString &text) const
{
    // No list means no filter, which filterHistory tells apart from an empty list, meaning that
    // nothing matched.
    if (text.isEmpty())
        return std::nullopt;
    QList<CommitPointer> matching;
    for (const CommitPointer &commit : m_unfilteredCommitHistory) {
        if (commit->matchesFilterString(text))
            matching.append(commit);
    }
    return matching;
}

void TSLGitCommitHistory::filterHistory()
{
    const std::optional<QList<CommitPointer>> matching = commitsMatchingSearchString(m_searchString);
    // An empty search shows the whole received list; a search such as "fix" without a hit shows an
    // empty one rather than falling back to all.
    setCommitHistory(matching || !m_searchString.isEmpty() ? matching.value_or(QList<CommitPointer>())
                                                           : m_unfilteredCommitHistory);
}

// Every filtering is reported.
void TSLGitCommitHistory::setCommitHistory(const QList<CommitPointer> &commits)
{
    m_commitHistory = commits;
    if (m_delegate)
        m_delegate->commitHistoryDidUpdate(this, m_commitHistory);
}

void TSLGitCommitHistory::updateCommitHistory()
{
    if (m_delegate)
        m_delegate->commitHistoryWillStartUpdating(this);
    const std::weak_ptr<TSLGitCommitHistory *> alive = m_alive;
    // The request record is not made here but when the service announces its identifier; until
    // then an earlier request stays current.
    m_repository->commitHistoryForReferenceName(
        m_selectedReference ? m_selectedReference->name() : QString(), m_limit,
        [alive](const QString &event, const QCborArray &arguments) {
            // The object may be released while the service still streams.
            if (const std::shared_ptr<TSLGitCommitHistory *> history = alive.lock())
                (*history)->handleServiceEvent(event, arguments);
        },
        [](const QString &) {});
}

void TSLGitCommitHistory::handleServiceEvent(const QString &event, const QCborArray &arguments)
{
    const QUuid identifier = QUuid::fromString(arguments.at(0).toString());
    if (event == TGIServiceProtocol::CommitHistoryWillStart)
        commitHistoryRequestWithIdentifierWillStart(identifier);
    else if (event == TGIServiceProtocol::CommitHistoryDidFindCommit)
        commitHistoryRequestWithIdentifierDidFindCommit(identifier, m_repository->commitFromRecord(arguments.at(1)));
    else if (event == TGIServiceProtocol::CommitHistoryDidFinish)
        commitHistoryRequestWithIdentifierDidFinish(identifier);
}

void TSLGitCommitHistory::commitHistoryRequestWithIdentifierWillStart(const QUuid &identifier)
{
    std::lock_guard lock(m_requestMutex);
    m_currentRequest = std::make_shared<TSLGitHistoryRequest>(identifier);
}

void TSLGitCommitHistory::commitHistoryRequestWithIdentifierDidFindCommit(const QUuid &identifier,
                                                                          const CommitPointer &commit)
{
    QList<CommitPointer> snapshot;
    {
        std::lock_guard lock(m_requestMutex);
        if (!m_currentRequest || m_currentRequest->identifier != identifier || !commit)
            return;
        m_currentRequest->history.append(commit);
        // Commits 1 to 999 only gather; the 1000th, 2000th and so on hand over the whole list so
        // far, not just the new part.
        if (m_currentRequest->history.size() % SnapshotInterval != 0)
            return;
        snapshot = m_currentRequest->history;
    }
    takeHistory(snapshot, false);
}

void TSLGitCommitHistory::commitHistoryRequestWithIdentifierDidFinish(const QUuid &identifier)
{
    QList<CommitPointer> history;
    {
        std::lock_guard lock(m_requestMutex);
        if (!m_currentRequest || m_currentRequest->identifier != identifier)
            return;
        // For 2500 commits the main thread gets lists of 1000, 2000 and then 2500. Clearing the
        // record makes a repeated finish event do nothing.
        history = m_currentRequest->history;
        m_currentRequest.reset();
    }
    takeHistory(history, true);
}

// The list goes to the main thread as a copy of its own.
void TSLGitCommitHistory::takeHistory(const QList<CommitPointer> &history, bool finished)
{
    // Queued calls run in the order posted, so the finished list lands after the partial ones, and
    // Qt drops them when this object is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, history, finished] {
            m_unfilteredCommitHistory = history;
            filterHistory();
            if (finished && m_delegate)
                m_delegate->commitHistoryDidFinishUpdating(this);
        },
        Qt::QueuedConnection);
}

void TSLGitCommitHistory::updateResolvedHeadReference()
{
    const QString name = m_repository->references().resolvedReferenceNameForReferenceName(QString());
    std::optional<TSLGitReference> head
        = name.isEmpty() ? std::nullopt : std::optional(TSLGitReference(m_repository, name));
    // Compared before head is moved from, and stored before the signal so that slots read the new
    // value.
    const bool changed = head != m_resolvedHeadReference;
    m_resolvedHeadReference = std::move(head);
    if (changed)
        emit resolvedHeadReferenceChanged();
    updateResolvedReference();
}

void TSLGitCommitHistory::updateResolvedReference()
{
    const std::optional<TSLGitReference> previous = m_resolvedReference;
    // With HEAD on refs/heads/main, both no selection and a selected HEAD give refs/heads/main. If
    // HEAD did not resolve, a selected HEAD is kept as it is.
    if (!m_selectedReference)
        m_resolvedReference = m_resolvedHeadReference;
    else if (m_selectedReference->name() == QLatin1String("HEAD") && m_resolvedHeadReference)
        m_resolvedReference = m_resolvedHeadReference;
    else
        m_resolvedReference = m_selectedReference;
    if (m_resolvedReference != previous)
        emit resolvedReferenceChanged();
}

void TSLGitCommitHistory::repositoryMonitorDidDetectChange(TSLGitRepositoryMonitor *, const QUrl &fileURL)
{
    // Each reported change refreshes the commits; only files named index.lock or HEAD.lock, in
    // whatever folder, also cause the references to be resolved again.
    m_commitHistoryNeedsUpdate = true;
    const QString name = QFileInfo(fileURL.toLocalFile()).fileName();
    if (name == QLatin1String("index.lock") || name == QLatin1String("HEAD.lock"))
        m_referenceNeedsUpdate = true;
    scheduleUpdateTimer();
}

// Each change restarts the wait.
void TSLGitCommitHistory::scheduleUpdateTimer()
{
    if (m_cancelUpdateTimer)
        m_cancelUpdateTimer();
    // Changes at 0, 0.05 and 0.12 s lead to a single refresh at about 0.22 s. A timer that has
    // fired clears its cancel function, as nothing is left to cancel.
    m_cancelUpdateTimer = m_timerStarter(UpdateDelay, [this] {
        m_cancelUpdateTimer = nullptr;
        updateIfNeeded();
    });
}

void TSLGitCommitHistory::updateIfNeeded()
{
    // References are resolved before the commits are asked for. Each flag is cleared before its
    // work, so a change noted meanwhile is kept for the next timer.
    if (std::exchange(m_referenceNeedsUpdate, false))
        updateResolvedHeadReference();
    if (std::exchange(m_commitHistoryNeedsUpdate, false))
        updateCommitHistory();
}
