/*
 * Answers which layout markers belong to a side, meet a range or hold a line. Pairs and triplets
 * are set separately: pairs feed the A and B lists and the base class, triplets feed the merged
 * list, and each list is built on first read. Queries for A or B search the pairs directly, by
 * bisection where order allows. Queries across sides instead go from a pair's A marker to its
 * whole tuplet, which can also bring in the merged marker of a triplet. Items are cast to
 * TSTextLayoutMarker unchecked, so pairs and triplets must hold only such markers.
 */
#include "TSTextLayoutMarkerController.h"

#include "TSTextRangeTests.h"
#include "VLComparisonIndex.h"

#include <algorithm>

using MarkerList = TSTextLayoutMarkerController::MarkerList;

void TSTextLayoutMarkerController::setLayoutMarkerPairs(const TSTextLayoutMarkerPairList &pairs)
{
    m_layoutMarkersA.reset();
    m_layoutMarkersB.reset();
    // Stored before the base class is told, so that code running during that call already builds
    // its lists from the new pairs. The merged list stays, since it depends on the triplets alone.
    m_layoutMarkerPairs = pairs;
    setComparisonPairs(PairList(pairs.cbegin(), pairs.cend()));
}

void TSTextLayoutMarkerController::setLayoutMarkerTriplets(const TSTextLayoutMarkerTripletList &triplets)
{
    m_layoutMarkerTriplets = triplets;
    // Only the merged list comes from the triplets, so the A and B lists and the arranged objects
    // are left as they are.
    m_layoutMarkersMerged.reset();
}

const MarkerList &TSTextLayoutMarkerController::layoutMarkersA() const
{
    if (!m_layoutMarkersA) {
        // Engages the optional even when there are no pairs, so that an empty result is also kept
        // rather than built again.
        m_layoutMarkersA.emplace();
        for (const auto &pair : m_layoutMarkerPairs)
            m_layoutMarkersA->append(pair->markerA());
    }
    return *m_layoutMarkersA;
}

const MarkerList &TSTextLayoutMarkerController::layoutMarkersB() const
{
    if (!m_layoutMarkersB) {
        m_layoutMarkersB.emplace();
        for (const auto &pair : m_layoutMarkerPairs)
            m_layoutMarkersB->append(pair->markerB());
    }
    return *m_layoutMarkersB;
}

const MarkerList &TSTextLayoutMarkerController::layoutMarkersMerged() const
{
    if (!m_layoutMarkersMerged) {
        m_layoutMarkersMerged.emplace();
        for (const auto &triplet : m_layoutMarkerTriplets)
            m_layoutMarkersMerged->append(triplet->markerMerged());
    }
    return *m_layoutMarkersMerged;
}

static TSTextComparisonPairController::ItemList itemsOfMarkers(const MarkerList &markers)
{
    return TSTextComparisonPairController::ItemList(markers.cbegin(), markers.cend());
}

MarkerList TSTextLayoutMarkerController::layoutMarkersWithComparisonIndex(const QString &comparisonIndex) const
{
    if (VLComparisonIndexIsA(comparisonIndex))
        return layoutMarkersA();
    if (VLComparisonIndexIsB(comparisonIndex))
        return layoutMarkersB();
    if (VLComparisonIndexIsMerged(comparisonIndex))
        return layoutMarkersMerged();
    // All of A's markers come first, then all of B's, so this list is not in text order and must
    // not be bisected. With three pairs, indexes 0 to 2 are A's and 3 to 5 are B's.
    if (VLComparisonIndexIsUnified(comparisonIndex))
        return layoutMarkersA() + layoutMarkersB();
    return {};
}

TSTextComparisonPairController::ItemList
TSTextLayoutMarkerController::itemsWithComparisonIndex(const QString &comparisonIndex) const
{
    return itemsOfMarkers(layoutMarkersWithComparisonIndex(comparisonIndex));
}

// The tuplet's markers without copying them: the triplet's when there is
// one, else the pair's.
static const VLTextComparisonPair::ItemList &tupletItems(const TSTextLayoutMarker &marker)
{
    // The reference returned points into the triplet or pair, not into a copy, so it holds only as
    // long as something else keeps that object alive.
    if (const auto triplet = marker.triplet())
        return triplet->primitiveEnumerationItems();
    // Static, so that a marker with neither triplet nor pair still has a lasting empty list to
    // refer to.
    static const VLTextComparisonPair::ItemList none;
    const auto pair = marker.pair();
    return pair ? pair->primitiveEnumerationItems() : none;
}

static const TSTextLayoutMarker &asMarker(const VLTextComparisonItem::Pointer &item)
{
    return static_cast<const TSTextLayoutMarker &>(*item);
}

