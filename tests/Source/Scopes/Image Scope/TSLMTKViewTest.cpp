/*
 * Grabs the shown view and checks the drawn pixels. Enlarged images must keep hard pixel edges,
 * reduced ones must blend, and without an image the background colour shows. Grabs are in device
 * pixels, so document points are converted to view points and then multiplied by the backing
 * scale.
 */
#include "TSLMTKView.h"
#include "TSImageViewTestSupport.h"

#include <gtest/gtest.h>

// Pixels alternating black and white, like a chessboard of one-pixel squares.
static TSLCIImage onePixelChecker(int side)
{
    QImage pixels(side, side, QImage::Format_RGBA8888);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            pixels.setPixelColor(x, y, (x + y) % 2 ? Qt::white : Qt::black);
    return TSLCIImage(pixels);
}

TEST(TSLMTKView, ZoomedInPixelsAreSharpBlocksOfDevicePixels)
{
    auto view = shownImageView(200, 200);
    view->setImage(onePixelChecker(8));
    view->setZoomFactor(8);
    const QImage grab = view->grab().toImage();
    const double scale = view->backingScaleFactor();
    // Document y grows upwards, so the top left corner of the 8 by 8 image is (0, 8).
    const QPointF topLeft = view->convertPointFromDocument(QPointF(0, 8)) * scale;
    int mismatches = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Each image pixel fills 8 by 8 device pixels. Position (7, 0) belongs to image pixel
            // (0, 0), which is black, and (8, 0) to pixel (1, 0), which is white.
            const QColor expected = ((x / 8) + (y / 8)) % 2 ? Qt::white : Qt::black;
            mismatches += grab.pixelColor(int(topLeft.x()) + x, int(topLeft.y()) + y) != expected;
        }
    EXPECT_EQ(mismatches, 0);
}

TEST(TSLMTKView, BelowOnePixelPerDevicePixelSamplingBlends)
{
    auto view = shownImageView(200, 200);
    view->setImage(onePixelChecker(300));
    view->setZoomFactor(0.75);
    const QImage grab = view->grab().toImage();
    const QPointF middle = view->convertPointFromDocument(QPointF(150, 150)) * view->backingScaleFactor();
    const QColor sample = grab.pixelColor(middle.toPoint());
    // At 0.75 a device pixel spans about 1.33 image pixels. Picking a single one would give
    // lightness 0 or 255, so a value well between them shows that neighbours were mixed.
    EXPECT_GT(sample.lightness(), 40);
    EXPECT_LT(sample.lightness(), 215);
}

TEST(TSLMTKView, WithoutAnImageOnlyTheBackgroundShows)
{
    auto view = shownImageView(100, 100);
    view->setBackgroundColor(Qt::blue);
    EXPECT_EQ(view->grab().toImage().pixelColor(50, 50), QColor(Qt::blue));
    // The render view reaches one view size beyond each edge: from -100, with 100 + 100 + 100 =
    // 300 points each way.
    EXPECT_EQ(view->renderView()->geometry(), QRect(-100, -100, 300, 300));
}
