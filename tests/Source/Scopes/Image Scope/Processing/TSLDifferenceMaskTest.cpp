/*
 * Checks the comparison of two images, first on single pixels through TSLDifferenceFilter, then on
 * overlapping images through the kernel functions the masks and blends come from. Mode 0 asks
 * whether two pixels differ by even one level; the proportional mode asks by how much.
 * Single-pixel pairs pin the value itself, and larger pairs pin the extent, what lies outside an
 * image, and the mix of mask and image. The splitter and the colour extraction are checked with
 * the same small solid images, whose y grows upwards in extents.
 */
#include "TSColorExtraction.h"
#include "TSLDifferenceFilter.h"
#include "TSLDifferenceKernels.h"
#include "TSLImageTestPixels.h"
#include "TSLSplitterFilter.h"
#include "TSLTiffData.h"

#include <QColorSpace>

#include <gtest/gtest.h>

// The format matters as much as the colour: at 8 bits per channel, two 16-bit colours one level
// apart would become the same pixel before any filter saw them.
static TSLCIImage onePixel(const QColor &color, QImage::Format format = QImage::Format_RGBA8888)
{
    return TSLCIImage(testPixels(
        1, 1, [&](int, int) { return color; }, format));
}

// Sets no highlight colours, so callers see the filter's own: the rows below rely on black for
// equal pixels and white for different ones. Only the inputs and the mode have to be set before
// outputImage() is read.
static QColor maskColor(const QColor &a, const QColor &b, quint64 mode, QImage::Format format = QImage::Format_RGBA8888)
{
    TSLDifferenceFilter filter;
    filter.setInputImage(onePixel(a, format));
    filter.setInputBackgroundImage(onePixel(b, format));
    filter.setInputMode(mode);
    return filter.outputImage().pixels().pixelColor(0, 0);
}

