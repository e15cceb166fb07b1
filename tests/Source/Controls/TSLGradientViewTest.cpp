/*
 * Checks a gradient view through its setters, its computed values and its painted pixels. The
 * tests set colours, points or a rotation, then read back either the derived value or an image of
 * the widget. No view is shared between tests, so none depends on another's order. The spin is
 * checked without waiting: its clock is moved by hand and the effective rotation read at that
 * moment.
 */
#include "TSLGradientView.h"

#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <numbers>

TEST(TSLGradientView, BaseColourModeGivesTheBaseColourAtEachAlpha)
{
    TSLGradientView view;
    view.setBaseColor(QColor(20, 120, 220));
    view.setAlphaValues({0, 0.35, 1});
    view.setColors({Qt::red});
    // The comma expression sets the mode before the colours are read; in these modes the base
    // colour and alpha values set above must not show.
    for (int mode : {0, 2, -1})
        EXPECT_EQ((view.setColorMode(mode), view.gradientColors()), QList<QColor>({Qt::red})) << "mode " << mode;
    view.setColorMode(TSLGradientView::BaseColorMode);
    const QList<QColor> colors = view.gradientColors();
    ASSERT_EQ(colors.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // rgb() reports an opaque colour whatever the alpha, so this compares the hue alone and
        // the next line the alpha.
        EXPECT_EQ(colors[i].rgb(), QColor(20, 120, 220).rgb());
        EXPECT_NEAR(colors[i].alphaF(), QList<double>({0, 0.35, 1})[i], 1e-4);
    }
}

TEST(TSLGradientView, NoiseIsAnOpacityOfAHundredth)
{
    TSLGradientView view;
    view.setNoisePercentage(5);
    EXPECT_FLOAT_EQ(view.noiseOpacity(), 0.05f);
    EXPECT_NEAR(view.noisePercentage(), 5, 1e-6);
}

TEST(TSLGradientView, AStartPointOfTheOriginOnAFreshViewChangesNothing)
{
    TSLGradientView view;
    view.resize(20, 40);
    view.setColors({Qt::red, Qt::blue});
    const QImage before = view.grab().toImage();
    // Rows 1 and 38 of 40 lie near opposite ends, so a differing blue shows that the gradient runs
    // vertically.
    EXPECT_NE(before.pixelColor(10, 1).blue(), before.pixelColor(10, 38).blue()) << "bottom to top by default";
    view.setStartPoint(QPointF(0, 0));
    EXPECT_EQ(view.grab().toImage(), before);
    view.setStartPoint(QPointF(0, 1));
    EXPECT_NE(view.grab().toImage(), before);
}

TEST(TSLGradientView, TheSpinTurnsOnceAndRestartsAroundANewRotation)
{
    TSLGradientView view;
    view.setRotation(0.5);
    EXPECT_EQ(view.effectiveRotation(), 0.5);
    view.startAnimation();
    ASSERT_TRUE(view.isAnimationRunning());
    QVariantAnimation *spin = view.rotationAnimation();
    EXPECT_EQ(spin->objectName(), QStringLiteral("RotationAnimation"));
    EXPECT_EQ(spin->duration(), 8000);
    EXPECT_EQ(spin->loopCount(), 1);
    spin->setCurrentTime(4000);
    // The angle falls as the spin runs. A steady turn would stand at exactly -pi after 4000 of
    // 8000 ms.
    const double halfway = view.effectiveRotation() - 0.5;
    EXPECT_LT(halfway, -std::numbers::pi) << "ease-out: more than half the turn in half the time";
    EXPECT_GT(halfway, -2 * std::numbers::pi);

    view.setRotation(0.5);
    EXPECT_EQ(spin->currentTime(), 4000) << "the same rotation changes nothing";
    view.setRotation(1.25);
    EXPECT_TRUE(view.isAnimationRunning());
    EXPECT_EQ(spin->currentTime(), 0) << "a new rotation restarts the spin";
    EXPECT_DOUBLE_EQ(view.effectiveRotation(), 1.25);

    spin->setCurrentTime(8000);
    EXPECT_FALSE(view.isAnimationRunning()) << "one turn, then it ends";
    EXPECT_DOUBLE_EQ(view.effectiveRotation(), 1.25);
}

// A turned gradient still covers the whole view, corners included, and the
// view's own opacity dims every pixel alike.
TEST(TSLGradientView, ATurnedGradientFillsEveryCornerAtTheViewsOpacity)
{
    TSLGradientView view;
    view.resize(300, 120);
    view.setType(TSLGradientView::GradientType::Conic);
    view.setColors({Qt::red, Qt::green, Qt::red});
    // The two points are only 0.0002 of the height apart, around the centre, so the gradient line
    // has almost no length.
    view.setStartPoint(QPointF(0.5, 0.4999));
    view.setEndPoint(QPointF(0.5, 0.5001));
    view.setRotation(-0.33 * std::numbers::pi);
    const QList<QPoint> samples = {{0, 0}, {299, 0}, {0, 119}, {299, 119}, {150, 60}, {20, 60}};
    for (qreal alpha : {1.0, 0.25}) {
        view.setAlphaValue(alpha);
        QImage image(view.size(), QImage::Format_ARGB32);
        // A pixel the gradient misses stays at alpha 0 and fails at both opacities.
        image.fill(Qt::transparent);
        // DrawChildren without DrawWindowBackground keeps the window's own background out of the
        // image, where it would hide gaps.
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        for (const QPoint &point : samples)
            EXPECT_NEAR(image.pixelColor(point).alphaF(), alpha, 0.02)
                << "alpha " << alpha << " at " << point.x() << "," << point.y();
    }
    view.setAlphaValue(3);
    EXPECT_EQ(view.alphaValue(), 1);
}
