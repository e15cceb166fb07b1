#pragma once

#include "TSLCIImage.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSize>
#include <QStringList>

#include <optional>

// Pictures for checking an alignment by eye: coloured rectangles and
// outlines with centred labels and a legend in the top left corner, and the
// grey picture of a mask path. Drawn with y up, as the alignment's
// geometry runs. Plain functions; any thread.

// The legend's measures on a canvas: font size and swatch side F =
// max(0.025 × the shorter side, 14), gap S = round(0.35 F), margin P =
// round(0.6 F) (halves away from zero).
struct TSLImageDebugLegendMetrics
{
    double fontSize = 0;
    double gap = 0;
    double margin = 0;

    static TSLImageDebugLegendMetrics forCanvasSize(QSizeF size);
    // The box of n entries: n·F + (n − 1)·S + 2P.
    double boxHeight(int entries) const;
};

// A label's legend text: what comes before its first "(", trimmed.
QString TSLImageDebugLegendText(const QString &label);

// Rectangles filled at alpha 0.3 and stroked 2 wide, paths filled at alpha
// 0.2 and stroked, each label centred on a plate of its colour darkened by a
// quarter, and the legend of every label. Colours or labels beyond the
// rectangles or paths are ignored.
QImage TSLCreateDebugImage(QSize canvas, const QList<QRectF> &rectangles, const QList<QColor> &colors,
                           const QStringList &labels, const QList<QPainterPath> &paths = {},
                           const QList<QColor> &pathColors = {}, const QStringList &pathLabels = {});
// Grey 0.8 with the path filled in grey 0.2, 8-bit grey.
QImage TSLCreateDebugMaskImage(QSize size, const QPainterPath &path);
// The container, A's and B's content rectangles and B's outline, named with
// the alignment mode; none without a container. Null rectangles are left out.
QImage TSLDebugVisualizationForContentRects(const QRectF &rectA, const QRectF &rectB,
                                            const std::optional<QPainterPath> &pathB, const TSLCIImage &container,
                                            quint64 alignmentMode);
