#include "TSLImageResampling.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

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

struct PremultipliedForm
{
    QImage::Format premultiplied;
    int matType;
};

static PremultipliedForm premultipliedFormOf(QImage::Format straight)
{
    switch (straight) {
    case QImage::Format_RGBA32FPx4:
        return {QImage::Format_RGBA32FPx4_Premultiplied, CV_32FC4};
    case QImage::Format_RGBA64:
        return {QImage::Format_RGBA64_Premultiplied, CV_16UC4};
    default:
        return {QImage::Format_RGBA8888_Premultiplied, CV_8UC4};
    }
}

// The projective matrix of a transform, as OpenCV reads it.
static cv::Matx33d matrixOf(const QTransform &t)
{
    return cv::Matx33d(t.m11(), t.m21(), t.m31(), t.m12(), t.m22(), t.m32(), t.m13(), t.m23(), t.m33());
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
    const PremultipliedForm form = premultipliedFormOf(straight);
    const QImage premultiplied = image.pixels().convertToFormat(form.premultiplied);
    const cv::Mat sourceMat(premultiplied.height(), premultiplied.width(), form.matType,
                            const_cast<uchar *>(premultiplied.constBits()), size_t(premultiplied.bytesPerLine()));
    QImage warped(int(target.width()), int(target.height()), form.premultiplied);
    cv::Mat warpedMat(warped.height(), warped.width(), form.matType, warped.bits(), size_t(warped.bytesPerLine()));
    cv::warpPerspective(sourceMat, warpedMat, cv::Mat(matrixOf(targetToSource)), warpedMat.size(),
                        cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    QImage result = warped.convertToFormat(straight);
    result.setColorSpace(image.colorSpace());
    return TSLCIImage(result).imageByApplyingTranslation(target.topLeft());
}
