#pragma once

#include "TSArrayController.h"
#include "VLTextComparisonPair.h"

#include <QList>

#include <memory>
#include <optional>

// The base of the controllers that hold the pairs of one comparison result
// (edit pairs, layout marker pairs): the pairs in order and, computed once
// per content, the list of their A items and of their B items. Owned by the
// text scope's data controller; main thread only.
class TSTextComparisonPairController : public TSArrayController
{
    Q_OBJECT

public:
    using PairList = QList<std::shared_ptr<VLTextComparisonPair>>;
    using ItemList = QList<VLTextComparisonItem::Pointer>;

    using TSArrayController::TSArrayController;

    // Drops the kept item lists first, so that the next read rebuilds them.
    void setComparisonPairs(const PairList &pairs);

    const PairList &itemPairs() const { return m_itemPairs; }
    const ItemList &itemsA() const;
    void setItemsA(const ItemList &items) { m_itemsA = items; }
    const ItemList &itemsB() const;
    void setItemsB(const ItemList &items) { m_itemsB = items; }

    // "A" gives itemsA(); every other index, the null one included, itemsB().
    virtual ItemList itemsWithComparisonIndex(const QString &comparisonIndex) const;

private:
    PairList m_itemPairs;
    mutable std::optional<ItemList> m_itemsA;
    mutable std::optional<ItemList> m_itemsB;
};
