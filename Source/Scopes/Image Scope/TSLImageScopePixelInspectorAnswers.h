#pragma once

#include "PLColor.h"
#include "PLColorSpace.h"
#include "TSLCIImage.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class TSFile;

// The pixel inspector's answers that the comparison and the single-image
// viewer give alike. Image points are top-left, as the images' rows run;
// document points and extents have y up.

// The content grown by one point on every side holds the point.
bool TSLInspectorInsideGrown(const QRectF &content, QPointF point);
// An image point of extent coordinates as the image's rows run.
QPointF TSLInspectorTopLeftImagePoint(const TSLCIImage &image, QPointF point);
// A side shown alone: its document is its own extent (or the content, when
// given). Always answers.
bool TSLInspectorMapLoneImage(const TSLCIImage &image, const QRectF &content, QPointF point, QPointF *imagePoint,
                              bool *isInside);
PLColorSpace TSLInspectorNativeSpace(const TSLCIImage &image);
// Whether the side shows alpha: what its file's image said when it was read,
// else whether the file's type can carry alpha (JPEG cannot); true without a file.
bool TSLInspectorHasAlpha(const std::shared_ptr<TSFile> &file);
// "Delta abs (sRGB): R …  G …  B … | Delta euclidean: …" of two colours in
// sRGB, alpha included when asked; "Delta: —" without both colours.
QString TSLInspectorDeltaText(const std::optional<PLColor> &colorA, const std::optional<PLColor> &colorB,
                              bool includeAlpha);
