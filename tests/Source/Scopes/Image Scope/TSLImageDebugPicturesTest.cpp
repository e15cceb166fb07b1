/*
 * Checks the debug pictures of the image alignment by their sizes and by single pixels. The
 * legend's measures and label text are tested on their own first, then the pictures that use them.
 * Shapes are given with y pointing up while QImage counts rows from the top, so a pixel's row has
 * to be turned over to find its place in a shape.
 */
#include "TSLImageDebugPictures.h"
#include "TSLImageAlignmentEnumerations.h"

#include <gtest/gtest.h>

TEST(TSLImageDebugPictures, LegendMetricsFollowTheShorterSide)
{
    // The font size is 0.025 of the shorter side but at least 14. The gap fits 0.35 and the margin
    // 0.6 of it, both rounded: 14 gives 4.9 → 5 and 8.4 → 8.
    const struct
    {
        QSizeF canvas;
        double f, s, p;
    } rows[] = {
        {{400, 300}, 14, 5, 8}, // 0.025 × 300 = 7.5 is below 14
        {{4000, 3000}, 75, 26, 45}, // 26.25 → 26, 45
        {{1000, 1000}, 25, 9, 15}, // 8.75 → 9
    };
    for (const auto &row : rows) {
        const auto metrics = TSLImageDebugLegendMetrics::forCanvasSize(row.canvas);
        EXPECT_DOUBLE_EQ(metrics.fontSize, row.f) << row.canvas.width();
        EXPECT_DOUBLE_EQ(metrics.gap, row.s) << row.canvas.width();
        EXPECT_DOUBLE_EQ(metrics.margin, row.p) << row.canvas.width();
    }
    // Three lines of 14, two gaps of 5 between them and a margin of 8 above and below: 42 + 10 +
    // 16 = 68.
    EXPECT_DOUBLE_EQ(TSLImageDebugLegendMetrics::forCanvasSize({400, 300}).boxHeight(3), 68);
}

TEST(TSLImageDebugPictures, LegendTextIsTheLabelBeforeItsBracket)
{
    // The space before the bracket goes as well. A label without a bracket is kept whole.
    EXPECT_EQ(TSLImageDebugLegendText(QStringLiteral("Image A (Anchor Alignment)")), QStringLiteral("Image A"));
    EXPECT_EQ(TSLImageDebugLegendText(QStringLiteral("Container")), QStringLiteral("Container"));
}

TEST(TSLImageDebugPictures, ShapesAreDrawnYUpWithTheLegendTopLeft)
{
    // A red rectangle at the bottom left, y up: it lands in the image's last rows.
    const QImage picture
        = TSLCreateDebugImage(QSize(400, 300), {QRectF(300, 0, 100, 100)}, {Qt::red}, {QStringLiteral("Box")});
    ASSERT_EQ(picture.size(), QSize(400, 300));
    // The rectangle covers y 0 to 100 from the bottom, which is rows 200 to 299. Row 290 is inside
    // it and row 10 is plain background.
    const QColor inside = picture.pixelColor(390, 290);
    EXPECT_GT(inside.red(), inside.blue() + 50);
    EXPECT_EQ(picture.pixel(390, 10), qRgb(242, 242, 242));
    // The legend box: black at 0.72 over the background, P = 8 in from the top left.
    const QColor legend = picture.pixelColor(9, 9);
    // 0.28 of the background's 242 shines through, about 68. Pixel (9, 9) is just inside the box
    // and (4, 4) is still in the margin.
    EXPECT_LT(legend.red(), 80);
    EXPECT_EQ(picture.pixel(4, 4), qRgb(242, 242, 242));
}

TEST(TSLImageDebugPictures, MaskPictureAndTheStandardPicture)
{
    QPainterPath path;
    path.addRect(0, 0, 5, 5);
    const QImage mask = TSLCreateDebugMaskImage(QSize(10, 10), path);
    EXPECT_EQ(mask.format(), QImage::Format_Grayscale8);
    // The path fills rows 5 to 9 of the image. The inside is dark, 0.2 × 255 = 51, and the outside
    // light, 0.8 × 255 = 204.
    EXPECT_EQ(qGray(mask.pixel(2, 8)), 51); // inside, y up
    EXPECT_EQ(qGray(mask.pixel(8, 2)), 204);
    // With no rectangles and no container there is nothing to draw, and the result is a null
    // image.
    EXPECT_TRUE(TSLDebugVisualizationForContentRects({}, {}, std::nullopt, TSLCIImage(), 1).isNull());
    QImage container(60, 40, QImage::Format_RGBA8888);
    container.fill(Qt::white);
    EXPECT_EQ(TSLDebugVisualizationForContentRects(QRectF(0, 0, 30, 20), QRectF(), std::nullopt, TSLCIImage(container),
                                                   TSLImageAlignmentModeAnchor)
                  .size(),
              QSize(60, 40));
}
