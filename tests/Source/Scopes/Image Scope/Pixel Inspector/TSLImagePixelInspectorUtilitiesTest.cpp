/*
 * Checks the functions that read colours out of images for the pixel inspector: the sample at a
 * point, the colour depth, the channel extremes of an image and the proportional difference. Small
 * images with known pixels go in, and the expected numbers follow from those pixels, from colour
 * conversions done separately or from an external tool. Most functions take the colour space to
 * answer in, so the same pixels are asked for in several spaces. The extremes are kept between
 * calls, which is why one test switches back and forth between images.
 */
#include "TSLImagePixelInspectorUtilities.h"

#include "TSFile.h"
#include "TSResource.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Three by two pixels, each one different, so that a flipped row or column
// reads the wrong colour.
TSLCIImage asymmetricImage()
{
    QImage pixels(3, 2, QImage::Format_RGBA8888);
    pixels.setColorSpace(QColorSpace(QColorSpace::SRgb));
    // Indexed as [row][column], top row first. The last pixel is fully transparent.
    const QRgb colors[2][3] = {{qRgba(255, 0, 0, 255), qRgba(0, 255, 0, 255), qRgba(0, 0, 255, 255)},
                               {qRgba(10, 20, 30, 255), qRgba(128, 128, 128, 255), qRgba(0, 0, 0, 0)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            pixels.setPixel(x, y, colors[y][x]);
    return TSLCIImage(pixels);
}

// One float pixel per value of alpha, in a row.
TSLCIImage floatImage(const std::vector<std::array<float, 4>> &values)
{
    // Float channels can hold values below 0 and above 1, which 8-bit formats would cut off, and
    // this format does not multiply the colour by alpha.
    QImage pixels(int(values.size()), 1, QImage::Format_RGBA32FPx4);
    pixels.setColorSpace(QColorSpace(QColorSpace::SRgb));
    // The image is one row of four floats per pixel in the order red, green, blue, alpha, so a
    // single running pointer fills it without stepping over line padding.
    auto *p = reinterpret_cast<float *>(pixels.scanLine(0));
    for (const auto &value : values)
        for (float channel : value)
            *p++ = channel;
    return TSLCIImage(pixels);
}

TEST(TSLImagePixelInspectorUtilities, SamplesTheRowsTopDown)
{
    const TSLCIImage image = asymmetricImage();
    // Points are floored to pixels: (2.7, 0.2) reads column 2 of row 0, which is blue. The last
    // two rows miss the image although the call says inside, and give transparent black. At -0.5
    // flooring matters, because cutting towards zero would land on column 0 and return its red.
    const struct
    {
        QPointF point;
        std::array<double, 4> rgba;
    } rows[] = {
        {{0.5, 0.5}, {1, 0, 0, 1}},
        {{2.7, 0.2}, {0, 0, 1, 1}},
        {{0.0, 1.9}, {10 / 255.0, 20 / 255.0, 30 / 255.0, 1}},
        {{1.99, 1.0}, {128 / 255.0, 128 / 255.0, 128 / 255.0, 1}},
        {{3.0, 0.0}, {0, 0, 0, 0}},
        {{-0.5, 0.0}, {0, 0, 0, 0}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(row.point.x()).arg(row.point.y()).toStdString());
        const TSLImagePixelSample sample
            = TSLImagePixelInspectorUtilities::sampleImage(image, row.point, true, PLColorSpace::sRGB());
        ASSERT_FALSE(sample.color.isNull());
        EXPECT_EQ(sample.color.colorSpace(), PLColorSpace::sRGB());
        // The sample keeps the point with its fraction, not the pixel it was floored to.
        EXPECT_EQ(sample.imagePoint, row.point);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(sample.color.channel(i), row.rgba[i], 1e-6);
        EXPECT_NEAR(sample.color.alpha(), row.rgba[3], 1e-6);
        EXPECT_EQ(sample.isTransparent, row.rgba[3] == 0);
    }
}

TEST(TSLImagePixelInspectorUtilities, OutsideOrWithoutAnImage)
{
    // Outside, the point is kept but the colour is null and the transparent flag stays false, so
    // being off the image cannot be mistaken for a clear pixel.
    const TSLImagePixelSample outside
        = TSLImagePixelInspectorUtilities::sampleImage(asymmetricImage(), QPointF(1, 1), false, PLColorSpace::sRGB());
    EXPECT_FALSE(outside.isInside);
    EXPECT_EQ(outside.imagePoint, QPointF(1, 1));
    EXPECT_TRUE(outside.color.isNull());
    EXPECT_FALSE(outside.isTransparent);

    // Without an image the arguments are overridden: inside turns false and the point goes back to
    // the origin, although (1, 1) and true were passed.
    const TSLImagePixelSample none
        = TSLImagePixelInspectorUtilities::sampleImage(TSLCIImage(), QPointF(1, 1), true, PLColorSpace::sRGB());
    EXPECT_FALSE(none.isInside);
    EXPECT_EQ(none.imagePoint, QPointF());
    EXPECT_TRUE(none.color.isNull());
}

TEST(TSLImagePixelInspectorUtilities, TransparentAtOneThousandthWidenedToDouble)
{
    // The last value is the edge case. 0.001f widened to double is about 0.00100000005, slightly
    // above 0.001, so it does not count as transparent; a limit held as a float would be equal to
    // it.
    const TSLCIImage image = floatImage({{1, 1, 1, 0.0009f}, {1, 1, 1, 0.0011f}, {1, 1, 1, 0.001f}});
    const bool expected[] = {true, false, false};
    for (int x = 0; x < 3; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(TSLImagePixelInspectorUtilities::sampleImage(image, QPointF(x, 0), true, PLColorSpace::sRGB())
                      .isTransparent,
                  expected[x]);
    }
}

TEST(TSLImagePixelInspectorUtilities, ModelsOfTheSampledSpace)
{
    const TSLCIImage image = asymmetricImage();
    // The pixel is a neutral gray, so its white is simply the stored 128 / 255.
    const TSLImagePixelSample gray
        = TSLImagePixelInspectorUtilities::sampleImage(image, QPointF(1, 1), true, PLColorSpace::genericGray());
    EXPECT_EQ(gray.color.colorSpace(), PLColorSpace::genericGray());
    EXPECT_NEAR(gray.color.white(), 128 / 255.0, 1e-6) << "the sRGB red of the pixel";

    // An ICC profile names its colour model in bytes 16 to 19 of its 128-byte header. The header
    // alone is enough to make a CMYK space here, and the sample falls back to sRGB instead of
    // returning four inks.
    QByteArray header(128, '\0');
    header.replace(16, 4, "CMYK");
    const TSLImagePixelSample cmyk = TSLImagePixelInspectorUtilities::sampleImage(image, QPointF(0, 1), true,
                                                                                  PLColorSpace::fromICCProfile(header));
    EXPECT_EQ(cmyk.color.colorSpace(), PLColorSpace::sRGB());
    EXPECT_NEAR(cmyk.color.red(), 10 / 255.0, 1e-6);

    // Pure sRGB red lies inside Display P3, so it takes less than full red there and needs some
    // green.
    const TSLImagePixelSample p3
        = TSLImagePixelInspectorUtilities::sampleImage(image, QPointF(0, 0), true, PLColorSpace::extendedDisplayP3());
    EXPECT_NEAR(p3.color.red(), 0.9175, 1e-3);
    EXPECT_NEAR(p3.color.green(), 0.2003, 1e-3);

    // The display variant receives an empty colour space and still answers in the inspector's
    // display space.
    const TSLImagePixelSample display
        = TSLImagePixelInspectorUtilities::sampleImageForDisplay(image, QPointF(2, 0), true, PLColorSpace());
    EXPECT_EQ(display.color.colorSpace(), TSLImagePixelInspectorUtilities::displayColorSpaceForPixelInspector());
    EXPECT_NEAR(display.color.blue(), 1, 1e-6);
}

TEST(TSLImagePixelInspectorUtilities, NonFiniteChannelsReadAsZero)
{
    const float infinity = std::numeric_limits<float>::infinity();
    // One pixel holds a NaN, an infinity and an ordinary value: the first two read as 0 and the
    // third comes back untouched, so one bad channel does not spoil its neighbours.
    const TSLCIImage image = floatImage({{std::nanf(""), infinity, 0.25f, 1}});
    const TSLImagePixelSample sample
        = TSLImagePixelInspectorUtilities::sampleImage(image, QPointF(0, 0), true, PLColorSpace());
    EXPECT_EQ(sample.color.red(), 0);
    EXPECT_EQ(sample.color.green(), 0);
    EXPECT_FLOAT_EQ(sample.color.blue(), 0.25f);
}

TEST(TSLImagePixelInspectorUtilities, ColourDepth)
{
    // Deletes the folder and the files in it when the test ends, so it has to outlive the calls
    // that use them.
    QTemporaryDir folder;
    // Writes a single byte that is neither a PDF nor a PNG. The different answers for the two
    // names below therefore cannot come from the contents.
    auto fileAt = [&](const QString &name) {
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write("x");
        file.close();
        return TSFile::makeWithResource(
            TSResource::makeResource(QUrl::fromLocalFile(folder.filePath(name)), false, TSOrigin::FileOpen));
    };
    // Without a file the depth follows the pixel format: 8, 16 or 32 bits per channel, and 0 when
    // there is no image either.
    EXPECT_EQ(TSLImagePixelInspectorUtilities::colorDepthForFile(nullptr, asymmetricImage()), 8u);
    EXPECT_EQ(TSLImagePixelInspectorUtilities::colorDepthForFile(nullptr,
                                                                 TSLCIImage(QImage(1, 1, QImage::Format_Grayscale16))),
              16u);
    EXPECT_EQ(TSLImagePixelInspectorUtilities::colorDepthForFile(nullptr, floatImage({{0, 0, 0, 1}})), 32u);
    EXPECT_EQ(TSLImagePixelInspectorUtilities::colorDepthForFile(nullptr, TSLCIImage()), 0u);
    // A PDF is given 8 bits even without an image, whereas a PNG without one stays at 0.
    EXPECT_EQ(TSLImagePixelInspectorUtilities::colorDepthForFile(fileAt("page.pdf"), TSLCIImage()), 8u);
    EXPECT_EQ(TSLImagePixelInspectorUtilities::colorDepthForFile(fileAt("picture.png"), TSLCIImage()), 0u);
}

// The extremes of a colour image are the values it stores, in its own
// space or without one; in another space, that space's encoding of them.
TEST(TSLImagePixelInspectorUtilities, ExtremesOfAColourImageAreTheValuesItStores)
{
    // The extremes are taken per channel, so one result may mix pixels: the largest red 0.5 comes
    // from the first and the largest blue 0.1 from the second. Alpha is measured but not
    // multiplied in, since the half-transparent pixel still counts with green 0.2, not 0.1.
    const TSLCIImage image = floatImage({{0.5f, 1.5f, -0.25f, 1}, {0, 0.2f, 0.1f, 0.5f}});
    for (const PLColorSpace &own : {PLColorSpace::sRGB(), PLColorSpace()}) {
        TSLPixelComponents max, min;
        ASSERT_TRUE(TSLImagePixelInspectorUtilities::maxComponentsForImage(image, own, &max));
        ASSERT_TRUE(TSLImagePixelInspectorUtilities::minComponentsForImage(image, own, &min));
        const TSLPixelComponents expectedMax{{0.5, 1.5, 0.1, 1}};
        const TSLPixelComponents expectedMin{{0, 0.2, -0.25, 0.5}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(max.values[i], expectedMax.values[i], 1e-6) << i;
            EXPECT_NEAR(min.values[i], expectedMin.values[i], 1e-6) << i;
        }
    }
    // Linear light is an encoding of its own: there the values are the linear ones.
    TSLPixelComponents linearMax;
    ASSERT_TRUE(
        TSLImagePixelInspectorUtilities::maxComponentsForImage(image, PLColorSpace::extendedLinearSRGB(), &linearMax));
    // The sRGB curve at 0.5: ((0.5 + 0.055) / 1.055) ^ 2.4 = 0.2140411. The next line applies the
    // same formula to 1.5, so values above 1 continue along the curve instead of stopping at 1.
    EXPECT_NEAR(linearMax.values[0], 0.2140411, 1e-6);
    EXPECT_NEAR(linearMax.values[1], std::pow((1.5 + 0.055) / 1.055, 2.4), 1e-6);

    TSLPixelComponents none;
    // Filled with sevens so that the comparison below proves a failed call resets its output
    // rather than leaving old numbers in it.
    none.values = {7, 7, 7, 7};
    EXPECT_FALSE(TSLImagePixelInspectorUtilities::maxComponentsForImage(TSLCIImage(), PLColorSpace(), &none));
    EXPECT_EQ(none, TSLPixelComponents());
}

TEST(TSLImagePixelInspectorUtilities, ImagesWithPrimariesOfTheirOwnConvertThroughTheirProfile)
{
    // Primaries no named space has, so that the profile converts each pixel.
    const QColorSpace wide(QPointF(0.3127, 0.3290), QPointF(0.69, 0.30), QPointF(0.19, 0.75), QPointF(0.14, 0.05),
                           QColorSpace::TransferFunction::Gamma, 2.2f);
    QImage pixels(2, 1, QImage::Format_RGBA8888);
    pixels.setColorSpace(wide);
    pixels.setPixel(0, 0, qRgba(0, 255, 0, 255));
    pixels.setPixel(1, 0, qRgba(255, 0, 0, 255));
    const TSLCIImage image(pixels);
    const PLColorSpace space = PLColorSpace::fromQColorSpace(wide);
    // These two checks secure the premise: the space converts, yet not by matrix and curve.
    // Otherwise the test would pass without touching the profile's path.
    ASSERT_TRUE(space.canConvert());
    ASSERT_FALSE(space.convertsByMatrixAndCurve());
    const auto green = PLColor::rgb(space, 0, 1, 0).convertedTo(PLColorSpace::extendedLinearSRGB());
    const auto red = PLColor::rgb(space, 1, 0, 0).convertedTo(PLColorSpace::extendedLinearSRGB());
    ASSERT_TRUE(green && red);
    // A negative red makes the minimum meaningful, since clamping to 0 would then give a different
    // result.
    ASSERT_LT(green->red(), 0) << "the wide green lies outside sRGB";

    // In the display's sRGB: each channel's linear extreme, encoded.
    TSLPixelComponents max, min;
    ASSERT_TRUE(TSLImagePixelInspectorUtilities::maxComponentsForImage(image, PLColorSpace::sRGB(), &max));
    ASSERT_TRUE(TSLImagePixelInspectorUtilities::minComponentsForImage(image, PLColorSpace::sRGB(), &min));
    double linearMax[3], linearMin[3], encodedMax[3], encodedMin[3];
    // The extremes are found in linear light and encoded afterwards. The curve rises steadily, so
    // encoding keeps the largest value largest in each channel.
    for (int i = 0; i < 3; ++i) {
        linearMax[i] = std::max(green->channel(i), red->channel(i));
        linearMin[i] = std::min(green->channel(i), red->channel(i));
    }
    ASSERT_TRUE(PLColorSpace::sRGB().fromExtendedLinearSRGB(linearMax, encodedMax));
    ASSERT_TRUE(PLColorSpace::sRGB().fromExtendedLinearSRGB(linearMin, encodedMin));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(max.values[i], encodedMax[i], 1e-9) << i;
        EXPECT_NEAR(min.values[i], encodedMin[i], 1e-9) << i;
    }
    // In its own space: the stored green and red.
    ASSERT_TRUE(TSLImagePixelInspectorUtilities::maxComponentsForImage(image, space, &max));
    ASSERT_TRUE(TSLImagePixelInspectorUtilities::minComponentsForImage(image, space, &min));
    // Compared exactly, because no conversion takes place: green and red together reach 1 in two
    // channels, and blue stays 0 in both pixels.
    EXPECT_EQ(max, (TSLPixelComponents{{1, 1, 0, 1}}));
    EXPECT_EQ(min, (TSLPixelComponents{{0, 0, 0, 1}}));

    // The point (0.5, 0.5) is the green pixel. Extended sRGB is asked for because it can carry the
    // negative red that plain sRGB has no room for.
    const TSLImagePixelSample sample
        = TSLImagePixelInspectorUtilities::sampleImage(image, QPointF(0.5, 0.5), true, PLColorSpace::extendedSRGB());
    const auto expected = green->convertedTo(PLColorSpace::extendedSRGB());
    EXPECT_NEAR(sample.color.red(), expected->red(), 1e-6);
    EXPECT_NEAR(sample.color.green(), expected->green(), 1e-6);
}

TEST(TSLImagePixelInspectorUtilities, ExtremesFollowTheImageNotAnEarlierOne)
{
    // Two requests for images whose pixels differ, then the first again:
    // the kept measures never answer for other pixels.
    const TSLCIImage dark = floatImage({{0.1f, 0.1f, 0.1f, 1}});
    const TSLCIImage light = floatImage({{0.9f, 0.9f, 0.9f, 1}});
    TSLPixelComponents max;
    // Going dark, light, dark catches a kept result that is returned for the wrong image: it would
    // be off by 0.8. The third step also covers a return to an image measured before.
    for (const auto &[image, red] : {std::pair{dark, 0.1}, std::pair{light, 0.9}, std::pair{dark, 0.1}}) {
        ASSERT_TRUE(TSLImagePixelInspectorUtilities::maxComponentsForImage(image, PLColorSpace::sRGB(), &max));
        EXPECT_NEAR(max.values[0], red, 1e-6);
        // Asked right after the colour measure of the same image. The pixels are neutral, so both
        // measures share the expected number.
        ASSERT_TRUE(TSLImagePixelInspectorUtilities::maxComponentsForImage(image, PLColorSpace::genericGray(), &max));
        EXPECT_NEAR(max.values[0], red, 1e-6) << "the gray measure is kept apart";
    }
}

TEST(TSLImagePixelInspectorUtilities, ExtremesOfASixteenBitGrayPNG)
{
    QImage gray(40, 30, QImage::Format_Grayscale16);
    for (int y = 0; y < gray.height(); ++y) {
        // Writes through a 16-bit pointer because setPixel() takes 8 bits per channel and would
        // lose the low byte.
        auto *row = reinterpret_cast<quint16 *>(gray.scanLine(y));
        for (int x = 0; x < gray.width(); ++x)
            row[x] = quint16(1000 + 37 * x + 911 * y);
    }
    QTemporaryDir folder;
    const QString path = folder.filePath("gray.png");
    ASSERT_TRUE(gray.save(path));
    const QImage decoded(path);
    // Makes sure the PNG came back with its 16 bits; an 8-bit copy would make the fine tolerances
    // below fail for an unrelated reason.
    ASSERT_EQ(decoded.format(), QImage::Format_Grayscale16);
    TSLPixelComponents max, min;
    const TSLCIImage image(decoded);
    ASSERT_TRUE(TSLImagePixelInspectorUtilities::maxComponentsForImage(image, PLColorSpace::genericGray(), &max));
    ASSERT_TRUE(TSLImagePixelInspectorUtilities::minComponentsForImage(image, PLColorSpace::genericGray(), &min));
    // The values grow with x and y, so the largest is the last pixel (39, 29): 1000 + 1443 + 26419
    // = 28862, well within 16 bits. The smallest is the first pixel, 1000.
    const double highest = (1000 + 37 * 39 + 911 * 29) / 65535.0;
    const double lowest = 1000 / 65535.0;
    // A gray measure repeats its one value in the first three slots.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(max.values[i], highest, 1e-9);
        EXPECT_NEAR(min.values[i], lowest, 1e-9);
    }
    // The fourth slot stays 0 for gray; in a colour measure it holds alpha.
    EXPECT_EQ(max.values[3], 0);

    // vips reads the same file on its own: row 0 of its statistics starts
    // with the minimum and the maximum over every band.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("vips")).isEmpty())
        << "vips comes with libvips-tools (scripts/packages-test.txt)";
    const QString statsPath = folder.filePath("stats.csv");
    // Waits for the program to end and returns its exit code, so the statistics are complete
    // before they are opened.
    ASSERT_EQ(QProcess::execute(QStringLiteral("vips"), {"stats", path, statsPath}), 0);
    QFile stats(statsPath);
    ASSERT_TRUE(stats.open(QIODevice::ReadOnly));
    // The columns are separated by tabs in spite of the file's ending.
    const QList<QByteArray> allBands = stats.readLine().trimmed().split('\t');
    ASSERT_GE(allBands.size(), 2);
    // The tool reports raw 16-bit numbers, so they are divided by 65535 to match the 0 to 1 scale.
    EXPECT_NEAR(min.values[0], allBands[0].toDouble() / 65535.0, 1e-12);
    EXPECT_NEAR(max.values[0], allBands[1].toDouble() / 65535.0, 1e-12);
}

