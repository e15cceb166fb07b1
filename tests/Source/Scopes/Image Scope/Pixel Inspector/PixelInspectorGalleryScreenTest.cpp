#include "TSScreenshotPath.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Pixels of exactly this colour on the screen.
int pixelsOfColor(const QImage &screen, QRgb color)
{
    int count = 0;
    for (int y = 0; y < screen.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x)
            count += (row[x] & 0xFFFFFF) == (color & 0xFFFFFF);
    }
    return count;
}

// The gallery program on this virtual screen, kept as a screenshot for a
// look: swatch A fills its rounded patch with #D95933 (its hexadecimal value
// in the gallery), and the half-transparent swatch B shows the checkerboard
// as two blends of its colour.
TEST(PixelInspectorGalleryScreen, ShowsTheSwatchesAndBars)
{
    QProcess gallery;
    gallery.start(QStringLiteral(PIXEL_INSPECTOR_GALLERY_PROGRAM), {});
    ASSERT_TRUE(gallery.waitForStarted(10000));
    const QRgb swatchA = qRgb(0xD9, 0x59, 0x33);
    QImage screen;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000) {
        screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        if (pixelsOfColor(screen, swatchA) > 3000)
            break;
        QThread::msleep(200);
    }
    screen.save(screenshotPath(QStringLiteral("pixel-inspector-gallery.png")));
    gallery.kill();
    gallery.waitForFinished(5000);
    // A 120 by 48 patch less its rounded corners and border.
    EXPECT_GT(pixelsOfColor(screen, swatchA), 3000);
}

} // namespace
