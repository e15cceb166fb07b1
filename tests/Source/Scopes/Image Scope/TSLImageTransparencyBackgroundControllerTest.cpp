/*
 * Checks how the transparency settings and the application palette turn into the brush painted
 * behind images. The fixture stores four different colours in the user defaults, so the colour of
 * a brush reveals which key it was read from. The tests get brushes either by calling refresh()
 * and asking for the result, or by calling start() and collecting what the update handler
 * receives. Defaults and palette are shared by the whole process, so the fixture writes its
 * settings anew before each of its tests and resets the palette afterwards.
 */
#include "TSLImageTransparencyBackgroundController.h"
#include "PLUserDefaults.h"
#include "TSLPreferences.h"
#include "TSThemeColors.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

const QColor kLight(250, 250, 250);
const QColor kDark(20, 20, 20);
const QColor kCustom(200, 100, 0);
const QColor kSolid(0, 120, 240);

struct TransparencyFixture : ::testing::Test
{
    void SetUp() override
    {
        set(TSLPreferences::TSImageScopeTransparencyPrimaryLightCheckerColor().name(), kLight);
        set(TSLPreferences::TSImageScopeTransparencyPrimaryDarkCheckerColor().name(), kDark);
        set(TSLPreferences::TSImageScopeTransparencyPrimaryCheckerColor().name(), kCustom);
        set(TSLPreferences::TSImageScopeTransparencySolidColor().name(), kSolid);
        // Background 0, rendition 0 and size 1 give a checkerboard that follows the appearance,
        // with a tile of 12 points.
        setSettings(0, 0, 1);
    }
    // A dark palette left in place would make later tests read the dark colours.
    void TearDown() override { QApplication::setPalette(QPalette()); }

    static void set(const QString &key, const QColor &color)
    {
        PLUserDefaults::standardUserDefaults().setColor(color, key);
    }
    // These are three separate writes, so a started controller may report states in between. Tests
    // should look at the last brush received, not at how many came.
    static void setSettings(qint64 background, qint64 rendition, qint64 checkerSize)
    {
        PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
        defaults.setObject(background, TSLPreferences::ImageScopeBackgroundRendering().name());
        defaults.setObject(rendition, TSLPreferences::TSImageScopeTransparencyRendition().name());
        defaults.setObject(checkerSize, TSLPreferences::TSImageScopeTransparencyCheckerSize().name());
    }
};

// The colour of the tile's square at the bottom left, and the tile's side in points.
QColor firstSquareColor(const QBrush &brush)
{
    // Row 0 of a QImage is the top, so the bottom left pixel is in the last row.
    const QImage tile = brush.textureImage();
    return tile.pixelColor(0, tile.height() - 1);
}

double tileSide(const QBrush &brush)
{
    // The pixmap's width is in device pixels: 24 pixels at a ratio of 2 make 12 points.
    const QPixmap tile = brush.texture();
    return tile.width() / tile.devicePixelRatio();
}

} // namespace

TEST(TSLImageTransparencyBackgroundController, CheckerSizesForEachSetting)
{
    struct Row
    {
        qint64 setting;
        double regular, miniMap;
    };
    // Settings outside 0 to 2, here 7 and -1, give the same sizes as setting 1. The mini map uses
    // half the regular size.
    for (const Row &row : {Row{0, 8, 4}, Row{1, 12, 6}, Row{2, 16, 8}, Row{7, 12, 6}, Row{-1, 12, 6}}) {
        SCOPED_TRACE(row.setting);
        EXPECT_EQ(TSLImageTransparencyBackgroundController::regularCheckerSizeForEnumValue(row.setting), row.regular);
        EXPECT_EQ(TSLImageTransparencyBackgroundController::miniMapCheckerSizeForEnumValue(row.setting), row.miniMap);
    }
    // The size function passed in decides the result: setting 2 gives 8 here, but 16 for a
    // controller built without one.
    const TSLImageTransparencyBackgroundController miniMap(
        &TSLImageTransparencyBackgroundController::miniMapCheckerSizeForEnumValue);
    EXPECT_EQ(miniMap.checkerSizeForEnumValue(2), 8);
    EXPECT_EQ(TSLImageTransparencyBackgroundController().checkerSizeForEnumValue(2), 16);
}

