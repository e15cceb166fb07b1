/*
 * Checks where an image lands in a container and what happens to its pixels on the way. An anchor
 * gives a rectangle, the rectangle a transform, and the transform either moves the extent or
 * resamples. Moves by whole pixels must share the pixel data, which comparing the addresses of
 * pixels() shows; fractional moves and turns make new pixels with soft edges. Extents have y
 * growing upwards, so a top anchor has the larger y.
 */
#include "TSLImageResampling.h"
#include "TSLImageTestPixels.h"
#include "TSLTiffData.h"

#include <QImageReader>
#include <QTransform>

#include <gtest/gtest.h>

TEST(TSLImagePlacement, AnchorsPlaceTheImageInTheContainer)
{
    struct Row
    {
        quint64 anchor;
        QPointF origin;
    };
    // The container starts at (10, 10), and its offset must be kept. Centred, x is 10 + (100 - 50)
    // / 2 = 35 and y is 10 + (80 - 40) / 2 = 30; at the top y is 10 + 80 - 40 = 50. Anchor 9 is no
    // known position and falls to the container's origin, as 6 does.
    const Row rows[] = {
        {0, {35, 30}}, {1, {35, 50}}, {2, {10, 50}}, {3, {60, 50}}, {4, {60, 30}},
        {5, {35, 10}}, {6, {10, 10}}, {7, {60, 10}}, {8, {10, 30}}, {9, {10, 10}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.anchor);
        EXPECT_EQ(TSLRectForImage(QRectF(0, 0, 50, 40), QRectF(10, 10, 100, 80), row.anchor),
                  QRectF(row.origin, QSizeF(50, 40)));
    }
}

TEST(TSLImagePlacement, ATransformForAContainerMovesByWholePixels)
{
    const TSLCIImage image = solidImage(50, 41, Qt::red);
    // Centring 41 rows in 80 leaves 19.5 below, which becomes 19. Keeping the half would force a
    // resampling and blur the image.
    EXPECT_EQ(TSLTransformForContainerRect(image, QRectF(0, 0, 100, 80), 0), QTransform::fromTranslate(25, 19));
    EXPECT_EQ(TSLTransformForContainerRect(image, QRectF(0, 0, 100, 80), 4), QTransform::fromTranslate(50, 19));
}

TEST(TSLImagePlacement, NormalisingTheOrigin)
{
    const TSLCIImage atOrigin = solidImage(4, 3, Qt::red);
    EXPECT_EQ(TSLImageByNormalizingOrigin(atOrigin), atOrigin);
    const TSLCIImage normalised = TSLImageByNormalizingOrigin(atOrigin.imageByApplyingTranslation({-3, 5}));
    EXPECT_EQ(normalised.extent(), QRectF(0, 0, 4, 3));
    EXPECT_EQ(&normalised.pixels(), &atOrigin.pixels());
}

TEST(TSLImagePlacement, AContainerIsTransparentOutsideTheImage)
{
    const TSLCIImage image = solidImage(2, 3, Qt::red);
    const TSLCIImage placed = TSLContainerImageWithRect(image, QRectF(0, 0, 6, 5), 7); // bottom right
    ASSERT_EQ(placed.extent(), QRectF(0, 0, 6, 5));
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(x).arg(y).toStdString());
            const bool inside = x >= 4 && y < 3;
            EXPECT_EQ(colorAtExtentPoint(placed, x, y), inside ? QColor(Qt::red) : QColor(Qt::transparent));
        }
    }
}

TEST(TSLImagePlacement, AnImageThatFillsTheRectangleIsNotCopied)
{
    const TSLCIImage image = solidImage(8, 8, Qt::red, {2, 2});
    // The rectangle lies wholly inside the image's extent, (2, 2, 8, 8). The image comes back with
    // that extent, so callers must not expect it to be cropped to the rectangle.
    const TSLCIImage placed = TSLContainerImageWithRect(image, QRectF(3, 3, 4, 4));
    EXPECT_EQ(placed, image);
}

TEST(TSLImagePlacement, TransformsMoveOrResample)
{
    const TSLCIImage image = TSLCIImage(testPixels(4, 4, [](int x, int) { return x < 2 ? Qt::black : Qt::white; }));
    const TSLCIImage whole = TSLImageByApplyingTransform(image, QTransform::fromTranslate(3, -2));
    EXPECT_EQ(&whole.pixels(), &image.pixels());
    EXPECT_EQ(whole.extent(), QRectF(3, -2, 4, 4));

    const TSLCIImage half = TSLImageByApplyingTransform(image, QTransform::fromTranslate(0.5, 0));
    ASSERT_EQ(half.extent(), QRectF(0, 0, 5, 4));
    // Each new pixel straddles two old ones: the edge becomes a mid grey, the
    // ends half transparent.
    EXPECT_NEAR(colorAtExtentPoint(half, 2, 1).redF(), 0.5, 0.01);
    EXPECT_NEAR(colorAtExtentPoint(half, 1, 1).redF(), 0.0, 0.01);
    EXPECT_NEAR(colorAtExtentPoint(half, 0, 1).alphaF(), 0.5, 0.01);
    EXPECT_NEAR(colorAtExtentPoint(half, 4, 1).alphaF(), 0.5, 0.01);
    EXPECT_NEAR(colorAtExtentPoint(half, 4, 1).redF(), 1.0, 0.01); // straight colour kept at a soft edge
}

// An image decoded without alpha is warped without a premultiplied copy: it
// must come out as the same pixels with an alpha channel do, soft edges included.
TEST(TSLImagePlacement, AnOpaqueImageResamplesAsItsPixelsWithAlphaDo)
{
    const auto colorAt = [](int x, int y) { return QColor(37 * x % 256, 53 * y % 256, 90 + x * y % 100); };
    const TSLCIImage opaque(testPixels(7, 5, colorAt, QImage::Format_RGBX8888));
    const TSLCIImage withAlpha(testPixels(7, 5, colorAt, QImage::Format_RGBA8888));
    ASSERT_TRUE(opaque.isOpaque());
    ASSERT_FALSE(withAlpha.isOpaque());
    QTransform turn;
    // QTransform applies the last call first: a point is scaled, turned, then moved. None of the
    // steps keeps pixels on the grid, so every edge is interpolated.
    turn.translate(0.3, 0.7).rotate(11).scale(1.2, 0.9);
    const TSLCIImage a = TSLImageByApplyingTransform(opaque, turn);
    const TSLCIImage b = TSLImageByApplyingTransform(withAlpha, turn);
    ASSERT_EQ(a.extent(), b.extent());
    EXPECT_EQ(a.pixels(), b.pixels());
    EXPECT_FALSE(a.isOpaque()); // transparent outside the turned image
}

TEST(TSLImagePlacement, TiffDataHoldsThePixels)
{
    const TSLCIImage image = TSLCIImage(testPixels(3, 2, [](int x, int y) { return QColor(x * 80, y * 100, 7); }));
    const QByteArray data = TSLTiffData(image);
    ASSERT_FALSE(data.isEmpty());
    // The reader may choose another pixel layout, so the pixels are brought to the source's format
    // before the exact comparison.
    const QImage read = QImage::fromData(data, "tiff").convertToFormat(QImage::Format_RGBA8888);
    EXPECT_EQ(read, image.pixels());
    EXPECT_TRUE(TSLTiffData(TSLCIImage()).isEmpty());
}
