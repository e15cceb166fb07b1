/*
 * Checks how a point of the shared comparison document becomes a point of image A or image B, and
 * what the scope shows from it: coordinate and delta texts, crosshairs and the debug text. Apart
 * from the delta texts, the tests build a new scope through one fixture, put images straight into
 * its comparison view and question the inspector source. Document y grows upwards while image
 * points count rows from the top, so expected y values are flipped by the image height. The hover
 * test calls the scope's pointer callbacks by hand, and their order matters, because each step
 * starts from the hover or lock state left by the one before.
 */
#include "TSLImageComparisonAlignment.h"
#include "TSLImageComparisonInspectorSource.h"
#include "TSLImageComparisonModeSetting.h"
#include "TSLImageComparisonView.h"
#include "TSLImagePixelInspectorUtilities.h"
#include "TSLImageScopePixelInspectorAnswers.h"
#include "TSLImageScopeViewController.h"
#include "TSLImageView.h"
#include "TSLPixelInspectorCrosshairView.h"
#include "TSLSideBySideImageView.h"

#include "PLUserDefaults.h"

#include <gtest/gtest.h>

namespace {

TSLCIImage sourceTestImage(int width, int height, QColor fill = Qt::gray)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(fill);
    // A QImage made from a size carries no colour space, so sRGB is set here to give the fill
    // colour a defined meaning.
    image.setColorSpace(QColorSpace::SRgb);
    return TSLCIImage(image);
}

struct InspectorSourceFixture
{
    std::unique_ptr<TSLImageScopeViewController> scope;

    InspectorSourceFixture()
    {
        // A new scope opens in the stored comparison mode, so a value left behind by an earlier
        // test must go before the scope is made, not after.
        PLUserDefaults::standardUserDefaults().removeObjectForKey(TSLImageComparisonModeSetting::DefaultsKey);
        scope = std::make_unique<TSLImageScopeViewController>(TSScopeViewControlling::TSImageScopeIdentifier);
        scope->view()->resize(640, 480);
    }
    TSLImageComparisonView &view() const { return *scope->imageComparisonView(); }
    TSLImageComparisonInspectorSource &source() const { return *scope->pixelInspectorSource(); }

    // Joins the mapping's return value and its two output arguments, so that a test can tell
    // "there is no such image" (answered is false) from "the point lies beside the image" (inside
    // is false).
    struct Mapped
    {
        bool answered;
        QPointF point;
        bool inside;
    };
    Mapped mapA(QPointF point) const
    {
        // Value-initialised, so a mapping that gives up without writing its outputs still leaves a
        // zero point and false here instead of indeterminate values.
        Mapped mapped{};
        mapped.answered = source().pixelInspectorMapDocumentPointToImagePointA(point, &mapped.point, &mapped.inside);
        return mapped;
    }
    Mapped mapB(QPointF point) const
    {
        Mapped mapped{};
        mapped.answered = source().pixelInspectorMapDocumentPointToImagePointB(point, &mapped.point, &mapped.inside);
        return mapped;
    }
};

TEST(TSLImageScopePixelInspectorSource, OnlyBLoaded)
{
    InspectorSourceFixture fixture;
    fixture.view().setImages(TSLCIImage(), sourceTestImage(40, 30));
    // Side A has no image, so its mapping must decline to answer, while B maps on its own and
    // needs no partner.
    EXPECT_FALSE(fixture.mapA(QPointF(5, 5)).answered);
    const auto mapped = fixture.mapB(QPointF(5, 5));
    EXPECT_TRUE(mapped.answered);
    EXPECT_TRUE(mapped.inside);
    // Top-left image coordinates: 30 rows, the document's y counts up from the bottom.
    EXPECT_EQ(mapped.point, QPointF(5, 25));
}

TEST(TSLImageScopePixelInspectorSource, CentreAnchorPlacesTheSmallerImage)
{
    InspectorSourceFixture fixture;
    fixture.view().alignment()->setImageAlignment(TSLImageAnchorAlignmentCenter);
    fixture.view().setImages(sourceTestImage(100, 100), sourceTestImage(200, 200));
    EXPECT_EQ(fixture.source().inspectorAlignmentMode(), 1u);
    // A sits at (50, 50) of the 200 x 200 union, B at its origin.
    const auto inA = fixture.mapA(QPointF(60, 70));
    EXPECT_TRUE(inA.answered);
    // The offset of A comes off first: (60, 70) - (50, 50) = (10, 20). Then y is flipped within
    // the 100 rows of A, 100 - 20 = 80. For B the offset is zero and the flip uses its own height,
    // 200 - 70 = 130.
    EXPECT_EQ(inA.point, QPointF(10, 80));
    EXPECT_TRUE(inA.inside);
    const auto inB = fixture.mapB(QPointF(60, 70));
    EXPECT_TRUE(inB.answered);
    EXPECT_EQ(inB.point, QPointF(60, 130));
    // Less the offset this is (-30, -30) in A, well past the margin of one point that still counts
    // as inside.
    EXPECT_FALSE(fixture.mapA(QPointF(20, 20)).inside);
}