TEST_F(TransparencyFixture, PatternRules)
{
    struct Row
    {
        const char *name;
        qint64 background, rendition;
        Qt::BrushStyle style;
        QColor color;
    };
    // Background selects where the colour comes from and rendition selects the pattern. An unknown
    // value in either one gives no brush at all instead of a default.
    const Row rows[] = {
        {"checkerboard following the appearance", 0, 0, Qt::TexturePattern, kLight},
        {"checkerboard on a custom grey", 1, 0, Qt::TexturePattern, kCustom},
        {"solid following the appearance", 0, 1, Qt::SolidPattern, kLight},
        {"solid on a custom grey", 1, 1, Qt::SolidPattern, kSolid},
        {"checkerboard, background 2", 2, 0, Qt::NoBrush, QColor()},
        {"solid, background -1", -1, 1, Qt::NoBrush, QColor()},
        {"rendition 2", 0, 2, Qt::NoBrush, QColor()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        setSettings(row.background, row.rendition, 1);
        TSLImageTransparencyBackgroundController controller;
        // The controller is never started here, so refresh() has to read the settings itself.
        controller.refresh();
        const QBrush brush = controller.backgroundColor();
        ASSERT_EQ(brush.style(), row.style);
        if (row.style == Qt::SolidPattern) {
            EXPECT_EQ(brush.color(), row.color);
        }
        // A textured brush keeps its colours in the tile. The checker size is the side of the
        // whole tile, so size setting 1 gives 12.
        if (row.style == Qt::TexturePattern) {
            EXPECT_EQ(firstSquareColor(brush), row.color);
            EXPECT_EQ(tileSide(brush), 12);
        }
    }
}

TEST_F(TransparencyFixture, FollowsTheSettingsAndTheAppearanceWhileStarted)
{
    TSLImageTransparencyBackgroundController controller;
    std::vector<QBrush> received;
    controller.setUpdateHandler([&received](const QBrush &brush) { received.push_back(brush); });
    controller.start();
    // The second start must not call the handler again, hence exactly one brush below.
    controller.start();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(tileSide(received.back()), 12);
    EXPECT_EQ(firstSquareColor(received.back()).lightness(), kLight.lightness());

    setSettings(0, 0, 2);
    EXPECT_EQ(tileSide(received.back()), 16);

    setSettings(0, 1, 2);
    EXPECT_EQ(received.back().color(), kLight);
    QPalette dark;
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    // No event loop runs in this test, so the new brush has to reach the handler before setPalette
    // returns.
    QApplication::setPalette(dark);
    EXPECT_EQ(received.back().color(), kDark);

    // An unreadable colour gives no pattern, and the handler hears of it.
    PLUserDefaults::standardUserDefaults().setObject(
        QStringLiteral("not a colour"), TSLPreferences::TSImageScopeTransparencyPrimaryDarkCheckerColor().name());
    // The dark key was the one spoiled because the palette is dark at this point, which makes it
    // the colour in use.
    EXPECT_EQ(received.back().style(), Qt::NoBrush);

    controller.stop();
    // Counted after stop(), so only calls caused by the changes below would show.
    const size_t count = received.size();
    setSettings(1, 1, 0);
    QApplication::setPalette(QPalette());
    EXPECT_EQ(received.size(), count);
    EXPECT_FALSE(controller.isObserving());
}

TEST_F(TransparencyFixture, TheSecondCheckerColourFollowsTheAppearance)
{
    // This colour depends on the palette alone: 0.55 grey in a light appearance, 0.45 in a dark
    // one.
    EXPECT_EQ(secondaryCheckerBoardColor(), QColor::fromRgbF(0.55f, 0.55f, 0.55f));
    QPalette dark;
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    QApplication::setPalette(dark);
    EXPECT_EQ(secondaryCheckerBoardColor(), QColor::fromRgbF(0.45f, 0.45f, 0.45f));
}
