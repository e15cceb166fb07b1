#include "TSLImageResampling.h"

#include "TSImageBuffer.h"
#include "TSLOpenCV.h"

#include <cmath>
#include <utility>

QRectF TSLWholePixelBounds(const QRectF &rect)
{
    // A bound within a thousandth of a pixel of a whole number is that
    // number, so that the rounding errors of an exact transform add no row.
    constexpr double kSlack = 1e-3;
    const double left = std::floor(rect.left() + kSlack);
    const double bottom = std::floor(rect.top() + kSlack);
    const double right = std::ceil(rect.right() - kSlack);
    const double top = std::ceil(rect.bottom() - kSlack);
    return QRectF(left, bottom, std::max(0.0, right - left), std::max(0.0, top - bottom));
}

static bool isWholePixelTranslation(const QTransform &transform)
{
    return transform.type() <= QTransform::TxTranslate && transform.dx() == std::round(transform.dx()) &&
           transform.dy() == std::round(transform.dy());
}

static QImage::Format premultipliedFormOf(QImage::Format straight)
{
    switch (straight) {
    case QImage::Format_RGBA32FPx4:
        return QImage::Format_RGBA32FPx4_Premultiplied;
    case QImage::Format_RGBA64:
        return QImage::Format_RGBA64_Premultiplied;
    default:
        return QImage::Format_RGBA8888_Premultiplied;
    }
}

TSLCIImage TSLImageByApplyingTransform(const TSLCIImage &image, const QTransform &transform)
{
    if (image.isNull() || transform.isIdentity())
        return image;
    if (isWholePixelTranslation(transform))
        return image.imageByApplyingTranslation(QPointF(transform.dx(), transform.dy()));
    bool invertible = false;
    const QTransform inverse = transform.inverted(&invertible);
    if (!invertible)
        return {};
    const QRectF source = image.extent();
    const QRectF target = TSLWholePixelBounds(transform.map(QPolygonF(source)).boundingRect());
    if (target.isEmpty())
        return {};

    // Output pixel (column, row) has its centre at (x + column + 0.5, top - row - 0.5) of
    // the extent; the source pixel under an extent point is found the other way round.
    const QTransform fromTargetPixel(1, 0, 0, -1, target.x() + 0.5, target.y() + target.height() - 0.5);
    const QTransform toSourcePixel(1, 0, 0, -1, -source.x() - 0.5, source.y() + source.height() - 0.5);
    const QTransform targetToSource = fromTargetPixel * inverse * toSourcePixel;

    const QImage::Format straight = image.pixels().format();
    const QImage::Format premultipliedForm = premultipliedFormOf(straight);
    // Opaque pixels are their own premultiplied form: warped as they lie.
    const QImage premultiplied =
        image.isOpaque() ? image.pixels() : image.pixels().convertToFormat(premultipliedForm);
    QImage warped = TSMakeImageBuffer(QSize(int(target.width()), int(target.height())), premultipliedForm);
    if (warped.isNull())
        return {};
    TSLOpenCV().warpPerspective(premultiplied, warped, targetToSource);
    QImage result = std::move(warped).convertToFormat(straight);
    result.setColorSpace(image.colorSpace());
    return TSLCIImage(result).imageByApplyingTranslation(target.topLeft());
}
