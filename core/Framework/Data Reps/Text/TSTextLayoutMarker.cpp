/*
 * Implements a marker that ties one region of text to its places in the side, merged, unified and
 * merged unified texts, with a character range and a line range for each. Character ranges are
 * stored in plain form, and the setters convert from the text views' form when the marker is in
 * that mode. Setting a side or unified range also resets its merged counterpart, so merged ranges
 * must be set afterwards. Identity rests on a GUID composed from a process-wide source and a
 * serial number. The predicates at the end classify a marker through its type, sibling, pair or
 * triplet.
 */
#include "TSTextLayoutMarker.h"

#include "TSTextLayoutMarkerPair.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "VLComparisonIndex.h"

#include <QHash>
#include <QRandomGenerator>

#include <atomic>

QString VLStringFromTextLayoutMarkerType(TSTextLayoutMarkerType type)
{
    switch (type) {
    case TSTextLayoutMarkerTypeEquality:
        return QStringLiteral("==");
    case TSTextLayoutMarkerTypeChange:
        return QStringLiteral("!!");
    default:
        return QStringLiteral("??");
    }
}

bool TSEqualTextLayoutMarkerTypes(TSTextLayoutMarkerType a, TSTextLayoutMarkerType b)
{
    return a == b;
}

namespace {

// The GUIDs of one process: a random UUID of version 4 whose last 62 bits
// count up from a random start, so every marker's GUID is a valid UUID string,
// unique in the process until 2^62 markers were made, and practically never
// one of another process (that would need the same 58 random upper bits).
class MarkerGUIDSource
{
public:
    MarkerGUIDSource()
    {
        QRandomGenerator *random = QRandomGenerator::system();
        // The version digit sits in bits 12 to 15, the first digit of the third group: low bits
        // 0xABCD become 0x4BCD.
        m_high = (random->generate64() & ~kVersionMask) | kVersion4;
        m_lowStart = random->generate64();
    }

    // Relaxed order is enough, since the atomic increment alone makes the numbers unique and no
    // other data is published through it.
    std::uint64_t nextSerialNumber() { return m_next.fetch_add(1, std::memory_order_relaxed); }

    std::uint64_t high() const { return m_high; }
    // The sum may wrap, and its top two bits are overwritten, so only the low 62 bits count. With
    // a start of all one bits, serial number 0 gives 0xBFFFFFFFFFFFFFFF and 1 gives
    // 0x8000000000000000. The fourth group thus begins with 8, 9, A or B.
    std::uint64_t low(std::uint64_t serialNumber) const
    {
        return ((m_lowStart + serialNumber) & ~kVariantMask) | kVariantRfc4122;
    }

private:
    static constexpr std::uint64_t kVersionMask = 0xF000;
    static constexpr std::uint64_t kVersion4 = 0x4000;
    static constexpr std::uint64_t kVariantMask = 0xC000000000000000u;
    static constexpr std::uint64_t kVariantRfc4122 = 0x8000000000000000u;