TEST(TSLImagePixelInspectorUtilities, ProportionalDifferenceFromTheMask)
{
    // The difference is 1 - red, limited to 0 to 1, and 0 where the mask is transparent. Red 0.25
    // gives 0.75, 1.5 would give -0.5 and becomes 0, and -0.2 would give 1.2 and becomes 1. NaN
    // counts as red 0 and so as a full difference.
    const struct
    {
        double red;
        double alpha;
        double expected;
    } rows[] = {{0.3, 0, 0}, {0.25, 1, 0.75}, {1.5, 1, 0}, {-0.2, 1, 1}, {std::nan(""), 1, 1}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.red);
        EXPECT_DOUBLE_EQ(TSLImagePixelInspectorUtilities::proportionalDifferenceFromMaskPixel(row.red, row.alpha),
                         row.expected);
    }
    const PLColor white = PLColor::rgb(PLColorSpace::sRGB(), 1, 1, 1);
    const PLColor black = PLColor::rgb(PLColorSpace::sRGB(), 0, 0, 0);
    EXPECT_DOUBLE_EQ(TSLImagePixelInspectorUtilities::proportionalDifferenceValueForColor(white, white), 0);
    EXPECT_DOUBLE_EQ(TSLImagePixelInspectorUtilities::proportionalDifferenceValueForColor(white, black), 1);
    // Linear 0.5 against black yields about 0.5, so the difference is measured in linear light;
    // the sRGB encoding of that gray would be near 0.735. The tolerance allows for one 8-bit step.
    const double half = TSLImagePixelInspectorUtilities::proportionalDifferenceValueForColor(
        PLColor::rgb(PLColorSpace::extendedLinearSRGB(), 0.5, 0.5, 0.5), black);
    EXPECT_NEAR(half, 0.5, 1 / 255.0);
    // A null colour gives NaN, not 0, because 0 already means that the two colours are equal.
    EXPECT_TRUE(std::isnan(TSLImagePixelInspectorUtilities::proportionalDifferenceValueForColor(white, PLColor())));
}

} // namespace