TEST(TSLDifferenceMask, AbsoluteContract)
{
    struct Row
    {
        const char *name;
        QColor a, b;
        QImage::Format format;
        bool differ;
    };
    // The alpha 0 and alpha 1 rows belong together. Colour that cannot be seen does not count, yet
    // at alpha 1 one level of red does. Premultiplied to 8 bits, reds 10 and 11 at alpha 1 both
    // become 0, so a comparison of such pixels would miss that row. In the 16-bit row, 1000 and
    // 1001 share the 8-bit code 4 (1000 / 257 = 3.89), so it fails if the pixels are narrowed
    // first.
    const Row rows[] = {
        {"equal", QColor(10, 20, 30), QColor(10, 20, 30), QImage::Format_RGBA8888, false},
        {"one level of red", QColor(10, 20, 30), QColor(11, 20, 30), QImage::Format_RGBA8888, true},
        {"one level of alpha", QColor(10, 20, 30, 255), QColor(10, 20, 30, 254), QImage::Format_RGBA8888, true},
        {"colours under alpha 0", QColor(10, 20, 30, 0), QColor(200, 0, 0, 0), QImage::Format_RGBA8888, false},
        {"colour under alpha 1", QColor(10, 20, 30, 1), QColor(11, 20, 30, 1), QImage::Format_RGBA8888, true},
        {"one 16-bit level", QColor::fromRgba64(1000, 1000, 1000), QColor::fromRgba64(1001, 1000, 1000),
         QImage::Format_RGBA64, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(maskColor(row.a, row.b, 0, row.format), row.differ ? QColor(Qt::white) : QColor(Qt::black));
    }
}

TEST(TSLDifferenceMask, ImagesOfDifferentDepthsCompareAtTheWiderDepth)
{
    TSLDifferenceFilter filter;
    filter.setInputImage(onePixel(QColor(10, 20, 30)));
    // An 8-bit code v widens to v * 257, so 10 becomes 2570 and the pair is equal. The second
    // background is 2571, which would round back to 10: it counts as different only if the 8-bit
    // image is widened and the 16-bit one left alone. Reusing the filter also checks that a new
    // background replaces the earlier mask.
    filter.setInputBackgroundImage(onePixel(QColor::fromRgba64(10 * 257, 20 * 257, 30 * 257), QImage::Format_RGBA64));
    EXPECT_EQ(filter.outputImage().pixels().pixelColor(0, 0), QColor(Qt::black));
    filter.setInputBackgroundImage(
        onePixel(QColor::fromRgba64(10 * 257 + 1, 20 * 257, 30 * 257), QImage::Format_RGBA64));
    EXPECT_EQ(filter.outputImage().pixels().pixelColor(0, 0), QColor(Qt::white));
}

TEST(TSLDifferenceMask, ProportionalContract)
{
    struct Row
    {
        const char *name;
        QColor a, b;
        double t;
    };
    // Differences are taken in linear light and weighted by alpha: grey 188 is 0.737 as stored and
    // 0.5029 linear. Colour and alpha differences are not added up. Half-transparent white against
    // clear differs by 128 / 255 in both, and the result is still 128 / 255, while a difference in
    // alpha alone already reaches 1.
    const Row rows[] = {
        {"equal", QColor(10, 20, 30), QColor(10, 20, 30), 0},
        {"black and white", Qt::black, Qt::white, 1},
        {"mid grey in linear light", Qt::black, QColor(188, 188, 188), 0.5029},
        {"half alpha halves a colour difference", QColor(255, 255, 255, 128), QColor(0, 0, 0, 128), 128 / 255.0},
        {"alpha alone", QColor(0, 0, 0, 255), QColor(0, 0, 0, 0), 1},
        {"colours under alpha 0", QColor(255, 0, 0, 0), QColor(0, 255, 0, 0), 0},
        {"white at half alpha against clear", QColor(255, 255, 255, 128), QColor(0, 0, 0, 0), 128 / 255.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // White for similarity and black for difference: the value is 1 - red.
        TSLDifferenceFilter filter;
        filter.setInputImage(onePixel(row.a));
        filter.setInputBackgroundImage(onePixel(row.b));
        filter.setInputMode(1);
        filter.setSameHighlightColor(Qt::white);
        filter.setDifferentHighlightColor(Qt::black);
        // Half an 8-bit step is allowed because the mask is rounded to 8 bits: 1 - 0.5029 is
        // stored as 127, which reads back as 0.502.
        EXPECT_NEAR(1 - filter.outputImage().pixels().pixelColor(0, 0).redF(), row.t, 0.5 / 255);
        // The mean over a single pixel is that pixel's own difference, so it must give the same
        // value as the mask. It is not read from a rounded mask pixel, hence the tighter
        // tolerance.
        EXPECT_NEAR(
            TSLMeanProportionalDifference(filter.inputImage(), filter.inputBackgroundImage(), QRectF(0, 0, 1, 1)),
            row.t, 1e-3);
    }
}

TEST(TSLDifferenceMask, AnyModeButZeroIsProportional)
{
    EXPECT_EQ(maskColor(Qt::black, QColor(188, 188, 188), 2), maskColor(Qt::black, QColor(188, 188, 188), 1));
    // In mode 0 this pair would be plain white. Without this line, the one above would also pass
    // if modes 1 and 2 both fell back to the absolute comparison.
    EXPECT_NE(maskColor(Qt::black, QColor(188, 188, 188), 2), QColor(Qt::white));
}

TEST(TSLDifferenceMask, MissingInputsGiveNoMask)
{
    // Both inputs and valid highlight colours are needed. The default colours are enough, as the
    // second check shows, but setting an invalid colour takes the mask away again.
    TSLDifferenceFilter filter;
    filter.setInputImage(onePixel(Qt::red));
    EXPECT_TRUE(filter.outputImage().isNull());
    filter.setInputBackgroundImage(onePixel(Qt::red));
    EXPECT_FALSE(filter.outputImage().isNull());
    filter.setDifferentHighlightColor(QColor());
    EXPECT_TRUE(filter.outputImage().isNull());
}

TEST(TSLDifferenceMask, TheMaskCoversTheUnionAndTheOutsideCountsTransparent)
{
    // A covers x 0 to 4 and y 0 to 2, B covers x 3 to 5 and y 1 to 3. They share the single pixel
    // (3, 1), and the union, 5 by 3, has corners that belong to neither.
    const TSLCIImage a = solidImage(4, 2, Qt::red);
    const TSLCIImage b = solidImage(2, 2, Qt::red, {3, 1});
    const TSLCIImage mask = TSLAbsoluteDifferenceMask(a, b, Qt::black, Qt::white);
    ASSERT_EQ(mask.extent(), QRectF(0, 0, 5, 3));
    // Row y = 1 at x = 3 is red in both; where only one image has pixels they differ;
    // where neither has any, both are clear and agree.
    EXPECT_EQ(colorAtExtentPoint(mask, 3, 1), QColor(Qt::black));
    EXPECT_EQ(colorAtExtentPoint(mask, 0, 0), QColor(Qt::white));
    EXPECT_EQ(colorAtExtentPoint(mask, 4, 2), QColor(Qt::white));
    EXPECT_EQ(colorAtExtentPoint(mask, 0, 2), QColor(Qt::black));
}

TEST(TSLDifferenceMask, BlendOverTheImage)
{
    const TSLCIImage image = solidImage(4, 1, QColor(0, 0, 200));
    const TSLCIImage other = solidImage(2, 1, QColor(0, 0, 0));
    const QColor green(0, 255, 0);
    const TSLCIImage blended = TSLDifferenceMaskImage(image, other, 0, 0.85, Qt::black, green);
    ASSERT_EQ(blended.extent(), QRectF(0, 0, 4, 1));
    // Inside the other image: 85 % of the (difference) mask over 15 % of the image.
    const QColor inside = colorAtExtentPoint(blended, 1, 0);
    EXPECT_NEAR(inside.green(), 0.85 * 255, 1);
    EXPECT_NEAR(inside.blue(), 0.15 * 200, 1);
    // At an opacity below 1 the mask is laid only where the other image has pixels. Here x = 3
    // lies beyond its width of 2, so the image shows unchanged although the mask itself would call
    // it different.
    EXPECT_EQ(colorAtExtentPoint(blended, 3, 0), QColor(0, 0, 200));

    // The ends of the opacity range are cases of their own: 0 gives back the image itself, and 1
    // gives the bare mask, which also covers the part outside the other image. Mode 2 gives a null
    // image here, while the filter takes it as proportional.
    EXPECT_EQ(TSLDifferenceMaskImage(image, other, 0, 0, Qt::black, green), image);
    EXPECT_EQ(colorAtExtentPoint(TSLDifferenceMaskImage(image, other, 0, 1, Qt::black, green), 3, 0), green);
    EXPECT_TRUE(TSLDifferenceMaskImage(image, other, 2, 0.85, Qt::black, green).isNull());
}

// The blend made in the pass that paints the mask, against the mask and the
// sRGB image combined pixel by pixel: for images that overlap in part, one of
// them in a colour space of its own, half transparent in places.
TEST(TSLDifferenceMask, BlendAgreesWithTheMaskLaidOverTheImagePixelByPixel)
{
    // The upper row has alpha 128 and the lower one 255, so the blend meets both soft and opaque
    // pixels. After the translations the image covers (1, 0, 3, 2) and the other (0, 1, 3, 2),
    // leaving pixels in both, in one and in neither.
    QImage imagePixels = testPixels(3, 2, [](int x, int y) { return QColor(40 * x, 90 + 50 * y, 200, y ? 255 : 128); });
    // Setting the colour space only tags the pixels and leaves their codes alone; the reference
    // below therefore has to convert them to sRGB itself.
    imagePixels.setColorSpace(QColorSpace::DisplayP3);
    const TSLCIImage image = TSLCIImage(imagePixels).imageByApplyingTranslation({1, 0});
    const TSLCIImage other = TSLCIImage(testPixels(3, 2, [](int x, int) {
                                 return QColor(30 * x, 120, 180);
                             })).imageByApplyingTranslation({0, 1});
    const QColor similarity(0, 0, 0, 40);
    const QColor difference(250, 20, 0);
    const double opacity = 0.6;
    for (quint64 mode : {0, 1}) {
        SCOPED_TRACE(mode);
        const TSLCIImage mask = mode == 0 ? TSLAbsoluteDifferenceMask(image, other, similarity, difference)
                                          : TSLProportionalDifferenceMask(image, other, similarity, difference);
        const TSLCIImage inSRGB
            = TSLCIImage(imagePixels.convertedToColorSpace(QColorSpace::SRgb)).imageByApplyingTranslation({1, 0});
        const TSLCIImage blended = TSLDifferenceMaskImage(image, other, mode, opacity, similarity, difference);
        ASSERT_EQ(blended.extent(), QRectF(0, 0, 4, 3));
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(x).arg(y).toStdString());
                // The centre of the pixel is tested because QRectF::contains() counts its edges as
                // inside: at x = 3 the other image, which ends there, would wrongly claim the next
                // pixel.
                const QPointF point(x + 0.5, y + 0.5);
                const QColor under
                    = image.extent().contains(point) ? colorAtExtentPoint(inSRGB, x, y) : QColor(0, 0, 0, 0);
                const QColor got = colorAtExtentPoint(blended, x, y);
                if (!other.extent().contains(point)) {
                    EXPECT_EQ(got.rgba(), under.rgba());
                    continue;
                }
                const QColor over = colorAtExtentPoint(mask, x, y);
                // Colours are straight, so each is weighted by its alpha before mixing and divided
                // by the mixed alpha afterwards. An opaque mask pixel over an image pixel of alpha
                // 128 gives 0.6 * 1 + 0.4 * 0.502 = 0.801, or 204. The division cannot meet zero:
                // pixels outside the other image were skipped, and the mask's alpha is at least
                // 40.
                const double alpha = opacity * over.alphaF() + (1 - opacity) * under.alphaF();
                EXPECT_NEAR(got.alpha(), alpha * 255, 1);
                const auto channel = [&](int m, int i) {
                    return (opacity * m * over.alphaF() + (1 - opacity) * i * under.alphaF()) / alpha;
                };
                EXPECT_NEAR(got.red(), channel(over.red(), under.red()), 1);
                EXPECT_NEAR(got.green(), channel(over.green(), under.green()), 1);
                EXPECT_NEAR(got.blue(), channel(over.blue(), under.blue()), 1);
            }
        }
    }
}

