#pragma once

#include <QList>
#include <QMap>
#include <QUndoStack>
#include <QVariant>

#include <functional>

class TSUndoStep;

// The undo history of one pair of files, on Qt's undo stack, with the
// registration model that the editing code is written against: a caller
// makes a change, then registers the action that takes it back; while that
// action runs during an undo, what it registers becomes the redo, and the
// other way round. Undo and redo run through QUndoStack's own undo() and
// redo() (so its actions and signals work unchanged).
//
// It also numbers the positions of the history and lets a client attach a
// context to each position: the context of the step from position k to k + 1
// lies under k, and while a step is undone or redone its context waits in
// mostRecentContext() for the client to take it. Positions only move with
// registrations; removeAllActions() forgets the steps and the contexts but
// keeps counting.
//
// Owned by the file list of its pair; main thread only.
class TSUndoManager : public QUndoStack
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    explicit TSUndoManager(QObject *parent = nullptr);
    ~TSUndoManager() override;

    // Registers the action that takes back the change just made. Outside an
    // undo or redo it starts a new step (dropping the steps that could be
    // redone), unless a group is open, whose registrations make one step.
    void registerUndo(Action action);
    void beginUndoGrouping();
    void endUndoGrouping();
    bool isUndoing() const { return m_running == Running::Undo; }
    bool isRedoing() const { return m_running == Running::Redo; }

    // Forgets every step and context; the position stays where it is. Asked
    // while a step runs, it happens once that step has finished.
    void removeAllActions();

    // Contexts. An invalid QVariant is never stored.
    // Stored with every later registration until it is replaced.
    void setUndoContextForUpcomingUndoOperation(const QVariant &context) { m_upcomingContext = context; }
    void setUndoContextForMostRecentUndoOperation(const QVariant &context)
    {
        setUndoContext(context, m_previousUndoIndex);
    }
    void setUndoContext(const QVariant &context, quint64 index);
    QVariant undoContextForIndex(quint64 index) const { return m_undoContextDictionary.value(index); }
    // The context of the step being undone or redone, once: the next call answers an invalid QVariant.
    QVariant undoContextForMostRecentUndoOperation();
    void setMostRecentContextUsingIndex(quint64 index);
    // Forgets the contexts at the position and after it.
    void flushContextCacheForIndex(quint64 index);

    bool lastOperationRegisteredNewUndo() const { return m_lastOperationRegisteredNewUndo; }
    qint64 mostRecentContextIndex() const { return m_mostRecentContextIndex; }
    const QVariant &mostRecentContext() const { return m_mostRecentContext; }
    const QVariant &upcomingContext() const { return m_upcomingContext; }
    const QMap<quint64, QVariant> &undoContextDictionary() const { return m_undoContextDictionary; }
    quint64 currentUndoIndex() const { return m_currentUndoIndex; }
    quint64 previousUndoIndex() const { return m_previousUndoIndex; }

private:
    friend class TSUndoStep;
    enum class Running { None, Undo, Redo };

    // Moves the position for one registration and answers the key its context goes under.
    quint64 adjustUndoContext();
    void runStep(TSUndoStep &step, Running direction);

    bool m_lastOperationRegisteredNewUndo = false;
    qint64 m_mostRecentContextIndex = 0;
    QVariant m_mostRecentContext;
    QVariant m_upcomingContext;
    QMap<quint64, QVariant> m_undoContextDictionary;
    quint64 m_currentUndoIndex = 0;
    quint64 m_previousUndoIndex = 0;

    Running m_running = Running::None;
    // Where registrations go while a step runs: the step's opposite actions.
    QList<Action> *m_capturedActions = nullptr;
    int m_groupingLevel = 0;
    // The step of the open group, once something was registered in it; owned by the stack.
    TSUndoStep *m_groupStep = nullptr;
    bool m_removeAllActionsAfterStep = false;
};
