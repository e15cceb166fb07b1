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

bool TSLTransformResamples(const QTransform &transform)
{
    const bool wholePixelTranslation = transform.type() <= QTransform::TxTranslate
        && transform.dx() == std::round(transform.dx()) && transform.dy() == std::round(transform.dy());
    return !wholePixelTranslation;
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

TSLImageWarp::TSLImageWarp(const TSLCIImage &image, const QTransform &transform)
{
    bool invertible = false;
    const QTransform inverse = transform.inverted(&invertible);
    if (image.isNull() || !invertible)
        return;
    const QRectF source = image.extent();
    m_extent = TSLWholePixelBounds(transform.map(QPolygonF(source)).boundingRect());
    if (m_extent.isEmpty())
        return;
    // An extent point's source pixel: pixel centres of the source at whole
    // numbers, rows top-down.
    m_extentToSource = inverse * QTransform(1, 0, 0, -1, -source.x() - 0.5, source.y() + source.height() - 0.5);
    m_straightFormat = image.pixels().format();
    m_colorSpace = image.colorSpace();
    // Opaque pixels are their own premultiplied form: warped as they lie.
    m_premultiplied
        = image.isOpaque() ? image.pixels() : image.pixels().convertToFormat(premultipliedFormOf(m_straightFormat));
}

TSLCIImage TSLImageWarp::imageWithin(const QRectF &rect) const
{
    const QRectF target = rect.intersected(m_extent);
    if (m_premultiplied.isNull() || target.isEmpty())
        return {};
    // Output pixel (column, row) has its centre at (x + column + 0.5, top - row - 0.5) of the extent.
    const QTransform fromTargetPixel(1, 0, 0, -1, target.x() + 0.5, target.y() + target.height() - 0.5);
    QImage warped
        = TSMakeImageBuffer(QSize(int(target.width()), int(target.height())), premultipliedFormOf(m_straightFormat));
    if (warped.isNull())
        return {};
    TSLOpenCV().warpPerspective(m_premultiplied, warped, fromTargetPixel * m_extentToSource);
    QImage result = std::move(warped).convertToFormat(m_straightFormat);
    result.setColorSpace(m_colorSpace);
    return TSLCIImage(result).imageByApplyingTranslation(target.topLeft());
}

TSLCIImage TSLImageByApplyingTransform(const TSLCIImage &image, const QTransform &transform)
{
    if (image.isNull() || transform.isIdentity())
        return image;
    if (!TSLTransformResamples(transform))
        return image.imageByApplyingTranslation(QPointF(transform.dx(), transform.dy()));
    const TSLImageWarp warp(image, transform);
    return warp.imageWithin(warp.extent());
}