MarkerList TSTextLayoutMarkerController::tupletForLayoutMarker(const TSTextLayoutMarker &marker)
{
    MarkerList markers;
    for (const VLTextComparisonItem::Pointer &item : tupletItems(marker))
        markers.append(std::static_pointer_cast<TSTextLayoutMarker>(item));
    return markers;
}

MarkerList TSTextLayoutMarkerController::tupletForLayoutMarkerPair(const TSTextLayoutMarkerPair &pair)
{
    // Starting from the A marker is enough, as the lookup goes through the triplet or pair which
    // that marker belongs to.
    return tupletForLayoutMarker(pair.rawMarkerA());
}

// Side A's or B's marker of a pair, without copying its pointer.
static const VLTextComparisonItem::Pointer &layoutMarkerPairSideItem(const TSTextLayoutMarkerPair::Pointer &pair,
                                                                     bool sideA)
{
    return sideA ? pair->itemA() : pair->itemB();
}

static bool typeMatches(TSTextLayoutMarkerType wanted, TSTextLayoutMarkerType type)
{
    // AnyType is a wildcard only as the wanted type, so the order of the arguments matters.
    return wanted == TSTextLayoutMarkerController::AnyType || TSEqualTextLayoutMarkerTypes(wanted, type);
}

MarkerList TSTextLayoutMarkerController::layoutMarkersWithType(TSTextLayoutMarkerType type, VLRange range,
                                                               const QString &comparisonIndex,
                                                               TSTextLayoutMarkerRangeSelector rangeSelector) const
{
    MarkerList found;
    if (comparisonIndex.isNull() || VLComparisonIndexIsUnified(comparisonIndex)) {
        for (const auto &pair : m_layoutMarkerPairs) {
            // The pair's type decides for the whole tuplet; its markers are then tested by range
            // alone.
            if (!typeMatches(type, pair->type()))
                continue;
            for (const VLTextComparisonItem::Pointer &item : tupletItems(pair->rawMarkerA())) {
                if (TSRangeMeets((asMarker(item).*rangeSelector)(), range))
                    found.append(std::static_pointer_cast<TSTextLayoutMarker>(item));
            }
        }
        return found;
    }
    // A side's markers follow its text in order; the Blocks panes ask on
    // every paint. A's and B's are searched in place in the pairs, so that no
    // list of a side's markers is made for it.
    if (range.isNotFound())
        return found;
    // The pointer's type is left open because the pairs give comparison items while the merged
    // list gives markers; the cast accepts both. The type is tested on the marker itself here, not
    // on its pair.
    const auto take = [&](const TSTextLayoutMarker &marker, const auto &pointer) {
        if (typeMatches(type, marker.type()) && TSRangeMeetsOrHolds((marker.*rangeSelector)(), range))
            found.append(std::static_pointer_cast<TSTextLayoutMarker>(pointer));
    };
    if (VLComparisonIndexIsA(comparisonIndex) || VLComparisonIndexIsB(comparisonIndex)) {
        const bool sideA = VLComparisonIndexIsA(comparisonIndex);
        const auto sideItem
            = [sideA](const TSTextLayoutMarkerPair::Pointer &pair) -> const VLTextComparisonItem::Pointer & {
            return layoutMarkerPairSideItem(pair, sideA);
        };
        // The bisection needs the selected ranges to follow the order of the pairs. It yields
        // candidates only, and take makes the final test on each.
        const auto [first, last] = TSItemsThatMayMeetRange(
            m_layoutMarkerPairs.cbegin(), m_layoutMarkerPairs.cend(), range,
            [&](const TSTextLayoutMarkerPair::Pointer &pair) { return (asMarker(sideItem(pair)).*rangeSelector)(); });
        for (auto pair = first; pair != last; ++pair)
            take(asMarker(sideItem(*pair)), sideItem(*pair));
        return found;
    }
    // Reached by the merged index, or by an unknown one, which gives an empty list. The local list
    // must outlive the iterators taken from it below.
    const MarkerList markers = layoutMarkersWithComparisonIndex(comparisonIndex);
    const auto [first, last] = TSItemsThatMayMeetRange(
        markers.cbegin(), markers.cend(), range,
        [&](const TSTextLayoutMarker::Pointer &marker) { return ((*marker).*rangeSelector)(); });
    for (auto marker = first; marker != last; ++marker)
        take(**marker, *marker);
    return found;
}

