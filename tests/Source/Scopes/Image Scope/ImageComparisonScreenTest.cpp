// The comparison view on a real X server, as the demo window shows it: each
// mode's picture read back from the screen, and a shifted photo's difference
// once automatic alignment registered it. (The alignment toolbar item is
// tested in the application's window.)

#include "ImageComparisonDemoFixture.h"
#include "ImageComparisonDemoWindow.h"
#include "PLUserDefaults.h"
#include "TSLImageComparisonAlignment.h"
#include "TSLImageComparisonDisplay.h"
#include "TSLImageScopeScrollView.h"
#include "TSLImageView.h"
#include "TSLPreferences.h"
#include "TSLSideBySideImageView.h"
#include "TSLTexturedPicture.h"
#include "TSScreenshotPath.h"

#include <QApplication>
#include <QBuffer>
#include <QKeyEvent>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Gives each test a shown demo window with automatic alignment off, so pictures stay where the
// colour probes expect them unless a test turns it on.
struct ImageComparisonScreen : ::testing::Test
{
    void SetUp() override
    {
        TSLPreferences::TSImageScopeAutomaticAlignmentEnabled().setValue(false);
        window.resize(900, 500);
        window.show();
        // A fatal failure here also keeps the test body from running, so nothing is read from a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        view()->display()->setCurrentZoomMode(TSLImageZoomModeFit);
    }

    void TearDown() override
    {
        // The setting is shared by the whole process. Removing the stored value, instead of
        // writing one back, returns later tests to the default.
        PLUserDefaults::standardUserDefaults().removeObjectForKey(
            TSLPreferences::TSImageScopeAutomaticAlignmentEnabled().name());
    }

    TSLImageComparisonView *view() const { return window.view(); }

    // What the X server shows of the window, after the pending frames.
    QImage screen(const QString &name)
    {
        QTest::qWait(200);
        const QImage image
            = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        // Saved before the caller checks it, so a failing run leaves the picture behind to look
        // at.
        image.save(screenshotPath(name));
        return image;
    }

    // The window point showing a pixel (column, row from the top) of an image view's image.
    QPoint windowPointOfPixel(TSLImageView *imageView, QPointF pixel) const
    {
        // Document y runs upwards while picture rows run down, and the half steps aim at the
        // middle of the pixel. In an image 300 high, pixel (20, 20) becomes document point (20.5,
        // 279.5).
        const double height = imageView->image().extent().height();
        const QPointF inView = imageView->convertPointFromDocument(QPointF(pixel.x() + 0.5, height - pixel.y() - 0.5));
        return imageView->mapTo(&window, inView.toPoint());
    }

    // Fits again after each switch, so the whole picture is visible and the probed points lie
    // inside the window.
    void setMode(quint64 mode)
    {
        view()->setComparisonMode(mode);
        view()->display()->zoomImageToFit(false);
    }

    ImageComparisonDemoWindow window;
};

// Every channel has to be within the tolerance. The background and block colours below already
// differ by 15 in red, so the default of 8 cannot confuse them.
bool nearShownColour(QColor a, QColor b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string name(QColor color)
{
    return color.name().toStdString();
}

// These two must match what imageComparisonDemoPicture() paints outside and inside the changed
// blocks.
const QColor kBackground(225, 225, 225);
const QColor kBlock(210, 40, 40);

// Lossy compression gives the two photos slightly different noise, so even a perfect alignment
// does not leave a difference of exactly zero.
QImage jpegRoundTrip(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 92);
    return QImage::fromData(bytes, "JPG").convertToFormat(QImage::Format_RGBA8888);
}

} // namespace

