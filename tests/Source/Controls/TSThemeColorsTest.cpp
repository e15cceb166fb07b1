/*
 * Checks the colours and checkerboard images of the theme under a light and a dark appearance. Two
 * pieces of shared state steer the results: the appearance override in the user defaults and the
 * application palette. A test sets one or both, calls the colour functions and compares what they
 * return with fixed numbers or with each other. The fixture puts the light palette in place before
 * each test and clears the override after it, so tests can run in any order. Colours are fetched
 * after the state is set, because a colour fetched earlier keeps its old value.
 */
#include "TSThemeColors.h"

#include "PLUserDefaults.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

const QString AppearanceOverrideKeyForTest = QStringLiteral("AppearanceOverride");

// Each test starts from the light, followed palette and leaves it so.
class ThemeColors : public ::testing::Test
{
protected:
    void SetUp() override { QApplication::setPalette(lightPalette()); }
    // The defaults and the palette outlive a test. SetUp resets only the palette, so an override
    // left here would carry over into the next test.
    void TearDown() override
    {
        PLUserDefaults::standardUserDefaults().removeObjectForKey(AppearanceOverrideKeyForTest);
        QApplication::setPalette(lightPalette());
    }

    // 1 forces the light appearance and 2 the dark one. Other numbers, such as 0 and 7 in the
    // darkness test, leave the choice to the palette.
    static void setOverride(int value)
    {
        PLUserDefaults::standardUserDefaults().setObject(value, AppearanceOverrideKeyForTest);
    }

    // Light means a bright window under black text; the dark palette below turns both round.
    // Setting the two roles explicitly keeps the tests independent of the desktop's own palette.
    static QPalette lightPalette()
    {
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(236, 236, 236));
        palette.setColor(QPalette::WindowText, Qt::black);
        return palette;
    }

    static QPalette darkPalette()
    {
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(30, 30, 30));
        palette.setColor(QPalette::WindowText, Qt::white);
        return palette;
    }
};

// One expected colour per function. Hue, saturation and brightness hold in both appearances, and
// only the alpha has a dark and a light figure.
struct ChangeColorRow
{
    const char *name;
    QColor (*color)();
    int hueDegrees;
    double saturation, brightness, darkAlpha, lightAlpha;
};

// The hue stands in whole degrees and is divided by 360 in the test, so 211 becomes about 0.586. A
// fill and its stroke share a hue but differ in saturation or brightness.
const ChangeColorRow ChangeColorRows[] = {
    {"modified", scopeModifiedColor, 211, 0.75, 0.9, 0.95, 0.9},
    {"modified stroke", scopeModifiedStrokeColor, 211, 0.8, 0.85, 1.0, 1.0},
    {"added", scopeAddedColor, 129, 0.65, 0.85, 0.95, 0.9},
    {"added stroke", scopeAddedStrokeColor, 129, 0.8, 0.7, 1.0, 1.0},
    {"deleted", scopeDeletedColor, 3, 0.7, 0.9, 0.95, 0.9},
    {"deleted stroke", scopeDeletedStrokeColor, 3, 0.7, 0.85, 1.0, 1.0},
    {"moved", scopeMovedColor, 187, 0.5, 0.6, 0.95, 0.9},
    {"moved stroke", scopeMovedStrokeColor, 187, 0.9, 0.7, 1.0, 1.0},
    {"conflict", scopeConflictColor, 48, 1.0, 0.85, 1.0, 0.9},
    {"conflict stroke", scopeConflictStrokeColor, 48, 1.0, 0.75, 1.0, 1.0},
    {"untracked", scopeUntrackedColor, 317, 0.3, 0.5, 1.0, 0.9},
    {"untracked stroke", scopeUntrackedStrokeColor, 317, 0.6, 0.6, 1.0, 1.0},
};

// Builds the colour in the HSV model on purpose: QColor's equality also compares the model, so an
// RGB colour that looks the same would not match.
QColor hsb(double hue, double saturation, double brightness, double alpha)
{
    return QColor::fromHsvF(float(hue), float(saturation), float(brightness), float(alpha));
}

TEST_F(ThemeColors, ChangeColoursFollowTheOverrideWhateverThePalette)
{
    for (const bool dark : {false, true}) {
        // The override wins over a palette of the other kind.
        QApplication::setPalette(dark ? lightPalette() : darkPalette());
        setOverride(dark ? 2 : 1);
        for (const ChangeColorRow &row : ChangeColorRows) {
            SCOPED_TRACE(std::string(row.name) + (dark ? " dark" : " light"));
            const QColor expected
                = hsb(row.hueDegrees / 360.0, row.saturation, row.brightness, dark ? row.darkAlpha : row.lightAlpha);
            EXPECT_EQ(row.color(), expected);
            EXPECT_EQ(row.color().spec(), QColor::Hsv);
        }
    }
}

