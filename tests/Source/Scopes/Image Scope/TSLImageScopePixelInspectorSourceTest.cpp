#include "TSLImageComparisonView.h"
#include "TSLImagePixelInspectorUtilities.h"
#include "TSLImageScopeViewController.h"

#include "PLUserDefaults.h"

#include <gtest/gtest.h>

namespace {

TSLCIImage sourceTestImage(int width, int height, QColor fill = Qt::gray)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(fill);
    image.setColorSpace(QColorSpace::SRgb);
    return TSLCIImage(image);
}

struct InspectorSourceFixture
{
    std::unique_ptr<TSLImageScopeViewController> scope;

    InspectorSourceFixture()
    {
        PLUserDefaults::standardUserDefaults().removeObjectForKey(
            TSLImageScopeViewController::TSLImageComparisonModeDefaultsKey);
        scope = std::make_unique<TSLImageScopeViewController>(TSScopeViewControlling::TSImageScopeIdentifier);
        scope->view()->resize(640, 480);
    }
    TSLImageComparisonView &view() const { return *scope->imageComparisonView(); }

    struct Mapped
    {
        bool answered;
        QPointF point;
        bool inside;
    };
    Mapped mapA(QPointF point) const
    {
        Mapped mapped{};
        mapped.answered = scope->pixelInspectorMapDocumentPointToImagePointA(point, &mapped.point, &mapped.inside);
        return mapped;
    }
    Mapped mapB(QPointF point) const
    {
        Mapped mapped{};
        mapped.answered = scope->pixelInspectorMapDocumentPointToImagePointB(point, &mapped.point, &mapped.inside);
        return mapped;
    }
};

TEST(TSLImageScopePixelInspectorSource, OnlyBLoaded)
{
    InspectorSourceFixture fixture;
    fixture.view().setImageA(TSLCIImage(), sourceTestImage(40, 30));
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
    fixture.view().setImageAlignment(TSLImageAnchorAlignmentCenter);
    fixture.view().setImageA(sourceTestImage(100, 100), sourceTestImage(200, 200));
    EXPECT_EQ(fixture.scope->inspectorAlignmentMode(), 1u);
    // A sits at (50, 50) of the 200 x 200 union, B at its origin.
    const auto inA = fixture.mapA(QPointF(60, 70));
    EXPECT_TRUE(inA.answered);
    EXPECT_EQ(inA.point, QPointF(10, 80));
    EXPECT_TRUE(inA.inside);
    const auto inB = fixture.mapB(QPointF(60, 70));
    EXPECT_TRUE(inB.answered);
    EXPECT_EQ(inB.point, QPointF(60, 130));
    EXPECT_FALSE(fixture.mapA(QPointF(20, 20)).inside);
}

TEST(TSLImageScopePixelInspectorSource, OnePointOutsideStillCounts)
{
    InspectorSourceFixture fixture;
    fixture.view().setImageA(sourceTestImage(100, 100), TSLCIImage());
    const struct
    {
        QPointF point;
        bool inside;
    } rows[] = {{QPointF(-1, 50), true}, {QPointF(-1.5, 50), false}, {QPointF(50, 101), true}, {QPointF(50, 101.5), false}};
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
    picture.setPixelColor(0, 0, Qt::red);
    picture.setColorSpace(QColorSpace::SRgb);
    InspectorSourceFixture fixture;
    fixture.view().setImageA(TSLCIImage(picture), TSLCIImage());
    const auto top = fixture.mapA(QPointF(0.5, 2.5));
    const TSLImagePixelSample sample = TSLImagePixelInspectorUtilities::sampleImage(
        fixture.view().imageA(), top.point, top.inside, PLColorSpace::sRGB());
    ASSERT_FALSE(sample.color.isNull());
    EXPECT_DOUBLE_EQ(sample.color.red(), 1.0);
    EXPECT_DOUBLE_EQ(sample.color.blue(), 0.0);
}

TEST(TSLImageScopePixelInspectorSource, TheScopeHandsOutItsCoordinator)
{
    InspectorSourceFixture fixture;
    ASSERT_NE(fixture.scope->pixelInspectorCoordinator(), nullptr);
    EXPECT_EQ(fixture.scope->imagePixelInspectorCoordinator()->dataSource(),
              static_cast<TSLImagePixelInspectorCoordinatorDataSource *>(fixture.scope.get()));
    fixture.view().setImageA(sourceTestImage(20, 10, Qt::red), sourceTestImage(20, 10, Qt::green));
    EXPECT_EQ(fixture.scope->pixelInspectorCoordinatesTextForDocumentPoint(QPointF(1.5, 2), nullptr, nullptr),
              QStringLiteral("Coordinates: (1.50, 2.00)"));
}

} // namespace
