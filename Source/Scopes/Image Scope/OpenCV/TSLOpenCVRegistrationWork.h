#pragma once

#include <QImage>
#include <QRectF>
#include <QTransform>

#include <optional>

// The registrations on OpenCV, for two images of the same extent. Both work
// on grey copies, premultiplied by alpha, scaled down so that neither side
// exceeds TSLRegistrationWorkingSide; the answer is converted once from
// OpenCV's top-left pixel coordinates to extent coordinates and maps the
// floating image onto the reference. None when nothing reliable was found.
// Reentrant; OpenCV's exceptions pass through.

inline constexpr int TSLRegistrationWorkingSide = 2048;

// Phase correlation of the two grey images: a translation.
std::optional<QTransform> TSLRegisterTranslationOnOpenCV(const QImage &floating, const QImage &reference,
                                                         const QRectF &extent);

// ORB features matched both ways, the homography fitted with RANSAC,
// normalised so that its m33 is 1.
std::optional<QTransform> TSLRegisterHomographyOnOpenCV(const QImage &floating, const QImage &reference,
                                                        const QRectF &extent);
