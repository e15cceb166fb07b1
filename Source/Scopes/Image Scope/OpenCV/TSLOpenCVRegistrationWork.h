#pragma once

#include "TSLOpenCVFunctions.h"

#include <QRectF>
#include <QTransform>

#include <optional>

// The registrations on OpenCV, for two images laid in a working rectangle
// that holds both extents. Each image is reduced by itself to a grey copy,
// premultiplied by alpha, at the scale that brings the working rectangle's
// longer side to at most TSLRegistrationWorkingSide, and that small copy is
// laid into the reduced working rectangle (transparent, so black, around
// it): no full-size copy of either image is made. The answer is converted
// from OpenCV's top-left pixel coordinates of each copy to extent
// coordinates and maps the floating image onto the reference. None when
// nothing reliable was found. Reentrant; OpenCV's exceptions pass through.

inline constexpr int TSLRegistrationWorkingSide = 2048;

// Phase correlation of the two grey images: a translation.
std::optional<QTransform> TSLRegisterTranslationOnOpenCV(const TSLRegistrationImage &floating,
                                                         const TSLRegistrationImage &reference, const QRectF &working);

// ORB features matched both ways, the homography fitted with RANSAC,
// normalised so that its m33 is 1.
std::optional<QTransform> TSLRegisterHomographyOnOpenCV(const TSLRegistrationImage &floating,
                                                        const TSLRegistrationImage &reference, const QRectF &working);
