/*
 * Checks how an image stores its pixels, how its extent, whose y axis points up, maps to pixel
 * rows counted from the top, and how its reduced display copies are made. A display level is made
 * on request, from the source or from a finer level that exists already, and the tests compare
 * these ways with each other instead of with stored pictures. level() hands out references, so a
 * level must stay at its address once it has been asked for.
 */
#include "TSLCIImage.h"
#include "TSLImageDisplayPyramid.h"

#include <QColorSpace>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

TEST(TSLCIImage, KeepsTheSourceDepthWithStraightAlpha)
{
    struct Row
    {
        QImage::Format decoded, kept;
    };
    // Eight-bit sources, grey and indexed included, become RGBA8888 and sixteen-bit ones RGBA64,
    // while half floats are widened to full floats. The premultiplied formats each end in a
    // straight one.
    const Row rows[] = {
        {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA8888},
        {QImage::Format_Grayscale8, QImage::Format_RGBA8888},
        {QImage::Format_Indexed8, QImage::Format_RGBA8888},
        {QImage::Format_RGBA64_Premultiplied, QImage::Format_RGBA64},
        {QImage::Format_Grayscale16, QImage::Format_RGBA64},
        {QImage::Format_RGBA16FPx4, QImage::Format_RGBA32FPx4},
        {QImage::Format_RGBA32FPx4_Premultiplied, QImage::Format_RGBA32FPx4},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(int(row.decoded));
        QImage decoded(3, 2, row.decoded);
        // fill(0) writes index 0, which stands for a colour only if the table has an entry for it.
        if (row.decoded == QImage::Format_Indexed8)
            decoded.setColorTable({qRgb(1, 2, 3)});
        decoded.fill(0);
        const TSLCIImage image(decoded);
        EXPECT_EQ(image.pixels().format(), row.kept);
        EXPECT_EQ(image.extent(), QRectF(0, 0, 3, 2));
    }
    EXPECT_TRUE(TSLCIImage(QImage()).isNull());
}

TEST(TSLCIImage, ExtentRectanglesBecomeTopDownPixelRectangles)
{
    QImage pixels(10, 8, QImage::Format_RGBA8888);
    const TSLCIImage image(pixels);
    // The bottom-left pixel of the extent is the first pixel of the last row.
    EXPECT_EQ(image.pixelRectForExtentRect(QRectF(0, 0, 1, 1)), QRectF(0, 7, 1, 1));
    // The rectangle's top edge lies at 5 + 3 = 8, the full height, so it begins at pixel row 8 - 8
    // = 0.
    EXPECT_EQ(image.pixelRectForExtentRect(QRectF(2, 5, 3, 3)), QRectF(2, 0, 3, 3));
    // A translation only moves the extent.
    const TSLCIImage moved = image.imageByApplyingTranslation(QPointF(100, 50));
    EXPECT_EQ(moved.extent(), QRectF(100, 50, 10, 8));
    // Equal addresses show that the moved image shares the pixel data instead of copying it.
    EXPECT_EQ(moved.pixels().constBits(), image.pixels().constBits());
    // Rectangles are given in the moved extent: taking off (100, 50) leaves (0, 0, 1, 1), again
    // row 8 - 0 - 1 = 7.
    EXPECT_EQ(moved.pixelRectForExtentRect(QRectF(100, 50, 1, 1)), QRectF(0, 7, 1, 1));
    // Position counts for equality, even when the pixels are the same.
    EXPECT_FALSE(moved == image);
}

