/*
 * Turns the menu entries a resource offers into actions that call back into it, holding the
 * resource only weakly so that a menu left open does not keep it alive.
 */
#include "TSResourceMenuEntryActions.h"

#include "TSResource.h"

#include <QAction>

QList<QAction *> TSResourceMenuEntryActions(const std::shared_ptr<TSResource> &resource, QObject *parent)
{
    QList<QAction *> items;
    for (const TSResourceMenuEntry &entry : resource->menuEntriesForDocument(false)) {
        auto *item = new QAction(entry.title, parent);
        item->setToolTip(entry.toolTip);
        const std::weak_ptr<TSResource> weakResource = resource;
        const TSResourceMenuEntry::Action action = entry.action;
        // Kind and weak pointer are captured by value, since both locals end with the loop pass.
        // The item is also the context object, so the connection ends with it.
        QObject::connect(item, &QAction::triggered, item, [weakResource, action] {
            const std::shared_ptr<TSResource> target = weakResource.lock();
            if (target && action == TSResourceMenuEntry::Action::CopyFilePath)
                target->copyFilePath();
            else if (target && action == TSResourceMenuEntry::Action::CopyRelativePath)
                target->copyRelativePath();
        });
        items.append(item);
    }
    return items;
}
