/*
 * Hands the pixels and extents of both images, with the working rectangle, to the OpenCV table and
 * wraps the transform that comes back as an observation. An empty result passes through as no
 * observation, and no exception is caught here, so a failure reaches the caller.
 */
#include "TSLOpenCVRegistration.h"

#include "TSLOpenCV.h"

static TSLRegistrationImage registrationImageOf(const TSLCIImage &image)
{
    return {image.pixels(), image.extent()};
}

std::optional<TSLImageAlignmentObservation> TSLRegisterTranslation(const TSLCIImage &floating,
                                                                   const TSLCIImage &reference, const QRectF &working)
{
    const std::optional<QTransform> translation
        = TSLOpenCV().registerTranslation(registrationImageOf(floating), registrationImageOf(reference), working);
    if (!translation)
        return std::nullopt;
    return TSLTranslationalAlignmentObservation{*translation};
}

std::optional<TSLImageAlignmentObservation> TSLRegisterHomography(const TSLCIImage &floating,
                                                                  const TSLCIImage &reference, const QRectF &working)
{
    const std::optional<QTransform> homography
        = TSLOpenCV().registerHomography(registrationImageOf(floating), registrationImageOf(reference), working);
    if (!homography)
        return std::nullopt;
    // The homography is carried as a TSLWarpMatrix, whereas a translation keeps its QTransform.
    return TSLHomographicAlignmentObservation{TSLWarpMatrix::fromTransform(*homography)};
}
