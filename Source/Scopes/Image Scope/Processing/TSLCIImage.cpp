/*
 * Normalises a decoded image once to straight RGBA and keeps it in a block that every copy of the
 * object points to. Formats whose bytes already fit are shared and the others converted. Moving an
 * image changes just the copy's extent, so the pixels and the lazily built display copies stay
 * common to all placements.
 */
#include "TSLCIImage.h"

#include "TSLImageDisplayPyramid.h"

struct TSLCIImage::Shared
{
    QImage pixels;
    bool opaque = false;
    std::unique_ptr<TSLImageDisplayPyramid> displayCopies;
};

// The straight-alpha RGBA format of the decoded image's depth: 8-bit images
// stay 8-bit, 16-bit ones become 16-bit and floating-point ones float.
static QImage::Format straightRGBAFormatForDepth(const QImage &image)
{
    // Padded and premultiplied variants go to the straight format of their depth. The 10-bit
    // formats go to 16 bits, since 8 would drop two bits of each colour component.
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

// The padding of RGBX formats is always opaque, so their pixels read as RGBA
// as they lie: the decoded buffer is shared, read-only, rather than copied.
static QImage sharedAsRGBA(const QImage &opaque, QImage::Format format)
{
    // This heap copy holds a reference to the decoded buffer; the cleanup function deletes it when
    // the last QImage over those bytes is gone.
    auto *owner = new QImage(opaque);
    QImage pixels(
        owner->constBits(), owner->width(), owner->height(), owner->bytesPerLine(), format,
        [](void *image) { delete static_cast<QImage *>(image); }, owner);
    // A QImage built over raw bytes has no colour space of its own.
    pixels.setColorSpace(opaque.colorSpace());
    return pixels;
}

static QImage straightRGBA(const QImage &decoded)
{
    const QImage::Format format = straightRGBAFormatForDepth(decoded);
    if (decoded.format() == format)
        return decoded;
    if ((decoded.format() == QImage::Format_RGBX8888 && format == QImage::Format_RGBA8888)
        || (decoded.format() == QImage::Format_RGBX64 && format == QImage::Format_RGBA64))
        return sharedAsRGBA(decoded, format);
    return decoded.convertToFormat(format);
}

TSLCIImage::TSLCIImage(const QImage &decoded)
{
    if (decoded.isNull())
        return;
    m_shared = std::make_shared<Shared>();
    m_shared->pixels = straightRGBA(decoded);
    // Asked of the decoded image, because the RGBA formats report an alpha channel even when every
    // pixel is opaque.
    m_shared->opaque = !decoded.hasAlphaChannel();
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

bool TSLCIImage::isOpaque() const
{
    return m_shared && m_shared->opaque;
}

TSLCIImage TSLCIImage::imageByApplyingTranslation(QPointF offset) const
{
    TSLCIImage moved = *this;
    moved.m_extent.translate(offset);
    return moved;
}

QRectF TSLCIImage::pixelRectForExtentRect(const QRectF &rect) const
{
    // For an extent (10, 20, 100 x 50) the top edge is y = 70, so the rectangle (15, 60, 20 x 5)
    // starts at column 5 and row 70 - 65 = 5.
    return QRectF(rect.x() - m_extent.x(), m_extent.bottom() - rect.bottom(), rect.width(), rect.height());
}

const TSLImageDisplayPyramid &TSLCIImage::displayCopies() const
{
    static const TSLImageDisplayPyramid none{QImage()};
    if (!m_shared)
        return none;
    // Built from the pixels alone, so one set serves every copy, wherever its extent lies.
    if (!m_shared->displayCopies)
        m_shared->displayCopies = std::make_unique<TSLImageDisplayPyramid>(m_shared->pixels);
    return *m_shared->displayCopies;
}