TEST(TSLSplitter, OneSignRuleServesEveryLine)
{
    const TSLCIImage a = solidImage(10, 10, Qt::red);
    const TSLCIImage b = solidImage(10, 10, Qt::blue);
    struct Row
    {
        const char *name;
        QPointF from, to;
        QPointF redAt, blueAt;
    };
    // Looking from location 1 towards location 2, the background image A lies on the right and the
    // input image B on the left. For the first row the direction is (0, -10); the cross product
    // with the offset to (2, 5) is -30, the red side, and to (7, 5) it is 20, the blue side.
    // Swapping the ends flips the sign.
    const Row rows[] = {
        {"vertical, drawn downwards: A left, B right", {5, 10}, {5, 0}, {2, 5}, {7, 5}},
        {"vertical, drawn upwards: the sides swap", {5, 0}, {5, 10}, {7, 5}, {2, 5}},
        {"horizontal, drawn rightwards: B above", {0, 5}, {10, 5}, {5, 2}, {5, 7}},
        {"diagonal from top left", {0, 10}, {10, 0}, {1, 1}, {8, 8}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TSLSplitterFilter filter;
        filter.setInputImage(b);
        filter.setInputBackgroundImage(a);
        filter.setLocation1(row.from);
        filter.setLocation2(row.to);
        const TSLCIImage split = filter.outputImage();
        ASSERT_EQ(split.extent(), QRectF(0, 0, 10, 10));
        EXPECT_EQ(colorAtExtentPoint(split, row.redAt.x(), row.redAt.y()), QColor(Qt::red));
        EXPECT_EQ(colorAtExtentPoint(split, row.blueAt.x(), row.blueAt.y()), QColor(Qt::blue));
    }
    // A line needs both ends: with the second location unset there is no image, rather than a
    // split along a guessed line.
    TSLSplitterFilter missing;
    missing.setInputImage(b);
    missing.setInputBackgroundImage(a);
    missing.setLocation1(QPointF(5, 10));
    EXPECT_TRUE(missing.outputImage().isNull());
}

TEST(TSColorExtraction, OnePixelAndMeanColours)
{
    const TSLCIImage image
        = TSLCIImage(testPixels(2, 2, [](int, int y) { return y == 1 ? QColor(200, 0, 0) : QColor(0, 0, 100); }));
    EXPECT_EQ(TSColorFromSinglePixelImage(image)->toRgb(), QColor(200, 0, 0)); // bottom-left: the last row
    const QColor mean = *TSMeanColorFromImage(image);
    // The mean is taken over the stored values: half the pixels have red 200, giving 100. Averaged
    // in linear light the same pixels would come out near 146.
    EXPECT_NEAR(mean.redF(), 100 / 255.0, 1e-4);
    EXPECT_NEAR(mean.blueF(), 50 / 255.0, 1e-4);
    EXPECT_FALSE(TSMeanColorFromImage(TSLCIImage()).has_value());
    EXPECT_FALSE(TSColorFromSinglePixelImage(image, QColorSpace()).has_value());
}

TEST(TSLDifferenceMask, ImagesInOneColourSpaceCompareAsStored)
{
    auto tagged = [](const QColor &color, QColorSpace::NamedColorSpace space) {
        QImage pixels = testPixels(1, 1, [&](int, int) { return color; });
        pixels.setColorSpace(space);
        return TSLCIImage(pixels);
    };
    // Two dark greys one level apart, compared as stored in their own space.
    const TSLCIImage a = tagged(QColor(3, 3, 3), QColorSpace::ProPhotoRgb);
    const TSLCIImage b = tagged(QColor(4, 4, 4), QColorSpace::ProPhotoRgb);
    EXPECT_EQ(TSLAbsoluteDifferenceMask(a, b, Qt::black, Qt::white).pixels().pixelColor(0, 0), QColor(Qt::white));
    // An image against itself must stay black, or the white above could come from a mask that
    // calls everything different.
    EXPECT_EQ(TSLAbsoluteDifferenceMask(a, a, Qt::black, Qt::white).pixels().pixelColor(0, 0), QColor(Qt::black));
}