    std::uint64_t m_high;
    std::uint64_t m_lowStart;
    std::atomic<std::uint64_t> m_next{0};
};

// The local static is built on first use, and the language makes that initialization thread-safe,
// so markers can be made before main() or from several threads.
MarkerGUIDSource &markerGUIDSource()
{
    static MarkerGUIDSource source;
    return source;
}

// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" in upper-case hexadecimal digits.
QString uuidString(std::uint64_t high, std::uint64_t low)
{
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    // The buffer starts uninitialized, so the writes below must fill it exactly: 8 + 4 + 4 + 4 +
    // 12 digits and 4 hyphens make 36.
    QString text(36, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    int position = 0;
    // Writes the lowest digitCount hexadecimal digits, highest first, and ignores the bits above
    // them, so callers shift without masking. A high half of 0x1234567890AB4CDE gives
    // 12345678-90AB-4CDE.
    const auto put = [&](std::uint64_t value, int digitCount) {
        for (int shift = 4 * (digitCount - 1); shift >= 0; shift -= 4)
            out[position++] = digits[(value >> shift) & 0xF];
    };
    put(high >> 32, 8);
    out[position++] = u'-';
    put(high >> 16, 4);
    out[position++] = u'-';
    put(high, 4);
    out[position++] = u'-';
    put(low >> 48, 4);
    out[position++] = u'-';
    put(low, 12);
    return text;
}

} // namespace

TSTextLayoutMarker::Pointer TSTextLayoutMarker::markerWithRange(VLRange range, TSTextLayoutMarkerType type)
{
    return std::make_shared<TSTextLayoutMarker>(ConstructionKey(), range, type);
}

// The given range is taken as plain and stored without conversion. The unified ranges and the line
// ranges stay not found until their setters run.
TSTextLayoutMarker::TSTextLayoutMarker(ConstructionKey, VLRange range, TSTextLayoutMarkerType type)
    : m_type(type)
    , m_serialNumber(markerGUIDSource().nextSerialNumber())
{
    m_ranges.fill(VLNotFoundRange);
    m_lineNumberRanges.fill(VLNotFoundRange);
    storeCharacterRange(Side, range);
    storeCharacterRange(Merged, range);
}

size_t TSTextLayoutMarker::hash() const
{
    const MarkerGUIDSource &source = markerGUIDSource();
    return qHashMulti(0, source.high(), source.low(m_serialNumber));
}

// In the text views' form a line feed precedes the text, so locations are one higher: {5,3}
// becomes {4,3}. Locations 0 and 1 both become 0, which keeps the result from going below the
// start of the text. A not-found range passes unchanged, because its location is a sentinel and
// not a position.
VLRange TSTextLayoutMarker::plainRangeFromSetter(VLRange range) const
{
    if (!returnsMutatedRanges() || range.isNotFound())
        return range;
    return {range.location < 2 ? 0 : range.location - 1, range.length};
}

// Expects a range already in plain form; converting here again would take the offset off twice.
void TSTextLayoutMarker::storeCharacterRange(Place place, VLRange plain)
{
    m_ranges[place] = plain;
}

// Overwrites the merged range too, so a differing merged range has to be set after this call.
void TSTextLayoutMarker::setRange(VLRange range)
{
    const VLRange plain = plainRangeFromSetter(range);
    storeCharacterRange(Side, plain);
    storeCharacterRange(Merged, plain);
}

// Resets the merged unified range in the same way; call setMergedUnifiedRange() after it.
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

// Line ranges are stored as given, with no offset removed in either mode. The merged one follows
// the side until it is set on its own.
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

// Compares by GUID, not by address. A marker outside a triplet, or in one without a merged item,
// is not a merged marker.
bool TSTextLayoutMarker::isMergedMarker() const
{
    const auto owner = triplet();
    return owner && owner->itemMerged() && owner->itemMerged()->isEqual(this);
}

// A merged marker faces both A and B, so it has no single sibling; callers must handle null and
// use siblings() instead.
VLTextComparisonItem::Pointer TSTextLayoutMarker::sibling() const
{
    return isMergedMarker() ? nullptr : VLTextComparisonItem::sibling();
}

QString TSTextLayoutMarker::comparisonIndex() const
{
    // The triplet takes precedence, and the base class answers only for a marker without one.
    if (const auto owner = triplet())
        return owner->comparisonIndexOfItem(this);
    return VLTextComparisonItem::comparisonIndex();
}

// When the pair's A marker belongs to a triplet, the triplet decides, so its merged marker counts
// as contained although the pair itself may not hold it. Only the A marker is asked; without one,
// the pair decides.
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

// An explicit GUID wins. Otherwise the string is composed anew on every call, with the same result
// each time, as the source's random parts and the marker's serial number stay fixed.
QString TSTextLayoutMarker::GUID() const
{
    if (m_explicitGUID)
        return *m_explicitGUID;
    const MarkerGUIDSource &source = markerGUIDSource();
    return uuidString(source.high(), source.low(m_serialNumber));
}

bool TSTextLayoutMarker::isEqualToMarker(const TSTextLayoutMarker *other) const
{
    if (!other)
        return false;
    if (other == this)
        return true;
    // Made GUIDs are equal exactly when their serial numbers are.
    if (!m_explicitGUID && !other->m_explicitGUID)
        return other->m_serialNumber == m_serialNumber;
    // Reached when at least one GUID is explicit. Comparing strings lets a made GUID match an
    // explicit copy of it, but the comparison is case-sensitive and made GUIDs are in upper case.
    return other->GUID() == GUID();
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
    // In the output, m marks the merged range, u the unified and um the merged unified one; a #
    // introduces line ranges.
    text += QLatin1String(" |") + markerRangeText(range()) + markerRangeText(mergedRange()) + u'm';
    text
        += u'|' + markerRangeText(unifiedRange()) + u'u' + markerRangeText(mergedUnifiedRange()) + QLatin1String("um|");
    text += QLatin1String(" |#") + markerRangeText(lineNumberRange()) + u'#' + markerRangeText(mergedLineNumberRange())
        + u'm';
    text += QLatin1String("|#") + markerRangeText(unifiedLineNumberRange()) + QLatin1String("u#")
        + markerRangeText(mergedUnifiedLineNumberRange()) + QLatin1String("um|>");
    return text;
}

// Tests the marker's type, that is, whether its region is equal on both sides; isEqual() compares
// two markers.
bool TSTextLayoutMarkerIsEqual(const TSTextLayoutMarker &marker)
{
    return marker.type() == TSTextLayoutMarkerTypeEquality;
}

// The item must be non-null and a TSTextLayoutMarker, as the cast does not check it.
static bool hasNonEmptyRange(const VLTextComparisonItem::Pointer &marker)
{
    // Lengths are the same in both forms, so the mutated flag does not matter.
    return static_cast<const TSTextLayoutMarker &>(*marker).range().length != 0;
}

// A change needs text on both sides: lengths 4 and 6 make one, while 4 and 0 do not, although the
// type is not equality.
bool TSTextLayoutMarkerIsChange(const TSTextLayoutMarker &marker)
{
    if (marker.type() == TSTextLayoutMarkerTypeEquality)
        return false;
    if (const auto sibling = marker.TSTextLayoutMarker::sibling())
        return marker.range().length != 0 && hasNonEmptyRange(sibling);
    // A merged marker: the change is on the A and B markers of its triplet.
    const auto siblings = marker.siblings();
    // Without two siblings there are no two sides to compare, which also covers a marker that
    // stands alone.
    if (siblings.size() < 2)
        return false;
    return hasNonEmptyRange(siblings.first()) && hasNonEmptyRange(*std::next(siblings.cbegin()));
}

// Markers may sit in a plain comparison pair; only marker pairs have the predicates.
static std::shared_ptr<const TSTextLayoutMarkerPair> markerPairOf(const TSTextLayoutMarker &marker)
{
    return std::dynamic_pointer_cast<const TSTextLayoutMarkerPair>(marker.pair());
}

// A marker without a pair, or in a pair of another class, is no insertion; the deletion and
// conflict tests below treat it the same way.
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

// The qualified call bypasses virtual dispatch and uses the lookup above, so for a marker in a
// triplet the triplet's index decides.
bool TSTextLayoutMarkerIsA(const TSTextLayoutMarker &marker)
{
    return VLComparisonIndexIsA(marker.TSTextLayoutMarker::comparisonIndex());
}
