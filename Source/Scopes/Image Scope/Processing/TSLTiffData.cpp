/*
 * Places images in container rectangles, builds difference masks and encodes pixels as TIFF bytes.
 * Placement turns an anchor into an offset, the offset into a whole-pixel translation, and then
 * copies the moved image into a buffer that covers both it and the container. A mask request is
 * validated first, and its opacity then selects the plain image, the plain mask or a blend.
 * Extents have y growing upwards while pixel rows run from the top down, so the copy has to flip
 * between the two.
 */
#include "TSLTiffData.h"

#include "TSImageBuffer.h"
#include "TSLDifferenceFilter.h"
#include "TSLDifferenceKernels.h"
#include "TSLImageAlignmentEnumerations.h"
#include "TSLImagePixels.h"
#include "TSLImageResampling.h"

#include <QBuffer>
#include <QImageWriter>

#include "TSLOpenCV.h"

#include <cmath>
#include <cstring>

// The anchor changes only the position, so an image larger than the container gets negative
// offsets and overhangs it. A 100 x 50 image in a 300 x 200 container has dx = 200 and dy = 150:
// centred it is offset by (100, 75), at the top right by (200, 150).
QRectF TSLRectForImage(const QRectF &image, const QRectF &container, quint64 anchor)
{
    const double dx = container.width() - image.width();
    const double dy = container.height() - image.height();
    QPointF offset;
    switch (anchor) {
    case TSLImageAnchorAlignmentCenter:
        offset = {dx / 2, dy / 2};
        break;
    case TSLImageAnchorAlignmentTop:
        offset = {dx / 2, dy};
        break;
    case TSLImageAnchorAlignmentTopLeft:
        offset = {0, dy};
        break;
    case TSLImageAnchorAlignmentTopRight:
        offset = {dx, dy};
        break;
    case TSLImageAnchorAlignmentRight:
        offset = {dx, dy / 2};
        break;
    case TSLImageAnchorAlignmentBottom:
        offset = {dx / 2, 0};
        break;
    case TSLImageAnchorAlignmentBottomLeft:
        offset = {0, 0};
        break;
    case TSLImageAnchorAlignmentBottomRight:
        offset = {dx, 0};
        break;
    case TSLImageAnchorAlignmentLeft:
        offset = {0, dy / 2};
        break;
    default:
        // An unknown anchor keeps the zero offset, which is the bottom left placement.
        break;
    }
    return QRectF(container.topLeft() + offset, image.size());
}

QTransform TSLTransformForContainerRect(const TSLCIImage &image, const QRectF &container, quint64 anchor)
{
    const QPointF origin = TSLRectForImage(image.extent(), container, anchor).topLeft();
    // Rounding down keeps the translation in whole pixels, so that applying it moves the extent
    // without resampling; an origin of 100.5 becomes 100.
    return QTransform::fromTranslate(std::floor(origin.x()), std::floor(origin.y()));
}

TSLCIImage TSLContainerImageWithRect(const TSLCIImage &image, const QRectF &rect, const QTransform &transform)
{
    const TSLCIImage moved = TSLImageByApplyingTransform(image, transform);
    if (moved.isNull())
        return {};
    const QRectF extent = moved.extent();
    // The union means the image is never cropped: parts outside the rectangle enlarge the result.
    const QRectF container = extent.united(TSLWholePixelBounds(rect));
    if (container == extent)
        return moved;
    const QImage &pixels = moved.pixels();
    QImage placed = TSMakeImageBuffer(QSize(int(container.width()), int(container.height())), pixels.format());
    placed.fill(Qt::transparent);
    placed.setColorSpace(pixels.colorSpace());
    const QRectF at = QRectF(extent).translated(-container.topLeft());
    const int column = int(at.x());
    // Rows count from the top, y from the bottom. In a container 10 high, an image 4 high at y = 1
    // starts at row 5 and leaves row 9 empty below it.
    const int firstRow = int(container.height() - at.y() - at.height());
    const int pixelBytes = pixels.depth() / 8;
    // Each row has its own destination, so the bands can be copied concurrently.
    TSLOpenCV().parallelFor(0, pixels.height(), [&](int begin, int end) {
        for (int r = begin; r < end; ++r)
            std::memcpy(placed.scanLine(firstRow + r) + column * pixelBytes, pixels.constScanLine(r),
                        size_t(pixels.width()) * pixelBytes);
    });
    return TSLCIImage(placed).imageByApplyingTranslation(container.topLeft());
}

