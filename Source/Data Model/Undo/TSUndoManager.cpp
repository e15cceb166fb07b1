#include "TSUndoManager.h"

#include <QUndoCommand>

#include <utility>

// One step of the history: the actions that take it back (or, once undone,
// the actions that do it again), run last registered first.
class TSUndoStep : public QUndoCommand
{
public:
    explicit TSUndoStep(TSUndoManager &manager)
        : m_manager(manager)
    {
    }

    void undo() override { m_manager.runStep(*this, TSUndoManager::Running::Undo); }
    void redo() override
    {
        // The stack redoes what it is given; the caller has already made the change.
        if (skipFirstRedo) {
            skipFirstRedo = false;
            return;
        }
        m_manager.runStep(*this, TSUndoManager::Running::Redo);
    }

    QList<TSUndoManager::Action> actions;
    bool skipFirstRedo = true;

private:
    TSUndoManager &m_manager;
};

TSUndoManager::TSUndoManager(QObject *parent)
    : QUndoStack(parent)
{
}

TSUndoManager::~TSUndoManager() = default;

quint64 TSUndoManager::adjustUndoContext()
{
    m_lastOperationRegisteredNewUndo = true;
    const quint64 position = m_currentUndoIndex;
    quint64 key = position;
    if (isUndoing()) {
        // An action that registers more than it took back cannot go below the start.
        key = position > 0 ? position - 1 : 0;
        m_currentUndoIndex = key;
        m_previousUndoIndex = key;
    } else if (isRedoing()) {
        m_currentUndoIndex = position + 1;
        m_previousUndoIndex = position;
    } else {
        // A new step: the contexts of the steps it replaces go.
        m_mostRecentContextIndex = qint64(position);
        flushContextCacheForIndex(position);
        m_mostRecentContext = QVariant();
        m_currentUndoIndex = position + 1;
        m_previousUndoIndex = position;
    }
    if (m_upcomingContext.isValid())
        setUndoContext(m_upcomingContext, key);
    return key;
}

void TSUndoManager::registerUndo(Action action)
{
    adjustUndoContext();
    if (m_capturedActions) {
        m_capturedActions->append(std::move(action));
        return;
    }
    if (m_groupingLevel > 0 && m_groupStep) {
        m_groupStep->actions.append(std::move(action));
        return;
    }
    auto *step = new TSUndoStep(*this);
    step->actions.append(std::move(action));
    if (m_groupingLevel > 0)
        m_groupStep = step;
    push(step);
}

void TSUndoManager::beginUndoGrouping()
{
    ++m_groupingLevel;
}

void TSUndoManager::endUndoGrouping()
{
    if (m_groupingLevel == 0)
        return;
    if (--m_groupingLevel == 0)
        m_groupStep = nullptr;
}

void TSUndoManager::runStep(TSUndoStep &step, Running direction)
{
    // Undo or redo ends an open group: what follows is a step of its own.
    m_groupingLevel = 0;
    m_groupStep = nullptr;
    const quint64 position = m_currentUndoIndex;
    if (direction == Running::Undo) {
        if (position > 0) {
            setMostRecentContextUsingIndex(position - 1);
        } else {
            m_mostRecentContextIndex = -1;
            m_mostRecentContext = QVariant();
        }
    } else {
        setMostRecentContextUsingIndex(position);
    }

    const QList<Action> actions = std::exchange(step.actions, {});
    QList<Action> opposite;
    m_running = direction;
    m_capturedActions = &opposite;
    for (auto action = actions.crbegin(); action != actions.crend(); ++action)
        (*action)();
    m_capturedActions = nullptr;
    m_running = Running::None;

    step.actions = std::move(opposite);
    // A step whose actions registered nothing cannot be done again: the stack drops it.
    if (step.actions.isEmpty())
        step.setObsolete(true);
    if (std::exchange(m_removeAllActionsAfterStep, false))
        QMetaObject::invokeMethod(this, &TSUndoManager::removeAllActions, Qt::QueuedConnection);
}

void TSUndoManager::removeAllActions()
{
    // The running step belongs to the stack, which is still inside its undo() or redo().
    if (m_running != Running::None) {
        m_removeAllActionsAfterStep = true;
        return;
    }
    m_undoContextDictionary.clear();
    m_groupStep = nullptr;
    clear();
}

void TSUndoManager::setUndoContext(const QVariant &context, quint64 index)
{
    if (context.isValid())
        m_undoContextDictionary.insert(index, context);
}

QVariant TSUndoManager::undoContextForMostRecentUndoOperation()
{
    m_lastOperationRegisteredNewUndo = false;
    return std::exchange(m_mostRecentContext, QVariant());
}

void TSUndoManager::setMostRecentContextUsingIndex(quint64 index)
{
    m_mostRecentContextIndex = qint64(index);
    m_mostRecentContext = undoContextForIndex(index);
}

void TSUndoManager::flushContextCacheForIndex(quint64 index)
{
    m_undoContextDictionary.erase(m_undoContextDictionary.lowerBound(index), m_undoContextDictionary.end());
}
