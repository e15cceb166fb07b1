#include "TSResourceMenuActions.h"

#include "TSLFileURLMenuEntries.h"
#include "TSResource.h"

#include <QMenu>

void appendResourceMenuEntries(QMenu *menu, const std::shared_ptr<TSResource> &resource)
{
    for (const TSResourceMenuEntry &entry : resource->menuEntriesForDocument(false)) {
        QAction *item = menu->addAction(entry.title);
        item->setToolTip(entry.toolTip);
        const std::weak_ptr<TSResource> weakResource = resource;
        const TSResourceMenuEntry::Action action = entry.action;
        QObject::connect(item, &QAction::triggered, item, [weakResource, action] {
            const std::shared_ptr<TSResource> target = weakResource.lock();
            if (target && action == TSResourceMenuEntry::Action::CopyFilePath)
                target->copyFilePath();
            else if (target && action == TSResourceMenuEntry::Action::CopyRelativePath)
                target->copyRelativePath();
        });
    }
}

void appendCombinedMenuEntries(QMenu *menu, const std::shared_ptr<TSResource> &resource)
{
    appendResourceMenuEntries(menu, resource);
    if (resource->isTemporaryResource())
        return;
    const QList<QAction *> fileEntries = defaultMenuEntries(resource->dataURL(), menu);
    if (!fileEntries.isEmpty() && !menu->isEmpty())
        menu->addSeparator();
    menu->addActions(fileEntries);
}