TSLCIImage TSLContainerImageWithRect(const TSLCIImage &image, const QRectF &rect, quint64 anchor)
{
    return TSLContainerImageWithRect(image, rect, TSLTransformForContainerRect(image, rect, anchor));
}

TSLCIImage TSLImageByNormalizingOrigin(const TSLCIImage &image)
{
    const QPointF origin = image.extent().topLeft();
    if (origin.isNull())
        return image;
    return image.imageByApplyingTranslation(-origin);
}

static TSLCIImage differenceMask(const TSLCIImage &image, const TSLCIImage &other, quint64 mode,
                                 const QColor &similarityColor, const QColor &differenceColor, const char *failure)
{
    TSLDifferenceFilter filter;
    filter.setInputImage(image);
    filter.setInputBackgroundImage(other);
    filter.setInputMode(mode);
    filter.setSameHighlightColor(similarityColor);
    filter.setDifferentHighlightColor(differenceColor);
    const TSLCIImage mask = filter.outputImage();
    // A failed mask is logged and still returned as a null image, which callers have to check.
    if (mask.isNull())
        qWarning("%s", failure);
    return mask;
}

TSLCIImage TSLAbsoluteDifferenceMask(const TSLCIImage &image, const TSLCIImage &other, const QColor &similarityColor,
                                     const QColor &differenceColor)
{
    return differenceMask(image, other, TSLDifferenceMaskModeAbsolute, similarityColor, differenceColor,
                          "Custom filter failed to generate binary mask");
}

TSLCIImage TSLProportionalDifferenceMask(const TSLCIImage &image, const TSLCIImage &other,
                                         const QColor &similarityColor, const QColor &differenceColor)
{
    return differenceMask(image, other, TSLDifferenceMaskModeProportional, similarityColor, differenceColor,
                          "Custom proportional filter failed to generate gradient mask");
}

TSLCIImage TSLDifferenceMaskImage(const TSLCIImage &image, const TSLCIImage &other, quint64 mode, double opacity,
                                  const QColor &similarityColor, const QColor &differenceColor)
{
    // This check comes before the opacity shortcuts, so an unknown mode or an invalid colour gives
    // a null image even at opacity 0. It also ensures that the cast to TSLDifferenceMaskMode below
    // gets one of the two known modes.
    const bool known = mode == TSLDifferenceMaskModeAbsolute || mode == TSLDifferenceMaskModeProportional;
    if (!known || image.isNull() || other.isNull() || !similarityColor.isValid() || !differenceColor.isValid())
        return {};
    if (opacity <= 0)
        return image;
    if (opacity >= 1)
        return mode == TSLDifferenceMaskModeAbsolute
            ? TSLAbsoluteDifferenceMask(image, other, similarityColor, differenceColor)
            : TSLProportionalDifferenceMask(image, other, similarityColor, differenceColor);
    // One buffer: the image is laid over the mask in the pass that paints it.
    return TSLMakeBlendedDifferenceMask(image, other, TSLDifferenceMaskMode(mode), similarityColor, differenceColor,
                                        opacity);
}

QByteArray TSLTiffData(const TSLCIImage &image)
{
    if (image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    // Only the pixels are passed to the writer, not the extent's origin. A failed write returns
    // empty data, so that partly written bytes are not taken for a file.
    if (!writer.write(image.pixels()))
        return {};
    return data;
}