TEST(TSLImageScopePixelInspectorSource, OnePointOutsideStillCounts)
{
    InspectorSourceFixture fixture;
    fixture.view().setImages(sourceTestImage(100, 100), TSLCIImage());
    // Each pair of rows probes one edge of the 100 x 100 image. Exactly one point beyond it, x =
    // -1 or y = 101, still counts as inside; half a point further does not. The limit itself is
    // therefore included.
    const struct
    {
        QPointF point;
        bool inside;
    } rows[]
        = {{QPointF(-1, 50), true}, {QPointF(-1.5, 50), false}, {QPointF(50, 101), true}, {QPointF(50, 101.5), false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.point.x() << ", " << row.point.y());
        EXPECT_EQ(fixture.mapA(row.point).inside, row.inside);
    }
}

// A red pixel in the image's first row: the document's top edge (y up) must
// reach it, not the bottom row.
TEST(TSLImageScopePixelInspectorSource, ImagePointsAreTopLeft)
{
    QImage picture(4, 3, QImage::Format_RGBA8888);
    picture.fill(Qt::blue);
    // One pixel differs from the rest, so a missing flip would sample blue from the last row and
    // fail the colour checks.
    picture.setPixelColor(0, 0, Qt::red);
    picture.setColorSpace(QColorSpace::SRgb);
    InspectorSourceFixture fixture;
    fixture.view().setImages(TSLCIImage(picture), TSLCIImage());
    // The middle of the top left pixel: with 3 rows, y = 2.5 from the bottom is 3 - 2.5 = 0.5 from
    // the top, which lies in row 0.
    const auto top = fixture.mapA(QPointF(0.5, 2.5));
    const TSLImagePixelSample sample = TSLImagePixelInspectorUtilities::sampleImage(
        fixture.view().alignment()->image(VLSideA), top.point, top.inside, PLColorSpace::sRGB());
    // Ends the test when no colour was sampled, before its components are read.
    ASSERT_FALSE(sample.color.isNull());
    EXPECT_DOUBLE_EQ(sample.color.red(), 1.0);
    EXPECT_DOUBLE_EQ(sample.color.blue(), 0.0);
}

TEST(TSLImageScopePixelInspectorSource, TheScopeHandsOutItsCoordinator)
{
    InspectorSourceFixture fixture;
    ASSERT_NE(fixture.scope->pixelInspectorCoordinator(), nullptr);
    EXPECT_EQ(fixture.scope->imagePixelInspectorCoordinator()->dataSource(),
              static_cast<TSLImagePixelInspectorCoordinatorDataSource *>(&fixture.source()));
    fixture.view().setImages(sourceTestImage(20, 10, Qt::red), sourceTestImage(20, 10, Qt::green));
    // The text shows document coordinates with two decimals: y stays 2.00 and is not flipped to 8
    // by the 10 rows of the images.
    EXPECT_EQ(fixture.source().pixelInspectorCoordinatesTextForDocumentPoint(QPointF(1.5, 2), nullptr, nullptr),
              QStringLiteral("Coordinates: (1.50, 2.00)"));
}

TEST(TSLImageScopePixelInspectorSource, DeltaTexts)
{
    const PLColor red = PLColor::rgb(PLColorSpace::sRGB(), 1, 0, 0);
    const PLColor blue = PLColor::rgb(PLColorSpace::sRGB(), 0, 0, 1, 0.5);
    // The alpha flag decides whether alpha enters both parts of the text. Red against half
    // transparent blue differs by 1, 0, 1 and 0.5 in alpha: the root of 1 + 1 is 1.414, and with
    // 0.25 added the root of 2.25 is 1.500. If one side has no colour, a dash replaces the
    // numbers.
    const struct
    {
        std::optional<PLColor> a;
        std::optional<PLColor> b;
        bool alpha;
        const char *text;
    } rows[] = {
        {red, blue, false, "Delta abs (sRGB): R 1.000  G 0.000  B 1.000 | Delta euclidean: 1.414"},
        {red, blue, true, "Delta abs (sRGB): R 1.000  G 0.000  B 1.000  A 0.500 | Delta euclidean: 1.500"},
        {red, red, false, "Delta abs (sRGB): R 0.000  G 0.000  B 0.000 | Delta euclidean: 0.000"},
        {red, std::nullopt, false, "Delta: —"},
    };
    // The last expected text holds a dash outside ASCII, so the literals are decoded as UTF-8
    // before they are compared.
    for (const auto &row : rows)
        EXPECT_EQ(TSLInspectorDeltaText(row.a, row.b, row.alpha), QString::fromUtf8(row.text));
}

