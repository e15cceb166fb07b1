/*
 * Tracks which changesets are still being filled by an outside caller and which document shows
 * each one. Tracking a document lists its model, maps it to the document, notes the time and picks
 * a status. From there a changeset becomes finished through an explicit close by UUID, the exit of
 * its process or the idle timer, while closing its document first marks it abandoned. The list and
 * the map are separate: a changeset can lose its document and stay listed, so that files still
 * arriving for it can be matched. New invocations are matched to listed changesets by UUID or by
 * parent process.
 */
#include "TSChangesetController.h"

#include "TSCLISerializedDiffInvocation.h"
#include "TSChangesetDocument.h"
#include "TSChangesetIdentifier.h"
#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSStagingController.h"
#include "VLBlockOperation.h"
#include "VLKQueue.h"
#include "VLOperationQueue.h"
#include "VLProcessInformation.h"

TSChangesetController &TSChangesetController::sharedController()
{
    // Made once, on first use, and never deleted. The timeout timer is started here and not in the
    // constructor, so an instance made with another clock runs no timer until asked to.
    static TSChangesetController *controller = [] {
        auto *made = new TSChangesetController(TSThrottledNotification::mainThreadScheduler());
        made->startTimeoutCheckTimer();
        return made;
    }();
    return *controller;
}

TSChangesetController::TSChangesetController(std::shared_ptr<TSThrottledNotification::Scheduler> clock)
    : m_clock(std::move(clock))
{
    connect(&TSDocumentController::sharedDocumentController(), &TSDocumentController::documentWasClosed, this,
            &TSChangesetController::documentDidClose);
    // Posted on the watcher's own thread; handled here, on the main thread.
    connect(
        &VLKQueue::sharedKQueue(), &VLKQueue::notificationPosted, this,
        [this](const QString &name, const QVariantMap &userInfo) {
            if (name == VLKQueue::VLKQueueProcessExitNotification)
                processDidExit(userInfo.value(VLKQueue::ProcessIDKey).toLongLong());
        },
        Qt::QueuedConnection);
}

void TSChangesetController::startTimeoutCheckTimer()
{
    // A second call keeps the running timer.
    if (m_checkTimeoutTimer)
        return;
    m_checkTimeoutTimer = new QTimer(this);
    // The interval is kept in seconds, while QTimer takes milliseconds.
    m_checkTimeoutTimer->setInterval(int(TimeoutCheckInterval * 1000));
    connect(m_checkTimeoutTimer, &QTimer::timeout, this, &TSChangesetController::timeoutCheckTimerFired);
    m_checkTimeoutTimer->start();
}

TSChangesetController::Model TSChangesetController::changesetModel(TSDocument *document)
{
    auto *changesetDocument = qobject_cast<TSChangesetDocument *>(document);
    return changesetDocument ? changesetDocument->changesetModel() : nullptr;
}

void TSChangesetController::setChangesetModel(TSDocument *document, const Model &changeset)
{
    if (auto *changesetDocument = qobject_cast<TSChangesetDocument *>(document))
        changesetDocument->setChangesetModel(changeset);
}

QList<std::pair<TSChangesetController::Model, TSDocument *>> TSChangesetController::changesetToDocumentMap() const
{
    QList<std::pair<Model, TSDocument *>> map;
    for (const auto &[changeset, document] : m_changesetToDocument)
        map.append({changeset, document.data()});
    return map;
}

TSDocument *TSChangesetController::documentForChangeset(const Model &changeset) const
{
    for (const auto &[mapped, document] : m_changesetToDocument) {
        if (mapped == changeset)
            return document;
    }
    return nullptr;
}

void TSChangesetController::trackChangesetInDocument(TSDocument *document)
{
    const Model changeset = changesetModel(document);
    if (!changeset)
        return;
    if (!m_changesets.contains(changeset))
        m_changesets.append(changeset);
    // Any older entry is dropped first, so a changeset maps to one document at most and tracking
    // it again moves it to the new one.
    m_changesetToDocument.removeIf([&](const auto &entry) { return entry.first == changeset; });
    m_changesetToDocument.append({changeset, document});
    // Tracking again also restarts the time that the idle check falls back on for a changeset
    // without items.
    m_trackedDates.insert(changeset.get(), m_clock->now());
    if (!changeset->UUID().isNull()
        && TSChangesetIdentifier::identifierRepresentsUUID(changeset->UUID().toStdString())) {
        // The tool closes it with markChangesetWithUUIDAsClosed.
        changeset->setStatus(TSChangesetModel::Tracking);
    } else if (changeset->associatedProcessInfo()->isRunning()) {
        changeset->setStatus(TSChangesetModel::Tracking);
        // The exit of this process comes back through the queued notification to processDidExit().
        VLKQueue::sharedKQueue().addProcessID(changeset->associatedProcessInfo()->processIdentifier());
    } else {
        // With neither a tool UUID nor a running process there is no end to wait for, so the idle
        // timer is left to finish it.
        changeset->setStatus(TSChangesetModel::NotTracked);
    }
}

