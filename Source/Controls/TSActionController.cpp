/*
 * Holds shared pointers to running actions in a locked list and lets go of one when its completion
 * is posted. Actions are matched by address alone, so the pointer passed in is never dereferenced.
 */
#include "TSActionController.h"

#include <algorithm>

TSActionController &TSActionController::sharedController()
{
    static TSActionController controller;
    return controller;
}

void TSActionController::addAction(std::shared_ptr<QObject> action)
{
    if (!action)
        return;
    std::lock_guard lock(m_actionsLock);
    // An action added twice is held twice, and each completion drops one entry.
    m_actions.push_back(std::move(action));
}

void TSActionController::postNotification(const QString &name, const QObject *action)
{
    if (name != TSActionActionCompleteNotificationName)
        return;
    // The action may be released here, outside the list's own storage.
    std::shared_ptr<QObject> finished;
    {
        std::lock_guard lock(m_actionsLock);
        const auto kept
            = std::find_if(m_actions.begin(), m_actions.end(),
                           [action](const std::shared_ptr<QObject> &candidate) { return candidate.get() == action; });
        if (kept == m_actions.end())
            return;
        // Since finished outlives the inner block, a last reference goes only after this lock is
        // released, and the action's destructor does not run in the middle of the erase.
        finished = std::move(*kept);
        m_actions.erase(kept);
    }
}

bool TSActionController::isKeepingAction(const QObject *action) const
{
    std::lock_guard lock(m_actionsLock);
    return std::any_of(m_actions.begin(), m_actions.end(),
                       [action](const std::shared_ptr<QObject> &candidate) { return candidate.get() == action; });
}
