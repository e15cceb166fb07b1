#pragma once

#include "VLTextComparisonItem.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

inline const QString VLTextComparisonTripletItemAKey = QStringLiteral("itemA");
inline const QString VLTextComparisonTripletItemBKey = QStringLiteral("itemB");
inline const QString VLTextComparisonTripletItemMergedKey = QStringLiteral("itemMerged");
inline const QString VLTextComparisonTripletItemRootKey = QStringLiteral("item");

// The items on sides A, merged and B of a three-way comparison. The triplet
// owns its three items and makes itself their triplet when it is made.
// Iterating a triplet visits A, merged, B. Built and used on one thread at a time.
class VLTextComparisonTriplet : public std::enable_shared_from_this<VLTextComparisonTriplet>
{
public:
    using Item = VLTextComparisonItem::Pointer;
    using ItemList = QList<Item>;

    // All three items are required: an absent one throws std::invalid_argument.
    static std::shared_ptr<VLTextComparisonTriplet> makeWithItemA(Item itemA, Item itemMerged, Item itemB);

    VLTextComparisonTriplet(const VLTextComparisonTriplet &) = delete;
    VLTextComparisonTriplet &operator=(const VLTextComparisonTriplet &) = delete;
    virtual ~VLTextComparisonTriplet();

    // The setters replace the stored item only, as for pairs.
    const Item &itemA() const { return m_itemA; }
    void setItemA(Item item) { m_itemA = std::move(item); }
    const Item &itemB() const { return m_itemB; }
    void setItemB(Item item) { m_itemB = std::move(item); }
    const Item &itemMerged() const { return m_itemMerged; }
    void setItemMerged(Item item) { m_itemMerged = std::move(item); }

    const ItemList &primitiveEnumerationItems() const { return m_enumerationItems; }
    ItemList::const_iterator begin() const { return m_enumerationItems.cbegin(); }
    ItemList::const_iterator end() const { return m_enumerationItems.cend(); }

    // Read from item A; writing sets it on all three items.
    bool returnsMutatedRanges() const;
    void setReturnsMutatedRanges(bool flag);

    bool containsItem(const VLTextComparisonItem *item) const;
    // The key of the first equal item in the order A, B, merged; null when none is equal.
    QString comparisonIndexOfItem(const VLTextComparisonItem *item) const;
    Item itemForComparisonIndex(const QString &comparisonIndex) const;
    // "A" → ["Merged", "B"], "B" → ["A", "Merged"], "Merged" → ["A", "B"]; empty for any other key.
    static QStringList siblingIndexesForComparisonIndex(const QString &comparisonIndex);
    // The other items of the item's own key, leaving out absent ones.
    VLTextComparisonItem::SiblingMap siblingsDictForItem(const VLTextComparisonItem *item) const;

    virtual bool isEqual(const VLTextComparisonTriplet *other) const;
    bool isEqualToTriplet(const VLTextComparisonTriplet &other) const;
    virtual size_t hash() const;
    virtual QString description() const;

protected:
    VLTextComparisonTriplet(Item itemA, Item itemMerged, Item itemB);

    // Wraps a newly made triplet and makes it the triplet of its items.
    template <typename TripletType> static std::shared_ptr<TripletType> adopt(TripletType *triplet)
    {
        std::shared_ptr<TripletType> shared(triplet);
        shared->linkItems();
        return shared;
    }

    // The concrete class's name, for description().
    virtual const char *className() const { return "VLTextComparisonTriplet"; }

private:
    void linkItems();

    Item m_itemA;
    Item m_itemB;
    Item m_itemMerged;
    ItemList m_enumerationItems;
};