TSTextLayoutMarker::Pointer TSTextLayoutMarkerController::layoutMarkerAtLocation(
    VLInteger location, const QString &comparisonIndex, bool skipZeroLengthMarkers,
    TSTextLayoutMarkerRangeSelector rangeSelector, qsizetype *index) const
{
    // An empty range holds no location, so skipping empty markers changes no answer.
    Q_UNUSED(skipZeroLengthMarkers);
    // Both branches scan from the start and return the first hit, leaving index untouched when
    // there is none. What index means differs: here it is a position in the chosen list, so for
    // the unified index B's positions start after A's; with a null index it is the position of the
    // pair, whichever of its markers was hit.
    if (!comparisonIndex.isNull()) {
        const MarkerList markers = layoutMarkersWithComparisonIndex(comparisonIndex);
        for (qsizetype i = 0; i < markers.size(); ++i) {
            if (TSRangeContainsLocation(((*markers[i]).*rangeSelector)(), location)) {
                if (index)
                    *index = i;
                return markers[i];
            }
        }
        return nullptr;
    }
    for (qsizetype i = 0; i < m_layoutMarkerPairs.size(); ++i) {
        for (const VLTextComparisonItem::Pointer &item : tupletItems(m_layoutMarkerPairs[i]->rawMarkerA())) {
            if (TSRangeContainsLocation((asMarker(item).*rangeSelector)(), location)) {
                if (index)
                    *index = i;
                return std::static_pointer_cast<TSTextLayoutMarker>(item);
            }
        }
    }
    return nullptr;
}

TSTextLayoutMarker::Pointer
TSTextLayoutMarkerController::layoutMarkerWithComparisonIndex(const QString &comparisonIndex,
                                                              VLInteger lineNumber) const
{
    // A's markers followed by B's are not ordered by line, so this needs a scan; where both sides
    // hold the line number, A's marker is returned.
    if (VLComparisonIndexIsUnified(comparisonIndex)) {
        for (const TSTextLayoutMarker::Pointer &marker : layoutMarkersWithComparisonIndex(comparisonIndex)) {
            if (TSRangeContainsLocation(marker->mergedLineNumberRange(), lineNumber))
                return marker;
        }
        return nullptr;
    }
    // A side's markers cover its lines in order, one after another: the
    // first whose lines end after the line is the only one that can hold
    // it. Every gutter line asks, so a scan of ten thousand changes per
    // line would cost more than drawing it. A's and B's are searched in
    // place in the pairs, so that no list of a side's markers is made.
    if (VLComparisonIndexIsA(comparisonIndex) || VLComparisonIndexIsB(comparisonIndex)) {
        const bool sideA = VLComparisonIndexIsA(comparisonIndex);
        const auto pair = std::partition_point(
            m_layoutMarkerPairs.cbegin(), m_layoutMarkerPairs.cend(), [&](const auto &candidate) {
                return asMarker(layoutMarkerPairSideItem(candidate, sideA)).mergedLineNumberRange().end() <= lineNumber;
            });
        if (pair == m_layoutMarkerPairs.cend())
            return nullptr;
        const VLTextComparisonItem::Pointer &item = layoutMarkerPairSideItem(*pair, sideA);
        // The candidate may begin after the line when the line lies in a gap between markers, so
        // its start has to be checked too.
        if (!TSRangeContainsLocation(asMarker(item).mergedLineNumberRange(), lineNumber))
            return nullptr;
        return std::static_pointer_cast<TSTextLayoutMarker>(item);
    }
    const MarkerList markers = layoutMarkersWithComparisonIndex(comparisonIndex);
    const auto candidate = std::partition_point(markers.cbegin(), markers.cend(), [lineNumber](const auto &marker) {
        return marker->mergedLineNumberRange().end() <= lineNumber;
    });
    // The end test must come first, since the end iterator may not be dereferenced.
    if (candidate == markers.cend() || !TSRangeContainsLocation((*candidate)->mergedLineNumberRange(), lineNumber))
        return nullptr;
    return *candidate;
}

TSTextLayoutMarker::Pointer TSTextLayoutMarkerController::layoutMarkerForUnifiedLineNumber(VLInteger lineNumber) const
{
    TSTextLayoutMarker::Pointer found;
    for (const auto &pair : m_layoutMarkerPairs) {
        for (const VLTextComparisonItem::Pointer &item : tupletItems(pair->rawMarkerA())) {
            if (TSRangeContainsLocation(asMarker(item).mergedUnifiedLineNumberRange(), lineNumber)) {
                found = std::static_pointer_cast<TSTextLayoutMarker>(item);
                // Leaves only the loop over the tuplet; the scan of the pairs goes on, so the last
                // pair that holds the line decides. If pairs 2 and 5 both hold it, the marker
                // comes from pair 5.
                break;
            }
        }
    }
    return found;
}
