/*
 * Checks the glass look of a chip from its numbers to its pixels. The free functions turn a dark
 * and an active flag into strengths, and a fill or tint into derived colours. A decoration object
 * builds gradient stops from such values and paints them. The tests follow that path: strengths
 * first, then the stops of one inactive light chip, then the derived colours, and last the
 * painting, where a counter shows when prepared work is reused.
 */
#include "TSLGlassChipDecoration.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The colour at a stop, or an invalid colour when no stop sits there.
QColor colorAtStop(const QGradientStops &stops, qsizetype index)
{
    // Only the upper end is tested, so the index must be zero or more. The invalid colour lets a
    // missing stop fail a comparison instead of reading past the list.
    return index < stops.size() ? stops.at(index).second : QColor();
}

TEST(TSLGlassChipDecoration, StrengthsByAppearanceHalveWhenInactive)
{
    // Inactive rows hold half of the active ones: light bodyTopWhite goes from 0.035 to 0.0175,
    // dark rimTop from 0.26 to 0.13.
    const struct
    {
        const char *name;
        bool dark;
        bool active;
        TSLGlassStrengths expected;
    } rows[] = {
        {"dark active", true, true, {0.03, 0.05, 0.07, 0.08, 0.26, 0.22}},
        {"light active", false, true, {0.035, 0.03, 0.13, 0.13, 0.42, 0.36}},
        {"light inactive", false, false, {0.0175, 0.015, 0.065, 0.065, 0.21, 0.18}},
        {"dark inactive", true, false, {0.015, 0.025, 0.035, 0.04, 0.13, 0.11}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const TSLGlassStrengths strengths = glassStrengths(row.dark, row.active);
        EXPECT_DOUBLE_EQ(strengths.bodyTopWhite, row.expected.bodyTopWhite);
        EXPECT_DOUBLE_EQ(strengths.bodyBottomBlack, row.expected.bodyBottomBlack);
        EXPECT_DOUBLE_EQ(strengths.topSpecular, row.expected.topSpecular);
        EXPECT_DOUBLE_EQ(strengths.bottomBounce, row.expected.bottomBounce);
        EXPECT_DOUBLE_EQ(strengths.rimTop, row.expected.rimTop);
        EXPECT_DOUBLE_EQ(strengths.rimBottom, row.expected.rimBottom);
    }
}

TEST(TSLGlassChipDecoration, StopsCarryTheStrengthsOfAnInactiveLightChip)
{
    TSLGlassChipDecoration glass;
    glass.setActive(false);
    glass.setTintColor(QColor::fromHsvF(0.5f, 0.9f, 0.6f));
    const QGradientStops specular = glass.topSpecularStops();
    ASSERT_EQ(specular.size(), 3);
    // The tolerance of 0.002 is just above half an 8-bit alpha step (1/255/2, about 0.00196), so a
    // strength rounded to 8 bits still passes.
    EXPECT_NEAR(specular[0].second.alphaF(), 0.065, 0.002);
    EXPECT_NEAR(specular[1].second.alphaF(), 0.065 * 0.25, 0.002);
    EXPECT_DOUBLE_EQ(specular[1].first, 0.3);
    EXPECT_EQ(specular[2].second.alpha(), 0);

    const QGradientStops body = glass.bodyStops();
    ASSERT_EQ(body.size(), 4);
    // Two stops share 0.5, so the colour can switch there without a blend between the white upper
    // and the black lower part.
    EXPECT_DOUBLE_EQ(body[1].first, 0.5);
    EXPECT_DOUBLE_EQ(body[2].first, 0.5);
    // rgb() reports full alpha whatever the colour holds, so these two lines compare the colour
    // alone and not its strength.
    EXPECT_EQ(body[0].second.rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(body[3].second.rgb(), QColor(Qt::black).rgb());

    // The rim: bright highlight at the top, the top-specular strength at 0.45, the tint's hue at the bottom.
    const QGradientStops rim = glass.rimStops();
    ASSERT_EQ(rim.size(), 3);
    EXPECT_NEAR(rim[0].second.alphaF(), 0.21, 0.002);
    EXPECT_DOUBLE_EQ(rim[1].first, 0.45);
    EXPECT_NEAR(rim[1].second.alphaF(), 0.065, 0.002);
    // With the tint at hue 0.5, saturation 0.9 and value 0.6, the bottom stop keeps the hue, has
    // half the saturation (0.45) and is much brighter (0.97).
    EXPECT_NEAR(colorAtStop(rim, 2).hsvHueF(), 0.5, 0.01);
    EXPECT_NEAR(colorAtStop(rim, 2).valueF(), 0.97, 0.005);
    EXPECT_NEAR(colorAtStop(rim, 2).hsvSaturationF(), 0.45, 0.005);
    EXPECT_DOUBLE_EQ(glass.bottomBounceStops()[1].first, 0.4);
}

TEST(TSLGlassChipDecoration, DerivedColoursAreCapped)
{
    // Saturation grows by a factor of 1.3 up to 1: 0.5 gives 0.65, 0.4 gives 0.52, and 1.0 stays
    // 1.0. Brightness goes from 0.5 to 0.53, while 0.98 ends at the cap.
    const struct
    {
        const char *name;
        QColor fill;
        double saturation;
        double brightness;
    } rows[] = {
        {"brightness 0.98 stops at 1", QColor::fromHsvF(0.3f, 0.5f, 0.98f), 0.65, 1.0},
        {"full saturation stays full", QColor::fromHsvF(0.3f, 1.0f, 0.5f), 1.0, 0.53},
        {"plain growth", QColor::fromHsvF(0.3f, 0.4f, 0.5f), 0.52, 0.53},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QColor vivid = glassVividFillColor(row.fill);
        EXPECT_NEAR(vivid.hsvSaturationF(), row.saturation, 0.005);
        EXPECT_NEAR(vivid.valueF(), row.brightness, 0.005);
        EXPECT_NEAR(vivid.hsvHueF(), 0.3, 0.005);
    }
    // The highlight keeps the hue at no more than 0.18 saturation and full brightness.
    const QColor highlight = glassSpecularHighlightColor(QColor::fromHsvF(0.6f, 0.9f, 0.3f, 0.4f));
    EXPECT_NEAR(highlight.hsvSaturationF(), 0.18, 0.005);
    EXPECT_NEAR(highlight.valueF(), 1.0, 0.001);
    // The fill came in with alpha 0.4; the highlight is opaque all the same.
    EXPECT_NEAR(highlight.alphaF(), 1.0, 0.001);
    // Colours without an RGB value: the fill stays as it is, the tint turns to white.
    EXPECT_FALSE(glassVividFillColor(QColor()).isValid());
    EXPECT_EQ(glassSpecularHighlightColor(QColor()), QColor(Qt::white));
    EXPECT_EQ(glassRefractedRimColor(QColor()), QColor(Qt::white));
}

TEST(TSLGlassChipDecoration, BandsAndPaintingReuseWhatWasMade)
{
    EXPECT_EQ(glassTopSpecularHeight(19), 6);
    EXPECT_EQ(glassBottomBounceHeight(19), 6);
    EXPECT_EQ(glassTopSpecularHeight(20), 6);
    EXPECT_EQ(glassBottomBounceHeight(20), 6);
    EXPECT_EQ(glassTopSpecularHeight(0), 0);

    TSLGlassChipDecoration glass;
    glass.setFillColor(QColor(40, 160, 200, 120));
    // The image starts transparent, so alpha found later can come only from the painting.
    QImage image(60, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    glass.paint(painter, QRectF(0, 0, 60, 20));
    // A second paint with the same size and state must not prepare again. The count rises once for
    // the new active state and once more for the new width.
    glass.paint(painter, QRectF(0, 0, 60, 20));
    EXPECT_EQ(glass.preparedCount(), 1);
    glass.setActive(false);
    glass.paint(painter, QRectF(0, 0, 60, 20));
    EXPECT_EQ(glass.preparedCount(), 2);
    glass.paint(painter, QRectF(0, 0, 70, 20));
    EXPECT_EQ(glass.preparedCount(), 3);
    // An empty chip paints nothing and does not fail.
    glass.paint(painter, QRectF(0, 0, 0, 0));
    painter.end();
    // The body is filled inside the rounded shape, the corner outside it is not.
    EXPECT_GT(qAlpha(image.pixel(30, 10)), 0);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

} // namespace
