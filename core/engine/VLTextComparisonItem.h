#pragma once

#include <QMap>
#include <QString>

#include <memory>

class VLTextComparisonPair;
class VLTextComparisonTriplet;

inline const QString VLTextComparisonItemPairKey = QStringLiteral("pair");
inline const QString VLTextComparisonItemSiblingKey = QStringLiteral("sibling");
inline const QString VLTextComparisonItemTripletKey = QStringLiteral("triplet");

// One thing seen on one side of a comparison (A, B or the merged text): the
// base of text edits and layout markers. Pairs and triplets own their items;
// an item only keeps weak links back to them, which the pair or triplet sets
// when it is made. Built and used on one thread at a time.
class VLTextComparisonItem
{
public:
    using Pointer = std::shared_ptr<VLTextComparisonItem>;
    // Comparison index key to item; ordered, so "A" comes before "B" and "Merged".
    using SiblingMap = QMap<QString, Pointer>;

    static Pointer make();

    VLTextComparisonItem(const VLTextComparisonItem &) = delete;
    VLTextComparisonItem &operator=(const VLTextComparisonItem &) = delete;
    virtual ~VLTextComparisonItem();

    // While set, the range getters of subclasses report locations one greater:
    // the views show every text with one extra line feed in front.
    bool returnsMutatedRanges() const { return m_returnsMutatedRanges; }
    void setReturnsMutatedRanges(bool flag) { m_returnsMutatedRanges = flag; }

    // The pair that holds the item; for an item of a triplet that belongs to
    // no pair (the merged item), the pair of the triplet's item A.
    std::shared_ptr<VLTextComparisonPair> pair() const;
    void setPair(const std::shared_ptr<VLTextComparisonPair> &pair);
    std::shared_ptr<VLTextComparisonTriplet> triplet() const;
    void setTriplet(const std::shared_ptr<VLTextComparisonTriplet> &triplet);

    // The other item of the item's own pair (the triplet plays no part); null without a pair.
    virtual Pointer sibling() const;
    // The item's key in its own pair; a null string without a pair.
    virtual QString comparisonIndex() const;
    // Every other item that shares the triplet with this one, or else the sibling alone.
    SiblingMap siblings() const;

    // Identity unless a subclass knows better.
    virtual bool isEqual(const VLTextComparisonItem *other) const;
    virtual size_t hash() const;
    virtual QString description() const;

protected:
    VLTextComparisonItem() = default;
    // The pair link as stored, without the triplet fallback of pair().
    std::shared_ptr<VLTextComparisonPair> storedPair() const { return m_pair.lock(); }

private:
    bool m_returnsMutatedRanges = false;
    std::weak_ptr<VLTextComparisonTriplet> m_triplet;
    std::weak_ptr<VLTextComparisonPair> m_pair;
};

// "<ClassName: 0x…>", the plain object text that descriptions start from.
QString VLObjectDescription(const char *className, const void *object);
