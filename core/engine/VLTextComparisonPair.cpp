/*
 * Tells which item of a pair is A, which is B and what stands opposite a given item, by the items'
 * own isEqual(), so another object equal to a stored item is found too. Beside the two current
 * items the pair keeps a list of the items as made: enumeration and membership go by that list,
 * while the key and sibling lookups read the current items.
 */
#include "VLTextComparisonPair.h"

#include "VLComparisonIndex.h"

std::shared_ptr<VLTextComparisonPair> VLTextComparisonPair::makeWithItemA(Item itemA, Item itemB)
{
    return adopt<VLTextComparisonPair>(std::move(itemA), std::move(itemB));
}

VLTextComparisonPair::VLTextComparisonPair(Adopting, Item itemA, Item itemB)
    : VLTextComparisonPair(std::move(itemA), std::move(itemB))
{
}

VLTextComparisonPair::VLTextComparisonPair(Item itemA, Item itemB)
    : m_itemA(std::move(itemA))
    , m_itemB(std::move(itemB))
{
}

VLTextComparisonPair::~VLTextComparisonPair() = default;

// Fills the list once and returns the same list from then on. With item A absent it stays empty
// even if item B is there, so the flag, not the list's size, records that the work is done.
const VLTextComparisonPair::ItemList &VLTextComparisonPair::primitiveEnumerationItems() const
{
    if (!m_enumerationItemsWritten) {
        m_enumerationItemsWritten = true;
        if (m_itemA) {
            m_enumerationItems.append(m_itemA);
            if (m_itemB)
                m_enumerationItems.append(m_itemB);
        }
    }
    return m_enumerationItems;
}

void VLTextComparisonPair::setItemA(Item item)
{
    primitiveEnumerationItems(); // keeps the items as made
    m_itemA = std::move(item);
}

void VLTextComparisonPair::setItemB(Item item)
{
    primitiveEnumerationItems();
    m_itemB = std::move(item);
}

// shared_from_this() needs a shared pointer that already owns the pair, so adopt() calls this
// after construction; called from the constructor it would throw.
void VLTextComparisonPair::linkItems()
{
    const auto self = shared_from_this();
    if (m_itemA)
        m_itemA->setPair(self);
    if (m_itemB)
        m_itemB->setPair(self);
}

// An absent item equals nothing, not even another absent one, so two distinct pairs that both lack
// item B are unequal.
bool VLTextComparisonPair::itemsEqual(const Item &item, const Item &other)
{
    return item && item->isEqual(other.get());
}

bool VLTextComparisonPair::returnsMutatedRanges() const
{
    return m_itemA && m_itemA->returnsMutatedRanges();
}

void VLTextComparisonPair::setReturnsMutatedRanges(bool flag)
{
    if (m_itemA)
        m_itemA->setReturnsMutatedRanges(flag);
    if (m_itemB)
        m_itemB->setReturnsMutatedRanges(flag);
}

bool VLTextComparisonPair::containsItem(const VLTextComparisonItem *item) const
{
    // Until the list is written the current items are still the original ones, so asking them
    // gives the list's answer without allocating it. Item B counts only when item A is there, as
    // in the list.
    if (!m_enumerationItemsWritten)
        return m_itemA && (m_itemA->isEqual(item) || (m_itemB && m_itemB->isEqual(item)));
    for (const Item &candidate : m_enumerationItems) {
        if (candidate->isEqual(item))
            return true;
    }
    return false;
}

QString VLTextComparisonPair::comparisonIndexOfItem(const VLTextComparisonItem *item) const
{
    if (m_itemB && m_itemB->isEqual(item))
        return VLComparisonIndexBKey;
    if (m_itemA && m_itemA->isEqual(item))
        return VLComparisonIndexAKey;
    return QString();
}

VLTextComparisonPair::Item VLTextComparisonPair::itemForComparisonIndex(const QString &comparisonIndex) const
{
    if (VLComparisonIndexIsA(comparisonIndex))
        return m_itemA;
    if (VLComparisonIndexIsB(comparisonIndex))
        return m_itemB;
    return nullptr;
}

VLTextComparisonPair::Item VLTextComparisonPair::siblingForItem(const VLTextComparisonItem *item,
                                                                QString *comparisonIndex) const
{
    QString key;
    Item sibling;
    if (m_itemA && m_itemA->isEqual(item)) {
        sibling = m_itemB;
        key = VLComparisonIndexBKey;
    } else if (m_itemB && m_itemB->isEqual(item)) {
        sibling = m_itemA;
        key = VLComparisonIndexAKey;
    }
    if (comparisonIndex)
        *comparisonIndex = key;
    return sibling;
}

bool VLTextComparisonPair::isEqual(const VLTextComparisonPair *other) const
{
    if (other == this)
        return true;
    return other && isEqualToPair(*other);
}

bool VLTextComparisonPair::isEqualToPair(const VLTextComparisonPair &other) const
{
    return itemsEqual(m_itemA, other.m_itemA) && itemsEqual(m_itemB, other.m_itemB);
}

// Order plays no part in the sum: items hashing to 5 and 7 give 12 either way round, so pairs with
// swapped items share a hash without having to be equal.
size_t VLTextComparisonPair::hash() const
{
    return (m_itemA ? m_itemA->hash() : 0) + (m_itemB ? m_itemB->hash() : 0);
}

static QString pairItemDescription(const VLTextComparisonPair::Item &item)
{
    return item ? item->description() : QStringLiteral("(null)");
}

QString VLTextComparisonPair::description() const
{
    return QStringLiteral("{%1: 0x%2\n %3:%4\n %5:%6}")
        .arg(QLatin1String(className()))
        .arg(reinterpret_cast<quintptr>(this), 0, 16)
        .arg(VLTextComparisonPairItemAKey, pairItemDescription(m_itemA), VLTextComparisonPairItemBKey,
             pairItemDescription(m_itemB));
}
