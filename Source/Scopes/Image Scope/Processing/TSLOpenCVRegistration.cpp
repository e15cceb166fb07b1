#include "TSLOpenCVRegistration.h"

#include "TSLOpenCV.h"

std::optional<TSLImageAlignmentObservation> TSLRegisterTranslation(const TSLCIImage &floating,
                                                                   const TSLCIImage &reference)
{
    const std::optional<QTransform> translation =
        TSLOpenCV().registerTranslation(floating.pixels(), reference.pixels(), reference.extent());
    if (!translation)
        return std::nullopt;
    return TSLTranslationalAlignmentObservation{*translation};
}

std::optional<TSLImageAlignmentObservation> TSLRegisterHomography(const TSLCIImage &floating,
                                                                  const TSLCIImage &reference)
{
    const std::optional<QTransform> homography =
        TSLOpenCV().registerHomography(floating.pixels(), reference.pixels(), reference.extent());
    if (!homography)
        return std::nullopt;
    return TSLHomographicAlignmentObservation{TSLWarpMatrix::fromTransform(*homography)};
}
