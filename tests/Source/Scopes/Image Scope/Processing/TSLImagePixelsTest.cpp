#include "TSLImagePixels.h"

#include "TSLImageTestPixels.h"

#include <QColorSpace>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct SpaceRow
{
    const char *name;
    QColorSpace space;
};

// Every red code beside a spread of green, blue and alpha codes.
QImage rampIn(const QColorSpace &space, QImage::Format format)
{
    QImage image = testPixels(
        256, 16,
        [](int x, int y) { return QColor(x, (y * 17 + x) % 256, (255 - x + y * 29) % 256, 255 - (y * 13) % 200); },
        format);
    image.setColorSpace(space);
    return image;
}

// 8-bit pixels in another space reach sRGB through tables; Qt's own
// conversion of the same pixels is the reference, to within a code (its
// curves are sampled too), with colours outside sRGB clamped as it does and
// alpha kept exactly.
TEST(TSLImagePixels, EightBitPixelsInAnotherSpaceAgreeWithQtsConversion)
{
    const SpaceRow rows[] = {
        {"a PNG's gamma on sRGB primaries", QColorSpace(QColorSpace::Primaries::SRgb, 1 / 0.45455f)},
        {"a PNG's gamma and primaries, read through a profile",
         QColorSpace(QPointF(0.3127, 0.3290), QPointF(0.64, 0.33), QPointF(0.29, 0.61), QPointF(0.15, 0.06),
                     QColorSpace::TransferFunction::Gamma, 1 / 0.45455f)},
        {"Display P3", QColorSpace(QColorSpace::DisplayP3)},
        {"Adobe RGB with gamma 2.2", QColorSpace(QColorSpace::Primaries::AdobeRgb, 2.2f)},
        {"ProPhoto, mostly outside sRGB", QColorSpace(QColorSpace::ProPhotoRgb)},
        {"linear sRGB", QColorSpace(QColorSpace::SRgbLinear)},
    };
    for (const SpaceRow &row : rows)
        for (QImage::Format format : {QImage::Format_RGBA8888, QImage::Format_RGBX8888}) {
            SCOPED_TRACE(::testing::Message() << row.name << ", format " << format);
            const QImage image = rampIn(row.space, format);
            const QImage converted = TSLPixelsInSRGB(image, format);
            const QImage expected = image.convertedToColorSpace(QColorSpace::SRgb).convertToFormat(format);
            ASSERT_EQ(converted.format(), format);
            EXPECT_EQ(converted.colorSpace(), QColorSpace(QColorSpace::SRgb));
            int worst = 0;
            for (int y = 0; y < image.height(); ++y) {
                const uchar *got = converted.constScanLine(y);
                const uchar *want = expected.constScanLine(y);
                const uchar *source = image.constScanLine(y);
                for (int x = 0; x < 4 * image.width(); x += 4) {
                    for (int k = 0; k < 3; ++k)
                        worst = std::max(worst, std::abs(int(got[x + k]) - int(want[x + k])));
                    ASSERT_EQ(got[x + 3], source[x + 3]) << "alpha at " << x / 4 << ", " << y;
                }
            }
            EXPECT_LE(worst, 1);
        }
}

// Converted pixels come in the format asked for: the premultiplied display
// form of the same straight values.
TEST(TSLImagePixels, ConvertedPixelsTakeTheAskedFormat)
{
    const QImage image = rampIn(QColorSpace(QColorSpace::DisplayP3), QImage::Format_RGBA8888);
    const QImage premultiplied = TSLPixelsInSRGB(image, QImage::Format_ARGB32_Premultiplied);
    const QImage straight = TSLPixelsInSRGB(image, QImage::Format_RGBA8888);
    ASSERT_EQ(premultiplied.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(premultiplied, straight.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

} // namespace
