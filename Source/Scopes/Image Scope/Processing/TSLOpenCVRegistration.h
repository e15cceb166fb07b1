#pragma once

#include "TSLCIImage.h"
#include "TSLImageAlignmentObservation.h"

#include <optional>

// The registrations on OpenCV, for two images of the same extent. Both work
// on grey copies, premultiplied by alpha, scaled down so that neither side
// exceeds TSLRegistrationWorkingSide; the answer is converted once from
// OpenCV's top-left pixel coordinates to extent coordinates and maps the
// floating image onto the reference. None when nothing reliable was found.
// Reentrant; OpenCV's exceptions pass through.

inline constexpr int TSLRegistrationWorkingSide = 2048;

// Phase correlation of the two grey images.
std::optional<TSLImageAlignmentObservation> TSLRegisterTranslation(const TSLCIImage &floating,
                                                                   const TSLCIImage &reference);

// ORB features matched both ways, the homography fitted with RANSAC.
std::optional<TSLImageAlignmentObservation> TSLRegisterHomography(const TSLCIImage &floating,
                                                                  const TSLCIImage &reference);
