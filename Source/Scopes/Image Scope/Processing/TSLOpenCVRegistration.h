#pragma once

#include "../OpenCV/TSLOpenCVFunctions.h"
#include "TSLCIImage.h"
#include "TSLImageAlignmentObservation.h"

#include <optional>

// The registrations on OpenCV (TSLOpenCVFunctions), for two images laid in a
// working rectangle that holds both extents: an observation that maps the
// floating image onto the reference, none when nothing reliable was found.
// Reentrant; OpenCV's failures throw TSLOpenCVError.

// Phase correlation of the two grey images.
std::optional<TSLImageAlignmentObservation> TSLRegisterTranslation(const TSLCIImage &floating,
                                                                   const TSLCIImage &reference, const QRectF &working);

// ORB features matched both ways, the homography fitted with RANSAC.
std::optional<TSLImageAlignmentObservation> TSLRegisterHomography(const TSLCIImage &floating,
                                                                  const TSLCIImage &reference, const QRectF &working);