TSChangesetController::Model TSChangesetController::changesetWithUUID(const QString &identifier) const
{
    // Qt compares a null and an empty string as equal, so without this test a null identifier
    // would match the first changeset that has no UUID.
    if (identifier.isNull())
        return nullptr;
    for (const Model &changeset : m_changesets) {
        if (changeset->UUID() == identifier)
            return changeset;
    }
    return nullptr;
}

TSChangesetController::Model TSChangesetController::changesetWithParentID(qint32 processIdentifier,
                                                                          const QString &processName) const
{
    // Process 0 or a null name means the caller is unknown and matches nothing. An invocation
    // without a parent process name ends up here too.
    if (processIdentifier == 0 || processName.isNull())
        return nullptr;
    for (const Model &changeset : m_changesets) {
        if (changeset->isAssociatedWithProcessName(processName, processIdentifier))
            return changeset;
    }
    return nullptr;
}

TSChangesetController::Model
TSChangesetController::changesetWithPartialChangesetInvocation(const TSCLISerializedDiffInvocation &invocation) const
{
    const auto &partial = invocation.partialChangeset();
    if (partial && partial->UUID()) {
        const Model changeset = changesetWithUUID(*partial->UUID());
        // A given UUID settles the matter: if it is unknown or its changeset is finished the
        // answer is null, and the parent process is not tried.
        return changeset && changeset->status() != TSChangesetModel::Finished ? changeset : nullptr;
    }
    return changesetWithParentID(invocation.parentPID(), invocation.parentProcessName().value_or(QString()));
}

void TSChangesetController::markChangesetWithUUIDAsClosed(const QString &identifier)
{
    // Only the status changes; the changeset stays listed and keeps its document.
    if (const Model changeset = changesetWithUUID(identifier))
        changeset->setStatus(TSChangesetModel::Finished);
}

// The same git process: the same object, or the same PID, command line,
// folder and name (a new run has a new PID).
bool TSChangesetController::isSameCaller(const TSChangesetModel &one, const TSChangesetModel &other)
{
    const VLProcessInformation &a = *one.associatedProcessInfo();
    const VLProcessInformation &b = *other.associatedProcessInfo();
    // The PID alone is not enough, since the system reuses them.
    return &a == &b
        || (a.processIdentifier() == b.processIdentifier() && a.arguments() == b.arguments()
            && a.currentDirectory() == b.currentDirectory() && a.processName() == b.processName());
}

TSDocument *TSChangesetController::documentUpdatedWithChangeset(const Model &changeset)
{
    Model candidate;
    if (!changeset->UUID().isEmpty()) {
        const Model same = changesetWithUUID(changeset->UUID());
        // A changeset that is still tracking is not replaced on its UUID alone, though the caller
        // comparison below may still pick it.
        if (same && same->status() != TSChangesetModel::Tracking)
            candidate = same;
    }
    if (!candidate) {
        // Only changesets mapped to a document are searched, and the first match in map order
        // wins.
        for (const auto &[mapped, document] : m_changesetToDocument) {
            if (isSameCaller(*mapped, *changeset)) {
                candidate = mapped;
                break;
            }
        }
    }
    // Looked up before the untracking below, which removes the very entry this search needs.
    TSDocument *document = candidate ? documentForChangeset(candidate) : nullptr;
    if (!document)
        return nullptr;
    untrackChangesetIfFinished(candidate);
    document->removeAllTSResources();
    // The new model must be in the document before tracking, because trackChangesetInDocument()
    // reads it from there.
    setChangesetModel(document, changeset);
    trackChangesetInDocument(document);
    return document;
}

void TSChangesetController::removeChangeset(const Model &changeset)
{
    m_changesets.removeAll(changeset);
    // The dates are keyed by the bare address, so the entry has to go with the changeset, or a
    // later one at the same address could inherit its time.
    m_trackedDates.remove(changeset.get());
}

