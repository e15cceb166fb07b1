/*
 * Wraps the untyped three-way triplet of the base class so that callers get layout markers back.
 * The constructor hands its three markers to the base, which holds them, and each accessor fetches
 * an item there and casts it down.
 */
#include "TSTextLayoutMarkerTriplet.h"

TSTextLayoutMarkerTriplet::Pointer TSTextLayoutMarkerTriplet::markerTripletWithMarkerA(
    TSTextLayoutMarker::Pointer markerA, TSTextLayoutMarker::Pointer markerMerged, TSTextLayoutMarker::Pointer markerB)
{
    // The constructor is private, so std::make_shared could not reach it.
    return adopt(new TSTextLayoutMarkerTriplet(std::move(markerA), std::move(markerMerged), std::move(markerB)));
}

TSTextLayoutMarkerTriplet::TSTextLayoutMarkerTriplet(TSTextLayoutMarker::Pointer markerA,
                                                     TSTextLayoutMarker::Pointer markerMerged,
                                                     TSTextLayoutMarker::Pointer markerB)
    : VLTextComparisonTriplet(std::move(markerA), std::move(markerMerged), std::move(markerB))
{
}

TSTextLayoutMarker::Pointer TSTextLayoutMarkerTriplet::markerA() const
{
    // The unchecked cast relies on the constructor accepting nothing but layout markers.
    return std::static_pointer_cast<TSTextLayoutMarker>(itemA());
}

TSTextLayoutMarker::Pointer TSTextLayoutMarkerTriplet::markerMerged() const
{
    return std::static_pointer_cast<TSTextLayoutMarker>(itemMerged());
}

TSTextLayoutMarker::Pointer TSTextLayoutMarkerTriplet::markerB() const
{
    return std::static_pointer_cast<TSTextLayoutMarker>(itemB());
}

TSTextLayoutMarker::Pointer
TSTextLayoutMarkerTriplet::layoutMarkerForComparisonIndex(const QString &comparisonIndex) const
{
    // A null item stays null through the cast.
    return std::static_pointer_cast<TSTextLayoutMarker>(itemForComparisonIndex(comparisonIndex));
}
