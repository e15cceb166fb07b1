#include "TSLCIImage.h"

#include <QColorSpace>

#include <gtest/gtest.h>

// Opaque decoded images (RGBX) are read in place as straight RGBA: one
// buffer for the file's image and the scope's, and writing to a copy of the
// scope's pixels leaves the decoded image alone.
TEST(TSLCIImage, OpaqueImagesShareTheDecodedBuffer)
{
    struct Case
    {
        const char *name;
        QImage::Format decoded;
        QImage::Format straight;
    };
    const Case cases[] = {
        {"8 bits", QImage::Format_RGBX8888, QImage::Format_RGBA8888},
        {"16 bits", QImage::Format_RGBX64, QImage::Format_RGBA64},
    };
    const QColorSpace space(QColorSpace::DisplayP3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage decoded(7, 5, c.decoded);
        decoded.fill(QColor(10, 200, 30));
        decoded.setPixelColor(3, 2, QColor(250, 5, 100));
        decoded.setColorSpace(space);
        const TSLCIImage image(decoded);
        QImage pixels = image.pixels();
        EXPECT_EQ(pixels.format(), c.straight);
        EXPECT_EQ(pixels.constBits(), decoded.constBits());
        EXPECT_EQ(pixels.colorSpace(), space);
        EXPECT_EQ(pixels.pixelColor(3, 2), decoded.pixelColor(3, 2));
        EXPECT_EQ(pixels.pixelColor(0, 0).alpha(), 255);

        pixels.setPixelColor(3, 2, Qt::black);
        EXPECT_EQ(decoded.pixelColor(3, 2), QColor(250, 5, 100));
        EXPECT_EQ(image.pixels().pixelColor(3, 2), QColor(250, 5, 100));
    }
}
