#pragma once

#include "TSText3UpDifferenceRep.h"
#include "TSTextComparisonPairController.h"
#include "TSTextLayoutMarkerPair.h"
#include "TSTextLayoutMarkerTriplet.h"

#include <QList>

#include <optional>

// The layout marker pairs of the comparison on show (with the sentinel
// pairs at both ends) and, for a merge, the marker triplets; the queries
// by side, range, location and line number that panes, gutters and the
// editing code ask. Plain scans in content order. Owned by the text scope's
// data controller; main thread only.
class TSTextLayoutMarkerController : public TSTextComparisonPairController
{
    Q_OBJECT

public:
    using MarkerList = QList<TSTextLayoutMarker::Pointer>;
    // Any marker type, where a query allows it.
    static constexpr TSTextLayoutMarkerType AnyType = -1;

    using TSTextComparisonPairController::TSTextComparisonPairController;

    void setLayoutMarkerPairs(const TSTextLayoutMarkerPairList &pairs);
    const TSTextLayoutMarkerPairList &layoutMarkerPairs() const { return m_layoutMarkerPairs; }
    const MarkerList &layoutMarkersA() const;
    const MarkerList &layoutMarkersB() const;
    // Empty for a two-way comparison.
    const TSTextLayoutMarkerTripletList &layoutMarkerTriplets() const { return m_layoutMarkerTriplets; }
    void setLayoutMarkerTriplets(const TSTextLayoutMarkerTripletList &triplets);
    // The triplets' merged markers; an empty list without triplets.
    const MarkerList &layoutMarkersMerged() const;

    // "A", "B", "Merged"; "Unified" gives A's markers followed by B's; any
    // other index ("Base") nothing.
    ItemList itemsWithComparisonIndex(const QString &comparisonIndex) const override;
    MarkerList layoutMarkersWithComparisonIndex(const QString &comparisonIndex) const;

    // The markers of the marker's triplet when it has one (A, merged, B),
    // else of its pair (A, B).
    static MarkerList tupletForLayoutMarker(const TSTextLayoutMarker &marker);
    static MarkerList tupletForLayoutMarkerPair(const TSTextLayoutMarkerPair &pair);

    // With a null index or "Unified": the tuplet markers of the pairs of the
    // type whose range meets the range. With another index: that side's
    // markers of the type whose range meets or holds the range.
    MarkerList layoutMarkersWithType(TSTextLayoutMarkerType type, VLRange range, const QString &comparisonIndex,
                                     TSTextLayoutMarkerRangeSelector rangeSelector) const;
    // The first marker whose range holds the location, on one side (index:
    // its place in that side's list) or, with a null index, among the
    // tuplets of the pairs (index: the pair's place); nothing otherwise, the
    // index untouched.
    TSTextLayoutMarker::Pointer layoutMarkerAtLocation(VLInteger location, const QString &comparisonIndex,
                                                       bool skipZeroLengthMarkers,
                                                       TSTextLayoutMarkerRangeSelector rangeSelector,
                                                       qsizetype *index = nullptr) const;
    // The first marker of the side whose merged line range holds the line;
    // a side's markers must follow its lines in order ("Unified" is scanned).
    TSTextLayoutMarker::Pointer layoutMarkerWithComparisonIndex(const QString &comparisonIndex,
                                                                VLInteger lineNumber) const;
    // The marker whose merged unified line range holds the line; of several
    // pairs that match, the last one's.
    TSTextLayoutMarker::Pointer layoutMarkerForUnifiedLineNumber(VLInteger lineNumber) const;

private:
    TSTextLayoutMarkerPairList m_layoutMarkerPairs;
    TSTextLayoutMarkerTripletList m_layoutMarkerTriplets;
    mutable std::optional<MarkerList> m_layoutMarkersA;
    mutable std::optional<MarkerList> m_layoutMarkersB;
    mutable std::optional<MarkerList> m_layoutMarkersMerged;
};
