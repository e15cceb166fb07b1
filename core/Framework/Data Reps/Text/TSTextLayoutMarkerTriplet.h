#pragma once

#include "TSTextLayoutMarker.h"
#include "TSTextLayoutMarkerPair.h"
#include "VLTextComparisonTriplet.h"

#include <QString>

#include <memory>

// One region of a three-way merge: the markers on side A, in the merged text
// and on side B. Owns its markers. Built on one thread and handed on whole.
class TSTextLayoutMarkerTriplet : public VLTextComparisonTriplet
{
public:
    using Pointer = std::shared_ptr<TSTextLayoutMarkerTriplet>;

    // All three markers are required: an absent one throws std::invalid_argument.
    static Pointer markerTripletWithMarkerA(TSTextLayoutMarker::Pointer markerA,
                                            TSTextLayoutMarker::Pointer markerMerged,
                                            TSTextLayoutMarker::Pointer markerB);

    TSTextLayoutMarker::Pointer markerA() const;
    TSTextLayoutMarker::Pointer markerMerged() const;
    TSTextLayoutMarker::Pointer markerB() const;
    // "A", "Merged" or "B"; null for any other key.
    TSTextLayoutMarker::Pointer layoutMarkerForComparisonIndex(const QString &comparisonIndex) const;

protected:
    const char *className() const override { return "TSTextLayoutMarkerTriplet"; }

private:
    TSTextLayoutMarkerTriplet(TSTextLayoutMarker::Pointer markerA, TSTextLayoutMarker::Pointer markerMerged,
                              TSTextLayoutMarker::Pointer markerB);
};

// The merged result's marker of a pair taken from a three-way comparison;
// none for a pair of a two-way comparison.
inline TSTextLayoutMarker::Pointer TSMergedMarkerOfPair(const TSTextLayoutMarkerPair &pair)
{
    const TSTextLayoutMarker::Pointer a = pair.markerA();
    const auto triplet = a ? std::dynamic_pointer_cast<TSTextLayoutMarkerTriplet>(a->triplet()) : nullptr;
    return triplet ? triplet->markerMerged() : nullptr;
}
