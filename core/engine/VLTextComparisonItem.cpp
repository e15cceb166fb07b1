/*
 * Follows an item's weak links to its pair and triplet, and answers questions about siblings and
 * keys by asking whichever of them is still alive. Pairs and triplets hold their items by shared
 * pointer, so a strong link back would form a cycle that is never freed.
 */
#include "VLTextComparisonItem.h"

#include "VLTextComparisonPair.h"
#include "VLTextComparisonTriplet.h"

QString VLObjectDescription(const char *className, const void *object)
{
    return QStringLiteral("<%1: 0x%2>").arg(QLatin1String(className)).arg(reinterpret_cast<quintptr>(object), 0, 16);
}

// The constructor is protected, out of reach of std::make_shared, so the item is allocated here.
VLTextComparisonItem::Pointer VLTextComparisonItem::make()
{
    return Pointer(new VLTextComparisonItem());
}

VLTextComparisonItem::~VLTextComparisonItem() = default;

std::shared_ptr<VLTextComparisonPair> VLTextComparisonItem::pair() const
{
    if (auto stored = m_pair.lock())
        return stored;
    const auto triplet = m_triplet.lock();
    if (!triplet || !triplet->itemA())
        return nullptr;
    // Item A's stored link only: following its pair() again could loop when
    // item A is this item or has no pair of its own.
    return triplet->itemA()->storedPair();
}

void VLTextComparisonItem::setPair(const std::shared_ptr<VLTextComparisonPair> &pair)
{
    m_pair = pair;
}

std::shared_ptr<VLTextComparisonTriplet> VLTextComparisonItem::triplet() const
{
    return m_triplet.lock();
}

void VLTextComparisonItem::setTriplet(const std::shared_ptr<VLTextComparisonTriplet> &triplet)
{
    m_triplet = triplet;
}

VLTextComparisonItem::Pointer VLTextComparisonItem::sibling() const
{
    const auto pair = storedPair();
    return pair ? pair->siblingForItem(this) : nullptr;
}

QString VLTextComparisonItem::comparisonIndex() const
{
    const auto pair = storedPair();
    return pair ? pair->comparisonIndexOfItem(this) : QString();
}

VLTextComparisonItem::SiblingMap VLTextComparisonItem::siblings() const
{
    // A live triplet decides alone, even when the item also has a pair, so item A gets "B" and
    // "Merged".
    if (const auto triplet = m_triplet.lock())
        return triplet->siblingsDictForItem(this);
    const Pointer other = sibling();
    if (!other)
        return {};
    return {{other->comparisonIndex(), other}};
}

bool VLTextComparisonItem::isEqual(const VLTextComparisonItem *other) const
{
    return other == this;
}

// Matches the identity test of isEqual(); a subclass that overrides one must override the other,
// or equal items hash apart.
size_t VLTextComparisonItem::hash() const
{
    return std::hash<const void *>()(this);
}

QString VLTextComparisonItem::description() const
{
    return VLObjectDescription("VLTextComparisonItem", this);
}