void TSChangesetController::untrackChangesetIfFinished(const Model &changeset)
{
    // The mapping goes whatever the status is. Only leaving the list depends on being finished, so
    // an abandoned changeset can still be found by its UUID or process.
    m_changesetToDocument.removeIf([&](const auto &entry) { return entry.first == changeset; });
    if (changeset->status() == TSChangesetModel::Finished)
        removeChangeset(changeset);
}

void TSChangesetController::documentDidClose(TSDocument *document)
{
    const Model changeset = changesetModel(document);
    if (!changeset)
        return;
    // Files the tool still sends for it have no window to go to.
    if (changeset->status() != TSChangesetModel::Finished)
        changeset->setStatus(TSChangesetModel::Abandoned);
    // An empty changeset document stays mapped.
    if (changeset->countOfChangesetItems() > 0)
        untrackChangesetIfFinished(changeset);
}

// All are finished before those without a document leave the list.
void TSChangesetController::finishChangesets(const QList<Model> &changesets)
{
    for (const Model &changeset : changesets)
        changeset->setStatus(TSChangesetModel::Finished);
    for (const Model &changeset : changesets) {
        // One that still has a document stays listed, so a finished changeset can be found and its
        // window used again.
        if (!documentForChangeset(changeset))
            removeChangeset(changeset);
    }
}

void TSChangesetController::processDidExit(qint64 processIdentifier)
{
    // More than one changeset can carry the same process, so all matches are collected, whatever
    // their status.
    QList<Model> exited;
    for (const Model &changeset : std::as_const(m_changesets)) {
        if (changeset->associatedProcessInfo()->processIdentifier() == processIdentifier)
            exited.append(changeset);
    }
    if (exited.isEmpty())
        return;
    // The caller's last files may still wait in the staging queue for their
    // types to be known: finished before their items are in, a changeset
    // would be announced without them.
    VLOperationQueue &staging = TSStagingController::sharedController().stagingQueue();
    const QList<std::shared_ptr<VLOperation>> pending = staging.operations();
    // With nothing queued the changesets finish at once, within this call.
    if (pending.isEmpty()) {
        finishChangesets(exited);
        return;
    }
    // The controller may be gone by the time the queue gets to the block, hence the guarded
    // pointer; the models are held by the copied list.
    const QPointer<TSChangesetController> controller(this);
    auto finish = VLBlockOperation::make([controller, exited] {
        // The block only passes the work on: the queued call brings it back to the controller's
        // own thread, where the list and the map are used.
        QMetaObject::invokeMethod(
            controller,
            [controller, exited] {
                // Those let go meanwhile are none of the controller's.
                QList<Model> tracked = exited;
                tracked.removeIf([&](const Model &changeset) { return !controller->m_changesets.contains(changeset); });
                controller->finishChangesets(tracked);
            },
            Qt::QueuedConnection);
    });
    // Dependencies are set before the operation is queued, so it cannot start ahead of them.
    // Operations added to the queue after the list was taken are not waited for.
    for (const std::shared_ptr<VLOperation> &operation : pending)
        finish->addDependency(operation);
    staging.addOperation(finish);
}

// A changeset without items yet is measured from when it was tracked.
void TSChangesetController::timeoutCheckTimerFired()
{
    const double now = m_clock->now();
    QList<Model> idle;
    for (const Model &changeset : std::as_const(m_changesets)) {
        // These are closed by the tool through markChangesetWithUUIDAsClosed(), so however long
        // they idle, the timer leaves them alone.
        if (changeset->UUID().startsWith(QLatin1String("UUID:")))
            continue;
        // The last item's date comes first, then the tracking date. With neither, now is used,
        // which makes the idle time 0 and keeps the changeset.
        const double since = changeset->lastItemAddedDate().value_or(m_trackedDates.value(changeset.get(), now));
        // An idle time of exactly IdleTimeout is not yet too long.
        if (!(now - since > IdleTimeout))
            continue;
        // Finished changesets need nothing more, and abandoned ones are not timed out; the exit of
        // their process can still finish them.
        if (changeset->status() == TSChangesetModel::NotTracked || changeset->status() == TSChangesetModel::Tracking)
            idle.append(changeset);
    }
    // Done after the loop because finishing can remove entries from m_changesets, the list being
    // walked above.
    finishChangesets(idle);
}
