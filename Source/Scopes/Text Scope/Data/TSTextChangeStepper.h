#pragma once

#include "TSTextLayoutMarkerPair.h"

#include <QObject>
#include <QString>

class TSChangesetItemStepping;
class TSTextScopeViewController;

// Stepping from change to change, and in a merge from conflict to conflict,
// within a file and, in a changeset, across files; the first or last change
// selected once the comparison has its changes. Owned by its text scope
// controller, whose change selection it moves, and performs the Navigate
// menu's change steps that its scope answers; main thread only.
class TSTextChangeStepper : public QObject
{
    Q_OBJECT

public:
    explicit TSTextChangeStepper(TSTextScopeViewController &scope);

    // In a merge the plain commands step through conflicts, the alternate ones through all changes.
    Q_INVOKABLE void navigateSelectNextAction(QObject * = nullptr) { step(true); }
    Q_INVOKABLE void navigateSelectPreviousAction(QObject * = nullptr) { step(false); }
    Q_INVOKABLE void navigateAlternateSelectNextAction(QObject * = nullptr)
    {
        selectSucceedingChangeInForwardDirection(true);
    }
    Q_INVOKABLE void navigateAlternateSelectPreviousAction(QObject * = nullptr)
    {
        selectSucceedingChangeInForwardDirection(false);
    }

    // In a merge with conflicts waiting the steps go through conflicts, else through all changes.
    void step(bool forward);
    // Steps through the change selection (its own wrap-around and overlays);
    // panes with only a caret get the caret at the new change.
    void selectSucceedingChangeInForwardDirection(bool forward);
    // A merge with conflicts waiting: the steps go from conflict to conflict.
    bool stepsThroughConflicts() const;
    // The next unresolved conflict in the direction; the selected one again when it is the only one.
    void selectSucceedingConflictInForwardDirection(bool forward);
    // 0 nothing pending, 1 the first change, 2 the last: applied once the change list has entries.
    qint64 pendingInitialChangeSelection() const { return m_pendingInitialChangeSelection; }
    void setPendingInitialChangeSelection(qint64 pending) { m_pendingInitialChangeSelection = pending; }
    void applyPendingInitialChangeSelectionIfReady();
    // The changeset window's file stepping; null outside one (not owned).
    // Without one set, the document view that hosts the scope, when it steps.
    void setChangesetItemStepping(TSChangesetItemStepping *stepping) { m_changesetItemStepping = stepping; }
    TSChangesetItemStepping *changesetItemStepping() const;
    bool canCrossFileNavigateForward(bool forward) const;
    bool crossFileNavigateIfAtBoundaryForward(bool forward);
    // Reveals the selected change on the side when it is out of view.
    void ensureSelectionIsVisibleForIndex(const QString &comparisonIndex);

private:
    // The completion of a change step: carets at the new change in the panes that select nothing.
    void placeInsertionPointsAtChange(const TSTextLayoutMarkerPair::Pointer &change);

    TSTextScopeViewController &m_scope;
    qint64 m_pendingInitialChangeSelection = 0;
    TSChangesetItemStepping *m_changesetItemStepping = nullptr;
};
