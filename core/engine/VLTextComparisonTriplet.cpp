/*
 * Ties the A, merged and B items of a three-way comparison together: finds an item's key by
 * equality, an item by its key and, by joining those two steps, the other items beside it. The
 * constructor refuses an absent item before it fills the enumeration list, so loops over that list
 * call the items without a null check. Linking gives the items their way back to the triplet,
 * which siblings() of an item relies on.
 */
#include "VLTextComparisonTriplet.h"

#include "VLComparisonIndex.h"

#include <stdexcept>

std::shared_ptr<VLTextComparisonTriplet> VLTextComparisonTriplet::makeWithItemA(Item itemA, Item itemMerged, Item itemB)
{
    return adopt(new VLTextComparisonTriplet(std::move(itemA), std::move(itemMerged), std::move(itemB)));
}

VLTextComparisonTriplet::VLTextComparisonTriplet(Item itemA, Item itemMerged, Item itemB)
    : m_itemA(std::move(itemA))
    , m_itemB(std::move(itemB))
    , m_itemMerged(std::move(itemMerged))
{
    // Tests the members, not the parameters, which are null by now because their items were moved
    // out.
    if (!m_itemA || !m_itemMerged || !m_itemB)
        throw std::invalid_argument("VLTextComparisonTriplet makeWithItemA: attempt to insert nil object");
    m_enumerationItems = {m_itemA, m_itemMerged, m_itemB};
}

VLTextComparisonTriplet::~VLTextComparisonTriplet() = default;

// Needs a shared pointer that already owns the triplet, so it cannot run from the constructor.
void VLTextComparisonTriplet::linkItems()
{
    const auto self = shared_from_this();
    for (const Item &item : m_enumerationItems)
        item->setTriplet(self);
}

bool VLTextComparisonTriplet::returnsMutatedRanges() const
{
    return m_itemA && m_itemA->returnsMutatedRanges();
}

void VLTextComparisonTriplet::setReturnsMutatedRanges(bool flag)
{
    for (const Item &item : {m_itemA, m_itemMerged, m_itemB}) {
        if (item)
            item->setReturnsMutatedRanges(flag);
    }
}

bool VLTextComparisonTriplet::containsItem(const VLTextComparisonItem *item) const
{
    for (const Item &candidate : m_enumerationItems) {
        if (candidate->isEqual(item))
            return true;
    }
    return false;
}

// The first match wins, in the order A, B, merged: an item equal to both A and B is "A" here,
// while a pair answers "B".
QString VLTextComparisonTriplet::comparisonIndexOfItem(const VLTextComparisonItem *item) const
{
    if (m_itemA && m_itemA->isEqual(item))
        return VLComparisonIndexAKey;
    if (m_itemB && m_itemB->isEqual(item))
        return VLComparisonIndexBKey;
    if (m_itemMerged && m_itemMerged->isEqual(item))
        return VLComparisonIndexMergedKey;
    return QString();
}

VLTextComparisonTriplet::Item VLTextComparisonTriplet::itemForComparisonIndex(const QString &comparisonIndex) const
{
    if (VLComparisonIndexIsMerged(comparisonIndex))
        return m_itemMerged;
    if (VLComparisonIndexIsA(comparisonIndex))
        return m_itemA;
    if (VLComparisonIndexIsB(comparisonIndex))
        return m_itemB;
    return nullptr;
}

// A key that is none of the three gives an empty list, from which siblingsDictForItem() builds an
// empty map.
QStringList VLTextComparisonTriplet::siblingIndexesForComparisonIndex(const QString &comparisonIndex)
{
    if (VLComparisonIndexIsA(comparisonIndex))
        return {VLComparisonIndexMergedKey, VLComparisonIndexBKey};
    if (VLComparisonIndexIsB(comparisonIndex))
        return {VLComparisonIndexAKey, VLComparisonIndexMergedKey};
    if (VLComparisonIndexIsMerged(comparisonIndex))
        return {VLComparisonIndexAKey, VLComparisonIndexBKey};
    return {};
}

VLTextComparisonItem::SiblingMap VLTextComparisonTriplet::siblingsDictForItem(const VLTextComparisonItem *item) const
{
    VLTextComparisonItem::SiblingMap siblings;
    // The map sorts by key, so the list's order is lost: for item A "Merged" is listed first, but
    // "B" comes first in the map.
    for (const QString &key : siblingIndexesForComparisonIndex(comparisonIndexOfItem(item))) {
        if (Item sibling = itemForComparisonIndex(key))
            siblings.insert(key, std::move(sibling));
    }
    return siblings;
}

bool VLTextComparisonTriplet::isEqual(const VLTextComparisonTriplet *other) const
{
    if (other == this)
        return true;
    return other && isEqualToTriplet(*other);
}

static bool itemsEqual(const VLTextComparisonTriplet::Item &item, const VLTextComparisonTriplet::Item &other)
{
    return item && item->isEqual(other.get());
}

bool VLTextComparisonTriplet::isEqualToTriplet(const VLTextComparisonTriplet &other) const
{
    return itemsEqual(m_itemA, other.m_itemA) && itemsEqual(m_itemB, other.m_itemB)
        && itemsEqual(m_itemMerged, other.m_itemMerged);
}

// Hashes 2, 3 and 4 sum to 9 however the items are placed, so equal hashes do not prove equal
// triplets.
size_t VLTextComparisonTriplet::hash() const
{
    size_t sum = 0;
    for (const Item &item : {m_itemA, m_itemMerged, m_itemB})
        sum += item ? item->hash() : 0;
    return sum;
}

static QString tripletItemDescription(const VLTextComparisonTriplet::Item &item)
{
    return item ? item->description() : QStringLiteral("(null)");
}

QString VLTextComparisonTriplet::description() const
{
    // One arg() call fills all the places in a single pass, so a percent sign inside an item's
    // description is not taken for a place marker.
    return QStringLiteral("{%1\n%2:%3\n%4:%5\n%6:%7}")
        .arg(VLObjectDescription(className(), this), VLTextComparisonTripletItemAKey, tripletItemDescription(m_itemA),
             VLTextComparisonTripletItemMergedKey, tripletItemDescription(m_itemMerged),
             VLTextComparisonTripletItemBKey, tripletItemDescription(m_itemB));
}
