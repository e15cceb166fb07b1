#pragma once

#include <QColorSpace>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <memory>

class TSLImageDisplayPyramid;

// An image of the image scope: immutable pixels as decoded (RGBA with
// straight alpha at the source's depth: 8-bit, 16-bit or float), their colour
// space and the extent they occupy. Extents, and every document coordinate of
// the image scope, have their origin at the bottom left with y up; the pixel
// rows of the QImage run top-down, and pixelRectForExtentRect is the one place
// that converts between the two. Copies share the pixels and the display
// copies made from them. Main thread only (the display copies are made on
// first use).
class TSLCIImage
{
public:
    TSLCIImage() = default;
    // The image's extent is {0, 0, width, height}.
    explicit TSLCIImage(const QImage &decoded);

    bool isNull() const { return !m_shared; }
    QRectF extent() const { return m_extent; }
    const QImage &pixels() const;
    QColorSpace colorSpace() const;
    // Decoded from a format without alpha: every pixel's alpha is the
    // largest, so the straight pixels are also the premultiplied ones.
    bool isOpaque() const;

    // The same pixels, their extent moved by the offset.
    TSLCIImage imageByApplyingTranslation(QPointF offset) const;

    // A rectangle of extent coordinates (y up) as a rectangle of the
    // pixels' own coordinates (rows top-down, origin at the first pixel).
    QRectF pixelRectForExtentRect(const QRectF &rect) const;

    // The sRGB, 8-bit premultiplied copies the screen is drawn from.
    const TSLImageDisplayPyramid &displayCopies() const;

    // Same pixels and same extent.
    bool operator==(const TSLCIImage &other) const { return m_shared == other.m_shared && m_extent == other.m_extent; }

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    QRectF m_extent;
};
