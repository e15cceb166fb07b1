/*
 * Derives the placement of image B from the result's mode: computed from the request for an
 * anchor, read from the observation for a translation, and identity otherwise, homographic results
 * included.
 */
#include "TSLImageAlignmentResult.h"

#include "TSLTiffData.h"

static QTransform anchorTransform(const TSLImageAlignmentRequest &request, const TSLCIImage &image)
{
    if (image.isNull())
        return {};
    // A missing image adds an empty rectangle, which leaves the union at the other's extent.
    const QRectF extentA = request.imageA.isNull() ? QRectF() : request.imageA.extent();
    const QRectF extentB = request.imageB.isNull() ? QRectF() : request.imageB.extent();
    return TSLTransformForContainerRect(image, extentA.united(extentB), request.anchorAlignment);
}

QTransform TSLImageAlignmentResult::transformB() const
{
    if (alignmentMode == TSLImageAlignmentModeAnchor)
        return request ? anchorTransform(*request, request->imageB) : QTransform();
    if (alignmentMode == TSLImageAlignmentModeTranslational) {
        // Null when the observation is of another kind, which then falls through to identity.
        if (const auto *translation = std::get_if<TSLTranslationalAlignmentObservation>(&alignmentObservation))
            return translation->alignmentTransform;
    }
    return {};
}

TSLImageAlignmentResult::Pointer TSLImageAlignmentResult::resultForAlignmentMode(quint64 mode,
                                                                                 const QList<Pointer> &results)
{
    // The first match wins; null entries are skipped.
    for (const Pointer &result : results)
        if (result && result->alignmentMode == mode)
            return result;
    return nullptr;
}
