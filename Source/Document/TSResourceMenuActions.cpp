/*
 * Fills a menu with a resource's own actions first and, for a resource that isn't temporary, the
 * actions for its data URL after them.
 */
#include "TSResourceMenuActions.h"

#include "TSLFileURLMenuEntries.h"
#include "TSResource.h"
#include "TSResourceMenuEntryActions.h"

#include <QMenu>

void appendResourceMenuEntries(QMenu *menu, const std::shared_ptr<TSResource> &resource)
{
    menu->addActions(TSResourceMenuEntryActions(resource, menu));
}

void appendCombinedMenuEntries(QMenu *menu, const std::shared_ptr<TSResource> &resource)
{
    appendResourceMenuEntries(menu, resource);
    if (resource->isTemporaryResource())
        return;
    const QList<QAction *> fileEntries = defaultMenuEntries(resource->dataURL(), menu);
    // Entries the caller added earlier count too, so the separator also divides those from the
    // file entries.
    if (!fileEntries.isEmpty() && !menu->isEmpty())
        menu->addSeparator();
    menu->addActions(fileEntries);
}
