#pragma once

#include "TSChangesetModel.h"
#include "TSThrottledNotification.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

class TSCLISerializedDiffInvocation;
class TSDocument;

// The bookkeeping of every changeset that arrives from the command-line
// tool a file at a time: which tracked changeset an invocation belongs to
// (by "UUID:" identifier or by calling process), the document that shows
// each, the reuse of a finished changeset's window by a new run of the same
// caller, and when a changeset is finished: marked closed by the tool, its
// caller exited, or no file for more than 10 s.
// Main thread only; one shared instance, tests make their own.
class TSChangesetController : public QObject
{
    Q_OBJECT

public:
    using Model = TSChangesetModel::Pointer;
    static constexpr double TimeoutCheckInterval = 2.0;
    static constexpr double IdleTimeout = 10.0;

    // Made on first use, with its idle check running.
    static TSChangesetController &sharedController();
    // Without the idle timer: call timeoutCheckTimerFired() by hand.
    explicit TSChangesetController(std::shared_ptr<TSThrottledNotification::Scheduler> clock);

    void startTimeoutCheckTimer();
    QTimer *checkTimeoutTimer() const { return m_checkTimeoutTimer; }

    void trackChangesetInDocument(TSDocument *document);
    TSDocument *documentForChangeset(const Model &changeset) const;
    Model changesetWithUUID(const QString &identifier) const;
    Model changesetWithParentID(qint32 processIdentifier, const QString &processName) const;
    Model changesetWithPartialChangesetInvocation(const TSCLISerializedDiffInvocation &invocation) const;
    void markChangesetWithUUIDAsClosed(const QString &identifier);
    // The still open document of an earlier changeset of the same caller,
    // emptied and now showing the new changeset; null when there is none.
    TSDocument *documentUpdatedWithChangeset(const Model &changeset);

    // The model a changeset document shows; none for other documents.
    static Model changesetModel(TSDocument *document);
    static void setChangesetModel(TSDocument *document, const Model &changeset);

    const QList<Model> &changesets() const { return m_changesets; }
    QList<std::pair<Model, TSDocument *>> changesetToDocumentMap() const;

    void documentDidClose(TSDocument *document);
    void processDidExit(qint64 processIdentifier);
    void timeoutCheckTimerFired();

private:
    void untrackChangesetIfFinished(const Model &changeset);
    void removeChangeset(const Model &changeset);
    void finishChangesets(const QList<Model> &changesets);
    static bool isSameCaller(const TSChangesetModel &one, const TSChangesetModel &other);

    std::shared_ptr<TSThrottledNotification::Scheduler> m_clock;
    QList<Model> m_changesets;
    // In the order the documents were mapped.
    QList<std::pair<Model, QPointer<TSDocument>>> m_changesetToDocument;
    QHash<TSChangesetModel *, double> m_trackedDates;
    QTimer *m_checkTimeoutTimer = nullptr;
};