TEST_F(ThemeColors, EqualColoursChangeHueAndSaturationWithTheAppearance)
{
    struct
    {
        int override;
        double hue, saturation;
    } rows[] = {{1, 268 / 360.0, 0.78}, {2, 281 / 360.0, 0.49}};
    // The hue and saturation are compared as exact doubles, which is why the rows spell the hue as
    // a division by 360.0 and not as a rounded decimal.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.override);
        setOverride(row.override);
        EXPECT_EQ(equalHue(), row.hue);
        EXPECT_EQ(equalSaturation(), row.saturation);
        EXPECT_EQ(scopeEqualFillColor(), hsb(row.hue, row.saturation, 1, 0.4));
        EXPECT_EQ(scopeEqualSelectedFillColor(), hsb(row.hue, row.saturation, 1, 0.9));
        EXPECT_EQ(scopeEqualStrokeColor(), hsb(row.hue, row.saturation, 1, 1));
    }
}

TEST_F(ThemeColors, DarknessFromTheOverrideElseFromThePalette)
{
    struct
    {
        // An override of 1 or 2 beats the palette in both directions, while 0 and the unknown
        // value 7 fall back to it. For example, 1 with a dark palette is light, but 7 with a dark
        // palette is dark.
        int override;
        bool darkPalette, dark;
    } rows[] = {{0, false, false}, {0, true, true}, {1, true, false}, {2, false, true}, {7, true, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.override << " " << row.darkPalette);
        setOverride(row.override);
        QApplication::setPalette(row.darkPalette ? darkPalette() : lightPalette());
        EXPECT_EQ(isDark(), row.dark);
        EXPECT_EQ(useDarkAppearance(), row.dark);
    }
}

TEST_F(ThemeColors, ColoursAreWorkedOutAtEachCall)
{
    setOverride(1);
    const QColor light = scopeAddedColor();
    setOverride(2);
    EXPECT_NE(scopeAddedColor(), light);
    setOverride(1);
    EXPECT_EQ(scopeAddedColor(), light);
}

TEST_F(ThemeColors, SystemAndChipColoursFollowTheAppearance)
{
    // The light column is filled while the rows are being built, with no override set and the
    // light palette from SetUp. Moving the switch to dark above this table would make both columns
    // dark.
    const struct
    {
        const char *name;
        QColor light;
        QColor dark;
    } rows[] = {
        {"mint", systemColor(TSSystemColor::Mint), QColor(0x63, 0xe6, 0xe2)},
        {"teal", systemColor(TSSystemColor::Teal), QColor(0x40, 0xc8, 0xe0)},
        {"purple", systemColor(TSSystemColor::Purple), QColor(0xbf, 0x5a, 0xf2)},
        {"pink", systemColor(TSSystemColor::Pink), QColor(0xff, 0x37, 0x5f)},
        {"orange", systemColor(TSSystemColor::Orange), QColor(0xff, 0x9f, 0x0a)},
        {"yellow", systemColor(TSSystemColor::Yellow), QColor(0xff, 0xd6, 0x0a)},
        {"gray", systemColor(TSSystemColor::Gray), QColor(0x98, 0x98, 0x9d)},
    };
    setOverride(2);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NE(row.light, row.dark);
        EXPECT_EQ(row.light.alpha(), 255);
    }
    EXPECT_EQ(systemColor(TSSystemColor::Mint), QColor(0x63, 0xe6, 0xe2));
    EXPECT_EQ(systemColor(TSSystemColor::Pink), QColor(0xff, 0x37, 0x5f));
    // Each pass expects to start under the dark override, so the pass ends by setting it again for
    // the next name.
    for (const char *name : {"General/HashViewBase", "General/LiveWorkingCopyBase"}) {
        SCOPED_TRACE(name);
        const QColor dark = assetColorNamed(QString::fromLatin1(name));
        setOverride(1);
        EXPECT_TRUE(dark.isValid());
        EXPECT_NE(assetColorNamed(QString::fromLatin1(name)), dark);
        setOverride(2);
    }
}

