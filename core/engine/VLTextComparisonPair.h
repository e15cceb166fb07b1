#pragma once

#include "VLTextComparisonItem.h"

#include <QList>
#include <QString>

#include <memory>
#include <utility>

inline const QString VLTextComparisonPairItemAKey = QStringLiteral("itemA");
inline const QString VLTextComparisonPairItemBKey = QStringLiteral("itemB");
inline const QString VLTextComparisonPairItemRootKey = QStringLiteral("item");

// The item on side A and the item on side B of a two-way comparison, and which
// is which by comparison index key ("A", "B"). The pair owns both items and
// makes itself their pair when it is made. Iterating a pair visits item A,
// then item B. Built and used on one thread at a time.
class VLTextComparisonPair : public std::enable_shared_from_this<VLTextComparisonPair>
{
public:
    using Item = VLTextComparisonItem::Pointer;
    using ItemList = QList<Item>;

    static std::shared_ptr<VLTextComparisonPair> makeWithItemA(Item itemA, Item itemB);

    VLTextComparisonPair(const VLTextComparisonPair &) = delete;
    VLTextComparisonPair &operator=(const VLTextComparisonPair &) = delete;
    virtual ~VLTextComparisonPair();

    // The setters replace the stored item only: the enumeration order and the
    // item's pair link stay as they were made.
    const Item &itemA() const { return m_itemA; }
    void setItemA(Item item);
    const Item &itemB() const { return m_itemB; }
    void setItemB(Item item);

    // Item A then item B, fixed at creation; stops at the first absent item.
    const ItemList &primitiveEnumerationItems() const;
    ItemList::const_iterator begin() const { return primitiveEnumerationItems().cbegin(); }
    ItemList::const_iterator end() const { return primitiveEnumerationItems().cend(); }

    // Read from item A; writing sets it on both items.
    bool returnsMutatedRanges() const;
    void setReturnsMutatedRanges(bool flag);

    bool containsItem(const VLTextComparisonItem *item) const;
    // "A" or "B" by item equality, "B" when both items are equal to it; null otherwise.
    QString comparisonIndexOfItem(const VLTextComparisonItem *item) const;
    Item itemForComparisonIndex(const QString &comparisonIndex) const;
    // Item B for item A and the reverse (item A wins when both are equal to it);
    // the sibling's key goes to comparisonIndex when given.
    Item siblingForItem(const VLTextComparisonItem *item, QString *comparisonIndex = nullptr) const;

    // Same object, or items A and B pairwise equal.
    virtual bool isEqual(const VLTextComparisonPair *other) const;
    bool isEqualToPair(const VLTextComparisonPair &other) const;
    // The sum of the items' hashes.
    virtual size_t hash() const;
    virtual QString description() const;

protected:
    // Only this class and its subclasses can name it, so only their factories
    // reach the constructors that std::make_shared needs public.
    struct Adopting
    {
        explicit Adopting() = default;
    };

public:
    VLTextComparisonPair(Adopting, Item itemA, Item itemB);

protected:
    VLTextComparisonPair(Item itemA, Item itemB);

    // Makes a pair (object and count in one allocation: a large comparison
    // holds two pairs per region) and makes it the pair of its items; every
    // factory of this class and its subclasses goes through here.
    template <typename PairType, typename... Arguments> static std::shared_ptr<PairType> adopt(Arguments &&...arguments)
    {
        auto shared = std::make_shared<PairType>(Adopting(), std::forward<Arguments>(arguments)...);
        shared->linkItems();
        return shared;
    }

    static bool itemsEqual(const Item &item, const Item &other);
    // The concrete class's name, for description().
    virtual const char *className() const { return "VLTextComparisonPair"; }

private:
    void linkItems();

    Item m_itemA;
    Item m_itemB;
    // Item A then item B as made; written out only when asked for or when a
    // setter replaces an item, so most pairs never allocate it.
    mutable ItemList m_enumerationItems;
    mutable bool m_enumerationItemsWritten = false;
};
