#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

// Keeps running actions alive: an action added here lives until it posts
// "TSActionActionCompleteNotificationName" with itself as the object. Any
// thread; the list is guarded by a recursive lock, and completion is handled
// on the thread that posts it.
class TSActionController
{
public:
    static inline const QString TSActionActionCompleteNotificationName
        = QStringLiteral("TSActionActionCompleteNotificationName");

    static TSActionController &sharedController();

    void addAction(std::shared_ptr<QObject> action);
    // The completion notice of an action: drops the controller's hold on it.
    void postNotification(const QString &name, const QObject *action);
    bool isKeepingAction(const QObject *action) const;

private:
    mutable std::recursive_mutex m_actionsLock;
    std::vector<std::shared_ptr<QObject>> m_actions;
};