TEST(TSLCIImage, DisplayCopiesArePremultipliedSRGBMadeOnce)
{
    QImage pixels(300, 200, QImage::Format_RGBA8888);
    // Half-transparent and in Display P3, so both the premultiplication and the colour conversion
    // have something to change.
    pixels.fill(QColor(255, 0, 0, 128));
    pixels.setColorSpace(QColorSpace::DisplayP3);
    const TSLCIImage image(pixels);
    const QImage &full = image.displayCopies().level(0);
    EXPECT_EQ(full.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(full.colorSpace(), QColorSpace(QColorSpace::SRgb));
    // Compares addresses: a second request must return the stored copy, not an equal new one.
    EXPECT_EQ(&image.displayCopies().level(0), &full);
    EXPECT_EQ(image.displayCopies().level(1).size(), QSize(150, 100));
    // Copies share what was made.
    const TSLCIImage copy = image;
    EXPECT_EQ(&copy.displayCopies().level(0), &full);
}

// A reduced level asked first is made from the source in bands, without the
// full-size copy; it must show what halving that copy shows, band seams and
// the odd last row included.
TEST(TSLCIImage, AReducedLevelAskedFirstMatchesTheHalvedFullSizeCopy)
{
    // Both sides are odd and halving rounds up: 301 x 263 becomes 151 x 132 and then 76 x 66.
    QImage pixels(301, 263, QImage::Format_RGBA8888);
    // Alpha runs from 155 to 254, so no pixel is fully opaque and premultiplying matters
    // throughout.
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            pixels.setPixelColor(x, y, QColor((x * 7 + y) % 256, (y * 5) % 256, (x * y) % 256, 155 + (x + y) % 100));
    pixels.setColorSpace(QColorSpace::DisplayP3);
    const TSLCIImage direct(pixels);
    const TSLCIImage throughFullSize(pixels);
    // Asking for level 0 first forces this image's level 1 to come from the full-size copy, while
    // the other image is asked for level 1 straight away.
    ASSERT_FALSE(throughFullSize.displayCopies().level(0).isNull());
    const QImage &reduced = direct.displayCopies().level(1);
    const QImage &expected = throughFullSize.displayCopies().level(1);
    ASSERT_EQ(reduced.size(), QSize(151, 132));
    ASSERT_EQ(reduced.format(), expected.format());
    EXPECT_EQ(reduced.colorSpace(), QColorSpace(QColorSpace::SRgb));
    int largest = 0;
    for (int y = 0; y < reduced.height(); ++y)
        for (int x = 0; x < reduced.width(); ++x) {
            const QRgb a = reinterpret_cast<const QRgb *>(reduced.constScanLine(y))[x];
            const QRgb b = reinterpret_cast<const QRgb *>(expected.constScanLine(y))[x];
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        }
    // The two ways may round differently, by at most one step in a channel.
    EXPECT_LE(largest, 1);
    EXPECT_EQ(direct.displayCopies().level(2).size(), QSize(76, 66));
}

// A deep level asked first keeps none of the finer levels it was halved
// through: zooming in makes them afterwards, from the source or from the
// nearest finer level made, and each must show what halving level by level
// shows, while the levels handed out stay where they are.
TEST(TSLCIImage, LevelsMadeInAnyOrderMatchThoseMadeOneAfterTheOther)
{
    QImage pixels(517, 389, QImage::Format_RGBA8888);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            pixels.setPixelColor(x, y,
                                 QColor((x * 3 + y * 11) % 256, (x ^ y) % 256, (x * y) % 256, 100 + (x + 2 * y) % 156));
    const TSLCIImage inOrder(pixels);
    for (int k = 0; k <= 2; ++k)
        ASSERT_FALSE(inOrder.displayCopies().level(k).isNull());
    // The orders cover a finer level made after a coarser one, and a level 1 requested when levels
    // 0 and 2 both exist. In {1, 2, 0} the full size comes last and can only be made from the
    // source.
    const std::vector<std::vector<int>> orders = {{2, 1, 0}, {2, 0, 1}, {0, 2, 1}, {1, 2, 0}};
    for (const std::vector<int> &order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        const TSLCIImage image(pixels);
        // Pointers are collected while further levels are still being made, so the loop below
        // would notice a level that moved.
        std::vector<const QImage *> handedOut;
        for (int k : order)
            handedOut.push_back(&image.displayCopies().level(k));
        for (size_t i = 0; i < order.size(); ++i) {
            SCOPED_TRACE(order[i]);
            EXPECT_EQ(&image.displayCopies().level(order[i]), handedOut[i]);
            // Equality is exact here, without the one-step tolerance of the test above.
            EXPECT_TRUE(*handedOut[i] == inOrder.displayCopies().level(order[i]));
        }
    }
}

TEST(TSLCIImage, TheLevelKeepsAtLeastOnePixelPerDevicePixel)
{
    struct Row
    {
        double scale;
        int level;
    };
    // Level k has 1/2^k of the full size, and the coarsest one not below the scale is taken: 0.3
    // gives level 1, as 0.5 suffices and 0.25 does not; 0.1 gives level 3, as 0.125 suffices.
    // Scale 0 would allow any level and gives the full size.
    for (const Row &row : {Row{8, 0}, Row{1, 0}, Row{0.75, 0}, Row{0.5, 1}, Row{0.3, 1}, Row{0.1, 3}, Row{0, 0}}) {
        SCOPED_TRACE(row.scale);
        EXPECT_EQ(TSLImageDisplayPyramid::levelForScale(row.scale), row.level);
    }
}
