#pragma once

#include "VLRange.h"
#include "VLTextComparisonItem.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class TSTextLayoutMarkerPair;
class TSTextLayoutMarkerTriplet;

// Only equalities and changes are ever made: an insertion or a deletion is a
// change whose range on one side is empty.
using TSTextLayoutMarkerType = qint64;
inline constexpr TSTextLayoutMarkerType TSTextLayoutMarkerTypeEquality = 0;
inline constexpr TSTextLayoutMarkerType TSTextLayoutMarkerTypeChange = 1;

// "==" for an equality, "!!" for a change, "??" for anything else.
QString VLStringFromTextLayoutMarkerType(TSTextLayoutMarkerType type);
bool TSEqualTextLayoutMarkerTypes(TSTextLayoutMarkerType a, TSTextLayoutMarkerType b);

inline const QString TSTextLayoutMarkerRangeKey = QStringLiteral("range");
inline const QString TSTextLayoutMarkerTypeKey = QStringLiteral("type");
inline const QString TSTextLayoutMarkerSiblingKey = QStringLiteral("sibling");
inline const QString TSTextLayoutMarkerSiblingsKey = QStringLiteral("siblings");
inline const QString TSTextLayoutMarkerPairKey = QStringLiteral("pair");

// One region of one text in the display of a comparison: where it lies in the
// side's text, the unified text, the merged text and the merged unified text
// (characters and lines), whether it is an equality or a change, and a GUID by
// which the application recognises the region again. A marker is an identity:
// equality is by GUID and copy() returns the marker itself. Owned by its pair
// or triplet; built and used on one thread at a time (reading the GUID, the
// hash and equality may run on any number of threads at once).
//
// Every character range is kept in two forms: plain, and the form in the
// mutated text (one line feed in front), where each location is one greater.
// While returnsMutatedRanges() is set, getters return and setters take the
// mutated form.
class TSTextLayoutMarker : public VLTextComparisonItem, public std::enable_shared_from_this<TSTextLayoutMarker>
{
public:
    using Pointer = std::shared_ptr<TSTextLayoutMarker>;

    // Range and merged range take the given range; every other range is not found.
    static Pointer markerWithRange(VLRange range, TSTextLayoutMarkerType type);

    Pointer copy() { return shared_from_this(); }

    // An upper-case UUID string unique in the process and, through a random
    // part, across processes; or the GUID that setGUID() gave.
    QString GUID() const;
    void setGUID(const QString &guid) { m_explicitGUID = std::make_unique<QString>(guid); }

    TSTextLayoutMarkerType type() const { return m_type; }
    void setType(TSTextLayoutMarkerType type) { m_type = type; }
    bool isInWordDiffRegion() const { return m_inWordDiffRegion; }
    void setInWordDiffRegion(bool flag) { m_inWordDiffRegion = flag; }

    // Setting a side's range also resets the merged range to the same place;
    // the merge code moves merged ranges afterwards with the merged setters.
    VLRange range() const { return characterRange(Side); }
    void setRange(VLRange range);
    VLRange unifiedRange() const { return characterRange(Unified); }
    void setUnifiedRange(VLRange range);
    VLRange mergedRange() const { return characterRange(Merged); }
    void setMergedRange(VLRange range);
    VLRange mergedUnifiedRange() const { return characterRange(MergedUnified); }
    void setMergedUnifiedRange(VLRange range);

    // Line numbers have one form only: stored and read unchanged.
    VLRange lineNumberRange() const { return m_lineNumberRanges[Side]; }
    void setLineNumberRange(VLRange range);
    VLRange unifiedLineNumberRange() const { return m_lineNumberRanges[Unified]; }
    void setUnifiedLineNumberRange(VLRange range);
    VLRange mergedLineNumberRange() const { return m_lineNumberRanges[Merged]; }
    void setMergedLineNumberRange(VLRange range);
    VLRange mergedUnifiedLineNumberRange() const { return m_lineNumberRanges[MergedUnified]; }
    void setMergedUnifiedLineNumberRange(VLRange range);

    // Whether the marker is its triplet's merged marker.
    bool isMergedMarker() const;
    // Null for a merged marker, else the other marker of its pair.
    VLTextComparisonItem::Pointer sibling() const override;
    // The key in the triplet when there is one ("A", "B", "Merged"), else in the pair.
    QString comparisonIndex() const override;
    // For a pair, the container searched is the triplet of the pair's marker A
    // when it has one, else the pair.
    bool isContainedByPairOrTriplet(const TSTextLayoutMarkerPair &pair) const;
    bool isContainedByPairOrTriplet(const TSTextLayoutMarkerTriplet &triplet) const;

    bool isEqual(const VLTextComparisonItem *other) const override;
    bool isEqualToMarker(const TSTextLayoutMarker *other) const;
    size_t hash() const override;
    QString description() const override;

    // The offset form of a plain range: not found stays not found; otherwise
    // the location plus one, kept within 0 ... VLNotFound - 1.
    static VLRange offsetRange(VLRange range)
    {
        if (range.isNotFound())
            return VLNotFoundRange;
        if (range.location < 0)
            return {0, range.length};
        return {range.location >= VLNotFound - 1 ? VLNotFound - 1 : range.location + 1, range.length};
    }

private:
    // Lets markerWithRange() use std::make_shared, which needs a public
    // constructor, while nobody else can call it.
    struct ConstructionKey
    {
        explicit ConstructionKey() = default;
    };

public:
    TSTextLayoutMarker(ConstructionKey, VLRange range, TSTextLayoutMarkerType type);

private:
    enum Place { Side, Unified, Merged, MergedUnified, PlaceCount };

    VLRange characterRange(Place place) const
    {
        return returnsMutatedRanges() ? offsetRange(m_ranges[place]) : m_ranges[place];
    }
    VLRange plainRangeFromSetter(VLRange range) const;
    void storeCharacterRange(Place place, VLRange plain);

    // The plain forms only: the offset forms follow from them, and a large
    // comparison holds hundreds of thousands of markers.
    std::array<VLRange, PlaceCount> m_ranges;
    std::array<VLRange, PlaceCount> m_lineNumberRanges;
    TSTextLayoutMarkerType m_type;
    // The process's count of markers when this one was made: the GUID string
    // and the hash are made from it only when they are read, since most
    // markers never are.
    std::uint64_t m_serialNumber;
    // Rarely set: a pointer costs a marker a quarter of an empty string's room.
    std::unique_ptr<QString> m_explicitGUID;
    bool m_inWordDiffRegion = false;
};

// One of the marker's character range getters (range, unifiedRange,
// mergedRange, mergedUnifiedRange), chosen by the caller.
using TSTextLayoutMarkerRangeSelector = VLRange (TSTextLayoutMarker::*)() const;

// The plain predicates of the layout and drawing loops. They call this class's
// own range, sibling and comparison index, so subclasses do not change what
// they see.
bool TSTextLayoutMarkerIsEqual(const TSTextLayoutMarker &marker);
// A change with non-empty ranges on both sides (for a merged marker: on the A
// and B markers of its triplet).
bool TSTextLayoutMarkerIsChange(const TSTextLayoutMarker &marker);
// The predicates of the marker's pair (for a merged marker, the pair of its
// triplet's marker A); false without one.
bool TSTextLayoutMarkerIsInsert(const TSTextLayoutMarker &marker);
bool TSTextLayoutMarkerIsDelete(const TSTextLayoutMarker &marker);
bool TSTextLayoutMarkerIsConflict(const TSTextLayoutMarker &marker);
bool TSTextLayoutMarkerIsA(const TSTextLayoutMarker &marker);