TEST_F(ThemeColors, BackgroundsReplaceTheBaseAlpha)
{
    for (const bool dark : {false, true}) {
        setOverride(dark ? 2 : 1);
        // The base's own alpha must leave no trace, so a transparent, a half transparent and an
        // opaque base all have to give the same background alpha.
        for (const double baseAlpha : {0.0, 0.5, 1.0}) {
            SCOPED_TRACE(testing::Message() << dark << " " << baseAlpha);
            QColor base = scopeModifiedColor();
            base.setAlphaF(float(baseAlpha));
            const QColor background = backgroundForBase(base);
            EXPECT_EQ(background.hsvHue(), scopeModifiedColor().hsvHue());
            EXPECT_EQ(background.hsvSaturation(), scopeModifiedColor().hsvSaturation());
            EXPECT_EQ(background.value(), scopeModifiedColor().value());
            EXPECT_NEAR(background.alphaF(), dark ? 0.3 : 0.25, 1e-4); // 16-bit components

            // Replaced, then 5 % of black blended in (alpha moves 5 % towards 1).
            QColor replaced = base;
            replaced.setAlphaF(dark ? 0.75f : 0.7f);
            const QColor selected = selectedBackgroundForBase(base);
            EXPECT_EQ(selected, blendedColor(replaced, 0.05, Qt::black));
            // In the dark this is 0.75 * 0.95 + 0.05 = 0.7625, in the light 0.7 * 0.95 + 0.05 =
            // 0.715.
            EXPECT_NEAR(selected.alphaF(), (dark ? 0.75 : 0.7) * 0.95 + 0.05, 1e-4);
        }
    }
    EXPECT_EQ(scopeDeletedBackgroundColor(), backgroundForBase(scopeDeletedColor()));
    EXPECT_EQ(scopeAddedSelectedBackgroundColor(), selectedBackgroundForBase(scopeAddedColor()));
}

TEST_F(ThemeColors, CheckerboardTilesAndPlanes)
{
    const QColor first(Qt::red);
    const QColor second(Qt::blue);
    // A tile of 12 holds two by two squares of 6 pixels. The second colour fills the squares whose
    // column and row add up to an even number, so (5, 5) has it and (6, 0) does not.
    const QImage tile = checkerboardPatternImageWithSize(12, first, second);
    ASSERT_EQ(tile.size(), QSize(12, 12));
    struct
    {
        QPoint pixel;
        QColor color;
    } tileRows[] = {{{0, 0}, second}, {{5, 5}, second}, {{6, 0}, first},   {{0, 6}, first},
                    {{11, 5}, first}, {{6, 6}, second}, {{11, 11}, second}};
    for (const auto &row : tileRows) {
        SCOPED_TRACE(testing::Message() << row.pixel.x() << "," << row.pixel.y());
        EXPECT_EQ(tile.pixelColor(row.pixel), row.color);
    }

    // A rectangle of the plane away from its origin, and below it.
    const QImage cut = checkerboardPatternImageWithSize(12, QRectF(9, -3, 6, 6), first, second);
    // Rows above the origin must be rounded down, not towards zero: -3 / 6 gives row -1. With
    // column 1 the sum is 0, hence the second colour; rounding to row 0 would swap the colours.
    ASSERT_EQ(cut.size(), QSize(6, 6));
    EXPECT_EQ(cut.pixelColor(0, 0), second); // plane (9, -3): column 1, row -1
    EXPECT_EQ(cut.pixelColor(3, 0), first); // plane (12, -3): column 2, row -1
    EXPECT_EQ(cut.pixelColor(0, 3), first); // plane (9, 0): column 1, row 0
    EXPECT_TRUE(checkerboardPatternImageWithSize(0, first, second).isNull());

    const QImage pattern = defaultCheckerboardPatternColor().texture().toImage();
    const double scale = pattern.devicePixelRatio();
    // The texture is drawn in device pixels. At a ratio of 2 it measures 24 by 24 and its second
    // column starts at pixel 12, so both the size and the probed position are scaled.
    EXPECT_EQ(pattern.size(), QSize(12, 12) * scale);
    EXPECT_EQ(pattern.pixelColor(0, 0).rgb(), grayColor(0.5).rgb());
    EXPECT_EQ(pattern.pixelColor(int(6 * scale), 0).rgb(), grayColor(2.0 / 3.0).rgb());
}

TEST_F(ThemeColors, SecondCheckerColourFollowsTheOverride)
{
    setOverride(2);
    EXPECT_EQ(secondaryCheckerBoardColor(), QColor::fromRgbF(0.45f, 0.45f, 0.45f));
    setOverride(1);
    EXPECT_EQ(secondaryCheckerBoardColor(), QColor::fromRgbF(0.55f, 0.55f, 0.55f));
}

} // namespace