TEST_F(ImageComparisonScreen, EveryModeShowsItsPicture)
{
    view()->setImages(TSLCIImage(imageComparisonDemoPicture(false)), TSLCIImage(imageComparisonDemoPicture(true)));
    // Converted to QRectF first because the centre of an integer QRect is rounded.
    const QPointF leftBlock = QRectF(kDemoChangedBlockLeft).center();
    const QPointF rightBlock = QRectF(kDemoChangedBlockRight).center();

    // Two-Up: A on the left (no blocks), B on the right (both blocks).
    setMode(TSLImageComparisonModeTwoUp);
    TSLImageView *twoUpA = view()->sideBySideImageView()->imageViewA();
    TSLImageView *twoUpB = view()->sideBySideImageView()->imageViewB();
    QImage shown = screen(QStringLiteral("comparison-two-up.png"));
    EXPECT_LT(twoUpA->mapTo(&window, QPoint()).x(), twoUpB->mapTo(&window, QPoint()).x());
    // The same picture pixel is looked up in both halves, each through its own image view, so only
    // the contents can differ.
    QColor c = shown.pixelColor(windowPointOfPixel(twoUpA, rightBlock));
    EXPECT_TRUE(nearShownColour(c, kBackground)) << name(c);
    c = shown.pixelColor(windowPointOfPixel(twoUpB, rightBlock));
    EXPECT_TRUE(nearShownColour(c, kBlock)) << name(c);

    // One-Up: A, then B after Space.
    setMode(TSLImageComparisonModeOneUp);
    TSLImageView *primary = view()->primaryImageView();
    shown = screen(QStringLiteral("comparison-one-up-a.png"));
    c = shown.pixelColor(windowPointOfPixel(primary, leftBlock));
    EXPECT_TRUE(nearShownColour(c, kBackground)) << name(c);
    view()->setFocus();
    // Space swaps the picture in place: the window point that just showed background must now show
    // the block.
    QTest::keyClick(view(), Qt::Key_Space);
    shown = screen(QStringLiteral("comparison-one-up-b.png"));
    c = shown.pixelColor(windowPointOfPixel(primary, leftBlock));
    EXPECT_TRUE(nearShownColour(c, kBlock)) << name(c);

    // Split along the default vertical line: A on the left, B on the right.
    setMode(TSLImageComparisonModeSplit);
    shown = screen(QStringLiteral("comparison-split.png"));
    // The left block exists only in B, so background at this spot proves that A is drawn left of
    // the line.
    c = shown.pixelColor(windowPointOfPixel(primary, leftBlock));
    EXPECT_TRUE(nearShownColour(c, kBackground)) << name(c);
    c = shown.pixelColor(windowPointOfPixel(primary, rightBlock));
    EXPECT_TRUE(nearShownColour(c, kBlock)) << name(c);

    // Difference, absolute, at opacity 1: equal regions black, changed blocks #00f900.
    view()->setSourceImage(0);
    view()->setDifferenceMode(0);
    view()->setDifferenceMaskOpacity(1);
    // Both highlight colours are set explicitly, so the expected pixels do not depend on stored
    // preferences.
    view()->setDifferenceMaskSimilarityHighlightColor(Qt::black);
    view()->setDifferenceMaskDifferenceHighlightColor(QColor(0x00, 0xf9, 0x00));
    setMode(TSLImageComparisonModeDifference);
    shown = screen(QStringLiteral("comparison-difference.png"));
    for (const QPointF block : {leftBlock, rightBlock}) {
        c = shown.pixelColor(windowPointOfPixel(primary, block));
        // A tighter tolerance than for the pictures, since the highlight is one flat colour at
        // full opacity.
        EXPECT_TRUE(nearShownColour(c, QColor(0x00, 0xf9, 0x00), 2)) << name(c);
    }
    for (const QPointF same : {QPointF(20, 20), QPointF(200, 40), QPointF(380, 280)}) {
        c = shown.pixelColor(windowPointOfPixel(primary, same));
        EXPECT_TRUE(nearShownColour(c, Qt::black, 2)) << name(c);
    }
}

TEST_F(ImageComparisonScreen, AShiftedPhotoIsAlignedAutomatically)
{
    // SetUp turned this off; it has to be on again before the images arrive below.
    TSLPreferences::TSImageScopeAutomaticAlignmentEnabled().setValue(true);
    view()->alignment()->setAlignmentMode(TSLImageAlignmentModeAuto);
    view()->setDifferenceMode(1);
    view()->setDifferenceMaskOpacity(1);
    view()->setDifferenceMaskSimilarityHighlightColor(Qt::black);
    view()->setDifferenceMaskDifferenceHighlightColor(QColor(0x00, 0xf9, 0x00));
    setMode(TSLImageComparisonModeDifference);
    const QImage photo = texturedPicture(800, 600, 11);
    QImage shifted(photo.size(), photo.format());
    // Moving the photo by (12, 5) leaves a black strip 12 wide at the left and 5 high at the top,
    // and cuts as much off the opposite edges.
    shifted.fill(Qt::black);
    {
        // The inner scope ends the painter before the picture is read again.
        QPainter painter(&shifted);
        painter.drawImage(QPoint(12, 5), photo);
    }
    view()->setImages(TSLCIImage(jpegRoundTrip(photo)), TSLCIImage(jpegRoundTrip(shifted)));
    // The effective mode stays 0 until an alignment has been found. Waiting keeps the event loop
    // running, and the test stops if none comes, as the difference of unaligned photos would say
    // nothing.
    ASSERT_TRUE(QTest::qWaitFor([this] { return view()->alignment()->effectiveAlignmentMode() != 0; }, 60000));
    EXPECT_GE(view()->alignment()->effectiveAlignmentMode(), quint64(TSLImageAlignmentModeTranslational));
    // The fit in setMode() ran before these images were set, so it is repeated for them.
    view()->display()->zoomImageToFit(false);
    const QImage shown = screen(QStringLiteral("comparison-photo-difference.png"));
    TSLImageView *primary = view()->primaryImageView();
    const QRectF document = primary->image().extent();
    // Sample the middle of the picture, well inside the overlap.
    int dark = 0;
    int samples = 0;
    // Adding 0.05 repeatedly is inexact and may or may not reach 0.8, giving 12 or 13 steps each
    // way. The samples are therefore counted instead of assumed.
    for (double x = 0.2; x <= 0.8; x += 0.05)
        for (double y = 0.2; y <= 0.8; y += 0.05) {
            const QColor colour
                = shown.pixelColor(windowPointOfPixel(primary, QPointF(x * document.width(), y * document.height())));
            // Judged by the brightest channel, so a strong green highlight is not taken for dark.
            dark += std::max({colour.red(), colour.green(), colour.blue()}) < 60;
            ++samples;
        }
    // Integer arithmetic: of 169 samples, 169 * 9 / 10 is 152, so at least 153 must be dark. The
    // rest allows for compression noise and edges.
    EXPECT_GT(dark, samples * 9 / 10) << dark << " of " << samples;
}
