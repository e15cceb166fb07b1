/*
 * Draws button bezels into a small image and compares sampled pixels with the colours expected of
 * each scheme. A drawing test configures an RQGradientButtonCell, renders it through drawnBezel()
 * with one DrawState and reads colours back from the image. The last two tests draw nothing: one
 * checks the alpha helper for gradient stops, the other how a button turns pointer and pressed
 * conditions into a DrawState.
 */
#include "RQGradientButton.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage drawnBezel(const RQGradientButtonCell &cell, const RQGradientButtonCell::DrawState &state)
{
    QImage image(120, 40, QImage::Format_ARGB32);
    // Starting from transparent keeps alpha measurable: pixels the bezel leaves alone stay at 0,
    // and a half transparent gradient is not mixed with a background.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    cell.drawBezel(painter, QRectF(0, 0, 120, 40), state);
    return image;
}

// Just inside the border at the top and the bottom of the middle column.
QColor topColour(const QImage &image)
{
    return image.pixelColor(60, 1);
}
QColor bottomColour(const QImage &image)
{
    // The image is 40 rows high, so row 39 holds the bottom border and row 38 is the first one
    // inside it.
    return image.pixelColor(60, 38);
}
QColor borderColour(const QImage &image)
{
    return image.pixelColor(60, 0);
}

void expectNear(const QColor &actual, const QColor &expected, int tolerance, const char *what)
{
    // Names the sampled spot in a failure, since the failing line in this helper is the same for
    // all callers.
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.red(), expected.red(), tolerance);
    EXPECT_NEAR(actual.green(), expected.green(), tolerance);
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance);
    EXPECT_NEAR(actual.alpha(), expected.alpha(), tolerance);
}

} // namespace

TEST(RQGradientButtonCell, SchemesDrawTheirColoursTopToBottom)
{
    struct Row
    {
        const char *name;
        void (*setup)(RQGradientButtonCell &);
        QColor top, bottom;
        // The grey row has alpha 0 in both, so nothing is expected at that pixel when the cell is
        // hovered or pressed.
        QColor hoverTop, pressedTop;
    };
    const Row rows[] = {
        {"light grey", RQGradientButtonCell::setupLightGrayGradientButtonCell, QColor(255, 255, 255),
         QColor(235, 235, 235), QColor(255, 255, 255), QColor(153, 153, 153)},
        {"grey", RQGradientButtonCell::setupGrayGradientButtonCell, QColor(212, 212, 212), QColor(214, 214, 214),
         QColor(0, 0, 0, 0), QColor(0, 0, 0, 0)},
        {"blue", RQGradientButtonCell::setupBlueGradientButtonCell, QColor(66, 161, 236), QColor(0, 112, 201),
         QColor(74, 180, 232), QColor(27, 157, 222)},
        {"green", RQGradientButtonCell::setupGreenGradientButtonCell, QColor(35, 200, 38), QColor(18, 159, 21),
         QColor(53, 204, 55), QColor(29, 165, 31)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RQGradientButtonCell cell;
        row.setup(cell);
        // An empty DrawState gives the resting look at full opacity.
        const QImage normal = drawnBezel(cell, {});
        expectNear(topColour(normal), row.top, 4, "normal top");
        expectNear(bottomColour(normal), row.bottom, 4, "normal bottom");
        // The third flag is the pressed one and the fourth the pointer inside. The next check sets
        // both, so the pressed colour has to win over the hover colour.
        expectNear(topColour(drawnBezel(cell, {true, true, false, true})), row.hoverTop, 4, "hover top");
        expectNear(topColour(drawnBezel(cell, {true, true, true, true})), row.pressedTop, 4, "pressed top");

        QColor halfTop = row.top;
        halfTop.setAlpha(128);
        // One of the first two flags being false is enough for the disabled look, so each is
        // switched off alone.
        for (const RQGradientButtonCell::DrawState state :
             {RQGradientButtonCell::DrawState{false, true, false, false},
              RQGradientButtonCell::DrawState{true, false, false, false}}) {
            const QImage disabled = drawnBezel(cell, state);
            const QColor top = topColour(disabled);
            if (cell.borderColor)
                continue; // the border fill shows under the translucent gradient
            EXPECT_NEAR(top.alpha(), 128, 2) << "the disabled gradient is the normal one at half alpha";
            expectNear(QColor(top.red(), top.green(), top.blue(), top.alpha()), halfTop, 4, "disabled top");
        }
    }
}

TEST(RQGradientButtonCell, LightGreyPressedShowsOnlyTheHoverBorderColour)
{
    RQGradientButtonCell cell;
    RQGradientButtonCell::setupLightGrayGradientButtonCell(cell);
    // Pressed without the pointer inside. The top and the middle must show the same grey, so the
    // pressed face is flat and not a gradient.
    const QImage pressed = drawnBezel(cell, {true, true, true, false});
    expectNear(topColour(pressed), QColor(153, 153, 153), 1, "inside");
    expectNear(pressed.pixelColor(60, 20), QColor(153, 153, 153), 1, "middle");
    expectNear(borderColour(drawnBezel(cell, {})), QColor(181, 181, 183), 1, "the border at rest");
}

TEST(RQGradientButtonCell, AFreshCellDrawsNoBezel)
{
    // The geometry has defaults, but no scheme has been applied, so there is nothing to paint. The
    // loops sample 24 columns by 8 rows, and each pixel must still be transparent.
    const RQGradientButtonCell cell;
    EXPECT_EQ(cell.cornerRadius(), 8);
    EXPECT_EQ(cell.borderWidth(), 1);
    EXPECT_EQ(cell.gradientAngle(), 90);
    const QImage image = drawnBezel(cell, {});
    for (int y = 0; y < image.height(); y += 5)
        for (int x = 0; x < image.width(); x += 5)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
}

TEST(RQGradientButtonCell, GradientWithAlphaKeepsLocationsAndReplacesAlpha)
{
    // The first stop's alpha of 40 is about 0.16. Multiplying by 0.5 would give about 0.08, so the
    // expected 0.5 shows that alpha is replaced.
    const QGradientStops stops = {{0, QColor(10, 20, 30, 40)}, {1, QColor(200, 100, 50)}};
    const QGradientStops half = rq_gradientWithAlpha(stops, 0.5);
    ASSERT_EQ(half.size(), 2);
    EXPECT_EQ(half[0].first, 0);
    EXPECT_EQ(half[1].first, 1);
    EXPECT_EQ(half[0].second.rgb(), QColor(10, 20, 30).rgb());
    EXPECT_NEAR(half[0].second.alphaF(), 0.5, 1e-4) << "also when the stop's own alpha was lower";
    EXPECT_NEAR(half[1].second.alphaF(), 0.5, 1e-4);
}

TEST(RQGradientButton, PointerAndWindowDecideTheState)
{
    // The button is never shown, so pointer and pressed state are set by hand. The pointer flag is
    // set on the button and must appear both in its cell and in drawState().
    RQGradientButton button(QStringLiteral("Merge"));
    RQGradientButtonCell::setupBlueGradientButtonCell(button.cell());
    EXPECT_FALSE(button.drawState().windowIsKey) << "a button not shown is in no active window";
    button.setMouseInside(true);
    EXPECT_TRUE(button.cell().isMouseInside());
    EXPECT_TRUE(button.drawState().mouseInside);
    button.setDown(true);
    EXPECT_TRUE(button.drawState().highlighted);
}
