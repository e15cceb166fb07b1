#pragma once

#include <QObject>
#include <QSet>

#include <mutex>

class TSChangesetItem;
class TSFile;

// Relays a file's change to the changeset items that hold its resource, as
// TSChangesetItemChangesUpdated (the changeset window's cells redraw on it).
// Items register while they live; one instance. Emits on the main thread,
// where files change; items may register and leave from any thread.
class TSChangesetItemNotifications : public QObject
{
    Q_OBJECT

public:
    static TSChangesetItemNotifications &defaultCenter();

    void registerItem(const TSChangesetItem *item);
    void unregisterItem(const TSChangesetItem *item);

signals:
    void changesetItemChangesUpdated(const TSChangesetItem *item);

private:
    TSChangesetItemNotifications();
    void fileChangeUpdated(TSFile *file);

    std::recursive_mutex m_mutex;
    QSet<const TSChangesetItem *> m_items;
};
