#include "TSLCIImage.h"

#include "TSLImageDisplayPyramid.h"

struct TSLCIImage::Shared
{
    QImage pixels;
    std::unique_ptr<TSLImageDisplayPyramid> displayCopies;
};

// The straight-alpha RGBA format of the decoded image's depth: 8-bit images
// stay 8-bit, 16-bit ones become 16-bit and floating-point ones float.
static QImage::Format straightRGBAFormatForDepth(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_RGBX16FPx4:
    case QImage::Format_RGBA16FPx4:
    case QImage::Format_RGBA16FPx4_Premultiplied:
    case QImage::Format_RGBX32FPx4:
    case QImage::Format_RGBA32FPx4:
    case QImage::Format_RGBA32FPx4_Premultiplied:
        return QImage::Format_RGBA32FPx4;
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_Grayscale16:
    case QImage::Format_BGR30:
    case QImage::Format_A2BGR30_Premultiplied:
    case QImage::Format_RGB30:
    case QImage::Format_A2RGB30_Premultiplied:
        return QImage::Format_RGBA64;
    default:
        return QImage::Format_RGBA8888;
    }
}

TSLCIImage::TSLCIImage(const QImage &decoded)
{
    if (decoded.isNull())
        return;
    m_shared = std::make_shared<Shared>();
    const QImage::Format format = straightRGBAFormatForDepth(decoded);
    m_shared->pixels = decoded.format() == format ? decoded : decoded.convertToFormat(format);
    m_extent = QRectF(0, 0, decoded.width(), decoded.height());
}

const QImage &TSLCIImage::pixels() const
{
    static const QImage none;
    return m_shared ? m_shared->pixels : none;
}

QColorSpace TSLCIImage::colorSpace() const
{
    return pixels().colorSpace();
}

TSLCIImage TSLCIImage::imageByApplyingTranslation(QPointF offset) const
{
    TSLCIImage moved = *this;
    moved.m_extent.translate(offset);
    return moved;
}

QRectF TSLCIImage::pixelRectForExtentRect(const QRectF &rect) const
{
    return QRectF(rect.x() - m_extent.x(), m_extent.bottom() - rect.bottom(), rect.width(), rect.height());
}

const TSLImageDisplayPyramid &TSLCIImage::displayCopies() const
{
    static const TSLImageDisplayPyramid none{QImage()};
    if (!m_shared)
        return none;
    if (!m_shared->displayCopies)
        m_shared->displayCopies = std::make_unique<TSLImageDisplayPyramid>(m_shared->pixels);
    return *m_shared->displayCopies;
}
