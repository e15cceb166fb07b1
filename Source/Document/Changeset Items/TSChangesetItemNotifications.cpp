#include "TSChangesetItemNotifications.h"

#include "TSChangesetItem.h"
#include "TSFile.h"
#include "TSFileChangeCenter.h"

TSChangesetItemNotifications &TSChangesetItemNotifications::defaultCenter()
{
    // Never destroyed: items and files held by other statics may still
    // announce themselves while the program exits.
    static auto *center = new TSChangesetItemNotifications;
    return *center;
}

TSChangesetItemNotifications::TSChangesetItemNotifications()
{
    connect(&TSFileChangeCenter::defaultCenter(), &TSFileChangeCenter::fileChangeUpdated, this,
            &TSChangesetItemNotifications::fileChangeUpdated, Qt::DirectConnection);
}

void TSChangesetItemNotifications::registerItem(const TSChangesetItem *item)
{
    std::lock_guard lock(m_mutex);
    m_items.insert(item);
}

void TSChangesetItemNotifications::unregisterItem(const TSChangesetItem *item)
{
    std::lock_guard lock(m_mutex);
    m_items.remove(item);
}

// Each item hears of its own resources only, compared by identity.
void TSChangesetItemNotifications::fileChangeUpdated(TSFile *file)
{
    const std::shared_ptr<TSResource> resource = file ? file->resource() : nullptr;
    if (!resource)
        return;
    // The lock is recursive: a receiver may let an item go while it is held.
    std::lock_guard lock(m_mutex);
    const QSet<const TSChangesetItem *> items = m_items;
    for (const TSChangesetItem *item : items) {
        if (m_items.contains(item) && item->resources().contains(resource))
            emit changesetItemChangesUpdated(item);
    }
}
