#pragma once

#include "TSChangesetItem.h"

#include <QList>

// What one TSChangesetModelDidChangeNotification tells: the model's whole
// list, the items new and gone since the notice before (matched by stable
// identifier), whether this is the first notice with items and whether the
// changeset was finished. Immutable; any thread.
class TSChangesetChange
{
public:
    using ItemList = QList<TSChangesetItem::Pointer>;

    TSChangesetChange(const ItemList &items, const ItemList &insertedItems, const ItemList &removedItems, bool initial,
                      bool complete)
        : m_items(items)
        , m_insertedItems(insertedItems)
        , m_removedItems(removedItems)
        , m_initial(initial)
        , m_complete(complete)
    {
    }

    const ItemList &items() const { return m_items; }
    const ItemList &insertedItems() const { return m_insertedItems; }
    const ItemList &removedItems() const { return m_removedItems; }
    bool isInitial() const { return m_initial; }
    bool isComplete() const { return m_complete; }

private:
    ItemList m_items;
    ItemList m_insertedItems;
    ItemList m_removedItems;
    bool m_initial = false;
    bool m_complete = false;
};
