#include "TSTextLayoutMarker.h"

#include "TSTextLayoutMarkerPair.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "VLComparisonIndex.h"

#include <QHash>
#include <QUuid>

QString VLStringFromTextLayoutMarkerType(TSTextLayoutMarkerType type)
{
    switch (type) {
    case TSTextLayoutMarkerTypeEquality: return QStringLiteral("==");
    case TSTextLayoutMarkerTypeChange: return QStringLiteral("!!");
    default: return QStringLiteral("??");
    }
}

bool TSEqualTextLayoutMarkerTypes(TSTextLayoutMarkerType a, TSTextLayoutMarkerType b)
{
    return a == b;
}

TSTextLayoutMarker::Pointer TSTextLayoutMarker::markerWithRange(VLRange range, TSTextLayoutMarkerType type)
{
    return Pointer(new TSTextLayoutMarker(range, type));
}

TSTextLayoutMarker::TSTextLayoutMarker(VLRange range, TSTextLayoutMarkerType type)
    : m_type(type), m_guid(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()), m_hash(qHash(m_guid))
{
    m_ranges.fill(VLNotFoundRange);
    m_offsetRanges.fill(VLNotFoundRange);
    m_lineNumberRanges.fill(VLNotFoundRange);
    storeCharacterRange(Side, range);
    storeCharacterRange(Merged, range);
}

VLRange TSTextLayoutMarker::offsetRange(VLRange range)
{
    if (range.isNotFound())
        return VLNotFoundRange;
    if (range.location < 0)
        return {0, range.length};
    return {range.location >= VLNotFound - 1 ? VLNotFound - 1 : range.location + 1, range.length};
}

VLRange TSTextLayoutMarker::plainRangeFromSetter(VLRange range) const
{
    if (!returnsMutatedRanges() || range.isNotFound())
        return range;
    return {range.location < 2 ? 0 : range.location - 1, range.length};
}

void TSTextLayoutMarker::storeCharacterRange(Place place, VLRange plain)
{
    m_ranges[place] = plain;
    m_offsetRanges[place] = offsetRange(plain);
}

void TSTextLayoutMarker::setRange(VLRange range)
{
    const VLRange plain = plainRangeFromSetter(range);
    storeCharacterRange(Side, plain);
    storeCharacterRange(Merged, plain);
}

void TSTextLayoutMarker::setUnifiedRange(VLRange range)
{
    const VLRange plain = plainRangeFromSetter(range);
    storeCharacterRange(Unified, plain);
    storeCharacterRange(MergedUnified, plain);
}

void TSTextLayoutMarker::setMergedRange(VLRange range)
{
    storeCharacterRange(Merged, plainRangeFromSetter(range));
}

void TSTextLayoutMarker::setMergedUnifiedRange(VLRange range)
{
    storeCharacterRange(MergedUnified, plainRangeFromSetter(range));
}

void TSTextLayoutMarker::setLineNumberRange(VLRange range)
{
    m_lineNumberRanges[Side] = range;
    m_lineNumberRanges[Merged] = range;
}

void TSTextLayoutMarker::setUnifiedLineNumberRange(VLRange range)
{
    m_lineNumberRanges[Unified] = range;
    m_lineNumberRanges[MergedUnified] = range;
}

void TSTextLayoutMarker::setMergedLineNumberRange(VLRange range)
{
    m_lineNumberRanges[Merged] = range;
}

void TSTextLayoutMarker::setMergedUnifiedLineNumberRange(VLRange range)
{
    m_lineNumberRanges[MergedUnified] = range;
}

bool TSTextLayoutMarker::isMergedMarker() const
{
    const auto owner = triplet();
    return owner && owner->itemMerged() && owner->itemMerged()->isEqual(this);
}

VLTextComparisonItem::Pointer TSTextLayoutMarker::sibling() const
{
    return isMergedMarker() ? nullptr : VLTextComparisonItem::sibling();
}

QString TSTextLayoutMarker::comparisonIndex() const
{
    if (const auto owner = triplet())
        return owner->comparisonIndexOfItem(this);
    return VLTextComparisonItem::comparisonIndex();
}

