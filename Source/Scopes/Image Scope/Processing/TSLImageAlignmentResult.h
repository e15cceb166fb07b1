#pragma once

#include "TSLImageAlignmentObservation.h"
#include "TSLImageAlignmentRequest.h"

#include <QList>

#include <memory>
#include <optional>

// One way of aligning B onto A, as the alignment service hands it back: the
// request it answers (for anchor results a copy with the anchor used), the
// mode, the quality score, the registration's observation and both images
// placed in their common container (a registration's only when it is the
// one the answer shows: the others are scored without keeping their
// full-size images). Shared between the service and the view on the main
// thread; only isAutoSelectedChoice and the shown registration's images
// change, before it is reported.
class TSLImageAlignmentResult
{
public:
    using Pointer = std::shared_ptr<TSLImageAlignmentResult>;

    explicit TSLImageAlignmentResult(std::shared_ptr<const TSLImageAlignmentRequest> request)
        : request(std::move(request))
    {
    }

    bool isAutoSelectedChoice = false;
    std::shared_ptr<const TSLImageAlignmentRequest> request;
    quint64 alignmentMode = TSLImageAlignmentModeAnchor;
    std::optional<double> alignmentQualityScore; // absent counts as 0
    TSLImageAlignmentObservation alignmentObservation;
    TSLCIImage imageA;
    TSLCIImage imageB;

    double score() const { return alignmentQualityScore.value_or(0); }
    // A score of at least 0.75.
    bool isReasonable() const { return score() >= 0.75; }
    // A homography is no affine transform.
    bool isTransformValid() const { return alignmentMode != TSLImageAlignmentModeHomographic; }
    // Where the request's images go without the manual transform: anchor
    // results place both in the union of their extents; a translational
    // result moves B by its observation; otherwise the identity.
    QTransform transformB() const;

    // The first result of that mode, in list order.
    static Pointer resultForAlignmentMode(quint64 mode, const QList<Pointer> &results);
};