// Hover, lock and follow again in Two-Up: the pointer marks its own half,
// the crosshair shows on the other; locked, both show it.
TEST(TSLImageScopePixelInspectorSource, TwoUpIndicatorsFollowTheHoverAndTheLock)
{
    InspectorSourceFixture fixture;
    fixture.view().setComparisonMode(0);
    fixture.view().setImages(sourceTestImage(100, 100), sourceTestImage(100, 100));
    fixture.scope->view()->show();
    TSLImageView *a = fixture.view().sideBySideImageView()->imageViewA();
    TSLImageView *b = fixture.view().sideBySideImageView()->imageViewB();
    // isVisibleTo asks whether the crosshair would show if its image view did, so the answer does
    // not hang on the state of the window around it.
    const auto crosshairs = [&] {
        return std::pair{a->pixelInspectorCrosshairView()->isVisibleTo(a),
                         b->pixelInspectorCrosshairView()->isVisibleTo(b)};
    };
    // The crosshairs depend on the sidebar, as the last step shows by hiding it, so it has to be
    // visible before the first hover.
    fixture.scope->imagePixelInspectorCoordinator()->setSidebarVisible(true);
    const QPointF point(40, 60);

    fixture.scope->imageComparisonViewDidHoverAtDocumentPoint(&fixture.view(), point, a);
    EXPECT_EQ(crosshairs(), std::pair(false, true));
    EXPECT_TRUE(a->pixelInspectorCursorActive());
    fixture.scope->imageComparisonViewDidDoubleClickAtDocumentPoint(&fixture.view(), point, a);
    EXPECT_TRUE(fixture.scope->imagePixelInspectorCoordinator()->isFrozen());
    EXPECT_EQ(crosshairs(), std::pair(true, true));
    // Locking also ends the active cursor on A: the half under the pointer is no longer treated
    // apart from the other.
    EXPECT_FALSE(a->pixelInspectorCursorActive());
    // A hover while locked moves nothing.
    fixture.scope->imageComparisonViewDidHoverAtDocumentPoint(&fixture.view(), QPointF(10, 10), b);
    EXPECT_EQ(*fixture.scope->lastPixelInspectorDocumentPoint(), point);
    // A single click follows the pointer again from the clicked point.
    fixture.scope->imageComparisonViewDidSingleClickAtDocumentPoint(&fixture.view(), QPointF(10, 10), b);
    EXPECT_FALSE(fixture.scope->imagePixelInspectorCoordinator()->isFrozen());
    // The click came from B, so the pointer now marks B and the crosshair moves to A, the reverse
    // of the first hover.
    EXPECT_EQ(crosshairs(), std::pair(true, false));
    // With the pointer gone neither half is marked by it, so both show the crosshair although
    // nothing is locked.
    fixture.scope->imageComparisonViewDidExitHover(&fixture.view());
    EXPECT_EQ(crosshairs(), std::pair(true, true));
    fixture.scope->imagePixelInspectorCoordinator()->setSidebarVisible(false);
    EXPECT_EQ(crosshairs(), std::pair(false, false));
}

TEST(TSLImageScopePixelInspectorSource, TheDebugTextNamesModesAndTransforms)
{
    InspectorSourceFixture fixture;
    fixture.view().alignment()->setAlignmentMode(TSLImageAlignmentModeAnchor);
    fixture.view().setImages(sourceTestImage(40, 30), sourceTestImage(40, 30));
    const QString text = fixture.source().contentRectVisualizationText();
    // The text is markup with non-breaking space entities and line breaks, and the expected
    // strings must spell these the same way. Just the heading, one line and the ending are
    // compared, so what stands between them may change freely.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Content&nbsp;Rect&nbsp;Visualization<br>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Alignment&nbsp;Observation:&nbsp;None")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("Manual&nbsp;Transform:&nbsp;Identity<br>")));
}

} // namespace