bool TSTextLayoutMarker::isContainedByPairOrTriplet(const TSTextLayoutMarkerPair &pair) const
{
    if (const auto &markerA = pair.itemA()) {
        if (const auto owner = markerA->triplet())
            return owner->containsItem(this);
    }
    return pair.containsItem(this);
}

bool TSTextLayoutMarker::isContainedByPairOrTriplet(const TSTextLayoutMarkerTriplet &triplet) const
{
    return triplet.containsItem(this);
}

bool TSTextLayoutMarker::isEqual(const VLTextComparisonItem *other) const
{
    if (other == this)
        return true;
    return isEqualToMarker(dynamic_cast<const TSTextLayoutMarker *>(other));
}

bool TSTextLayoutMarker::isEqualToMarker(const TSTextLayoutMarker *other) const
{
    return other && (other == this || other->m_guid == m_guid);
}

static QString markerRangeText(VLRange range)
{
    if (range.isNotFound())
        return QStringLiteral("{NSNotFound,%1}").arg(range.length);
    return VLStringFromRange(range);
}

QString TSTextLayoutMarker::description() const
{
    QString text = QStringLiteral("<TSTextLayoutMarker:0x%1 type:").arg(reinterpret_cast<quintptr>(this), 0, 16);
    text += VLStringFromTextLayoutMarkerType(m_type);
    if (returnsMutatedRanges())
        text += QLatin1String(" includes offset");
    if (m_inWordDiffRegion)
        text += QLatin1String(" in word diff");
    text += QLatin1String(" |") + markerRangeText(range()) + markerRangeText(mergedRange()) + u'm';
    text += u'|' + markerRangeText(unifiedRange()) + u'u' + markerRangeText(mergedUnifiedRange()) + QLatin1String("um|");
    text += QLatin1String(" |#") + markerRangeText(lineNumberRange()) + u'#' + markerRangeText(mergedLineNumberRange())
        + u'm';
    text += QLatin1String("|#") + markerRangeText(unifiedLineNumberRange()) + QLatin1String("u#")
        + markerRangeText(mergedUnifiedLineNumberRange()) + QLatin1String("um|>");
    return text;
}

bool TSTextLayoutMarkerIsEqual(const TSTextLayoutMarker &marker)
{
    return marker.type() == TSTextLayoutMarkerTypeEquality;
}

static bool hasNonEmptyRange(const VLTextComparisonItem::Pointer &marker)
{
    // Lengths are the same in both forms, so the mutated flag does not matter.
    return static_cast<const TSTextLayoutMarker &>(*marker).range().length != 0;
}

bool TSTextLayoutMarkerIsChange(const TSTextLayoutMarker &marker)
{
    if (marker.type() == TSTextLayoutMarkerTypeEquality)
        return false;
    if (const auto sibling = marker.TSTextLayoutMarker::sibling())
        return marker.range().length != 0 && hasNonEmptyRange(sibling);
    // A merged marker: the change is on the A and B markers of its triplet.
    const auto siblings = marker.siblings();
    if (siblings.size() < 2)
        return false;
    return hasNonEmptyRange(siblings.first()) && hasNonEmptyRange(*std::next(siblings.cbegin()));
}

// Markers may sit in a plain comparison pair; only marker pairs have the predicates.
static std::shared_ptr<const TSTextLayoutMarkerPair> markerPairOf(const TSTextLayoutMarker &marker)
{
    return std::dynamic_pointer_cast<const TSTextLayoutMarkerPair>(marker.pair());
}

bool TSTextLayoutMarkerIsInsert(const TSTextLayoutMarker &marker)
{
    const auto pair = markerPairOf(marker);
    return pair && TSTextLayoutMarkerPairIsInsert(*pair);
}

bool TSTextLayoutMarkerIsDelete(const TSTextLayoutMarker &marker)
{
    const auto pair = markerPairOf(marker);
    return pair && TSTextLayoutMarkerPairIsDelete(*pair);
}

bool TSTextLayoutMarkerIsConflict(const TSTextLayoutMarker &marker)
{
    const auto pair = markerPairOf(marker);
    return pair && TSTextLayoutMarkerPairIsConflict(*pair);
}

bool TSTextLayoutMarkerIsA(const TSTextLayoutMarker &marker)
{
    return VLComparisonIndexIsA(marker.TSTextLayoutMarker::comparisonIndex());
}
