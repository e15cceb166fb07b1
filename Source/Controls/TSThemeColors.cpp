/*
 * Computes colours from hue, saturation and brightness or from pairs of light and dark values,
 * choosing between them through isDark(), which consults the appearance setting before the
 * application's palette. The fills and strokes for changes come from changeColor(), those for
 * equal content from equalColor(), and the row backgrounds are derived from the fills by replacing
 * their alpha. Checkerboard images and brushes share paintCheckerboard(); the images use one pixel
 * per point, while the brush works at the device's pixel ratio.
 */
#include "TSThemeColors.h"

#include "PLUserDefaults.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

QColor customWindowBackgroundColor(const QPalette &palette)
{
    // The accent is mixed into the already darkened colour. For a white window and an accent
    // channel of 0, that channel goes from 1 to 0.98, then to 0.98 * 0.97 = 0.9506.
    const QColor darker = blendedColor(palette.color(QPalette::Window), 0.02, Qt::black);
    return blendedColor(darker, 0.03, palette.color(QPalette::Highlight));
}

QColor blendedColor(const QColor &color, double fraction, const QColor &other)
{
    // A fraction outside 0 to 1 could push a channel out of the range of an RGB colour.
    const double f = std::clamp(fraction, 0.0, 1.0);
    // Many colours here are built as HSV, so both ends are converted before their channels are
    // mixed. From 0.2 to 0.8 at 0.25, a channel becomes 0.35.
    const QColor from = color.toRgb();
    const QColor to = other.toRgb();
    const auto mix = [f](float a, float b) { return a + (b - a) * f; };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
                            mix(from.alphaF(), to.alphaF()));
}

// Hues are whole degrees of a full turn; the alpha depends on the appearance.
static QColor changeColor(int hueDegrees, double saturation, double brightness, double darkAlpha, double lightAlpha)
{
    // fromHsvF() takes the hue as a fraction of the turn: 211 degrees is about 0.586.
    const double hue = hueDegrees / 360.0;
    const double alpha = isDark() ? darkAlpha : lightAlpha;
    return QColor::fromHsvF(float(hue), float(saturation), float(brightness), float(alpha));
}

QColor scopeModifiedColor()
{
    return changeColor(211, 0.75, 0.9, 0.95, 0.9);
}

QColor scopeModifiedStrokeColor()
{
    return changeColor(211, 0.8, 0.85, 1.0, 1.0);
}

QColor scopeAddedColor()
{
    return changeColor(129, 0.65, 0.85, 0.95, 0.9);
}

QColor scopeAddedStrokeColor()
{
    return changeColor(129, 0.8, 0.7, 1.0, 1.0);
}

QColor scopeDeletedColor()
{
    return changeColor(3, 0.7, 0.9, 0.95, 0.9);
}

QColor scopeDeletedStrokeColor()
{
    return changeColor(3, 0.7, 0.85, 1.0, 1.0);
}

QColor scopeMovedColor()
{
    return changeColor(187, 0.5, 0.6, 0.95, 0.9);
}

QColor scopeMovedStrokeColor()
{
    return changeColor(187, 0.9, 0.7, 1.0, 1.0);
}

QColor scopeConflictColor()
{
    // Opaque in the dark appearance, where the modified, added, deleted and moved fills have an
    // alpha of 0.95.
    return changeColor(48, 1.0, 0.85, 1.0, 0.9);
}

QColor scopeConflictStrokeColor()
{
    return changeColor(48, 1.0, 0.75, 1.0, 1.0);
}

QColor scopeUntrackedColor()
{
    return changeColor(317, 0.3, 0.5, 1.0, 0.9);
}

QColor scopeUntrackedStrokeColor()
{
    return changeColor(317, 0.6, 0.6, 1.0, 1.0);
}

double equalHue()
{
    return isDark() ? 281 / 360.0 : 268 / 360.0;
}

double equalSaturation()
{
    return isDark() ? 0.49 : 0.78;
}

static QColor equalColor(double alpha)
{
    // Brightness is fixed at full, so within one appearance the fill, selected and stroke colours
    // differ in alpha alone.
    return QColor::fromHsvF(float(equalHue()), float(equalSaturation()), 1.0f, float(alpha));
}

QColor scopeEqualFillColor()
{
    return equalColor(0.4);
}

QColor scopeEqualSelectedFillColor()
{
    return equalColor(0.9);
}

QColor scopeEqualStrokeColor()
{
    return equalColor(1.0);
}

QColor backgroundForBase(const QColor &base)
{
    QColor background = base;
    // The alpha is replaced, not multiplied: a dark base at 0.95 ends at 0.3, not 0.285.
    background.setAlphaF(isDark() ? 0.3f : 0.25f);
    return background;
}

QColor selectedBackgroundForBase(const QColor &base)
{
    QColor selected = base;
    selected.setAlphaF(isDark() ? 0.75f : 0.7f);
    // The black is opaque, so the blend raises the alpha too: 0.7 becomes 0.7 + 0.3 * 0.05 =
    // 0.715, and 0.75 becomes 0.7625.
    return blendedColor(selected, 0.05, Qt::black);
}

QColor scopeModifiedBackgroundColor()
{
    return backgroundForBase(scopeModifiedColor());
}

QColor scopeAddedBackgroundColor()
{
    return backgroundForBase(scopeAddedColor());
}

QColor scopeDeletedBackgroundColor()
{
    return backgroundForBase(scopeDeletedColor());
}

QColor scopeModifiedSelectedBackgroundColor()
{
    return selectedBackgroundForBase(scopeModifiedColor());
}

QColor scopeAddedSelectedBackgroundColor()
{
    return selectedBackgroundForBase(scopeAddedColor());
}

QColor scopeDeletedSelectedBackgroundColor()
{
    return selectedBackgroundForBase(scopeDeletedColor());
}

QColor assetColorNamed(const QString &name)
{
    // A hairline that reads on either appearance without drawing attention.
    if (name == QLatin1String("General/Divider"))
        return isDark() ? grayColor(1, 0.1) : grayColor(0, 0.1);
    // The avatar disc's gradient under its colour: a grey that is lighter at the top.
    if (name == QLatin1String("Welcome/UserBottom"))
        return isDark() ? grayColor(0.28) : grayColor(0.55);
    if (name == QLatin1String("Welcome/UserTop"))
        return isDark() ? grayColor(0.48) : grayColor(0.78);
    // The commit hash chip's slate: neutral enough that the hash itself draws the eye.
    if (name == QLatin1String("General/HashViewBase"))
        return isDark() ? QColor(0x9a, 0xa4, 0xb4) : QColor(0x6e, 0x78, 0x88);
    // The live working copy: a green that stays apart from the mint of local branches.
    if (name == QLatin1String("General/LiveWorkingCopyBase"))
        return isDark() ? QColor(0x4c, 0xd9, 0x64) : QColor(0x28, 0xa7, 0x45);
    return {};
}

QColor systemColor(TSSystemColor color)
{
    struct LightAndDark
    {
        QRgb light;
        QRgb dark;
    };
    // The rows follow the order of TSSystemColor, whose value is the index below; a new enumerator
    // needs its row at the same place.
    static constexpr LightAndDark Values[] = {
        {0xff3b30, 0xff453a}, // red
        {0x007aff, 0x0a84ff}, // blue
        {0x34c759, 0x30d158}, // green
        {0x00c7be, 0x63e6e2}, // mint
        {0x30b0c7, 0x40c8e0}, // teal
        {0xaf52de, 0xbf5af2}, // purple
        {0xff2d55, 0xff375f}, // pink
        {0xff9500, 0xff9f0a}, // orange
        {0xffcc00, 0xffd60a}, // yellow
        {0xa2845e, 0xac8e68}, // brown
        {0x8e8e93, 0x98989d}, // gray
    };
    const LightAndDark &value = Values[int(color)];
    // fromRgb() ignores the alpha byte, which is zero in these rows, and gives an opaque colour.
    return QColor::fromRgb(isDark() ? value.dark : value.light);
}

bool isDarkPalette(const QPalette &palette)
{
    // Equal lightness counts as light.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

QColor grayColor(double whiteValue, double alpha)
{
    return QColor::fromRgbF(float(whiteValue), float(whiteValue), float(whiteValue), float(alpha));
}

// The settings' key (TSLPreferenceKeys.h); its values 1 and 2 force light and dark.
static const QString ThemeAppearanceOverrideKey = QStringLiteral("AppearanceOverride");

bool isDark()
{
    // The setting wins over the palette; a value other than 1 or 2 leaves the choice to the
    // palette.
    switch (PLUserDefaults::standardUserDefaults().integerForKey(ThemeAppearanceOverrideKey)) {
    case 1:
        return false;
    case 2:
        return true;
    default:
        return isDarkPalette(QGuiApplication::palette());
    }
}

bool useDarkAppearance()
{
    return isDark();
}

QColor secondaryCheckerBoardColor()
{
    const float white = isDark() ? 0.45f : 0.55f;
    return QColor::fromRgbF(white, white, white);
}

// Squares of the side over the rectangle of the plane, drawn with the
// rectangle's top left at the painter's origin.
static void paintCheckerboard(QPainter &painter, const QRectF &rect, double side, const QColor &color1,
                              const QColor &color2)
{
    painter.fillRect(QRectF(QPointF(0, 0), rect.size()), color2);
    // Rounding outwards takes in partly covered squares, also left of the origin: with a side of
    // 5, a rectangle from -3 to 7 covers columns -1, 0 and 1.
    const auto first = [side](double from) { return qint64(std::floor(from / side)); };
    const auto last = [side](double to) { return qint64(std::ceil(to / side)); };
    for (qint64 row = first(rect.top()); row < last(rect.bottom()); ++row) {
        for (qint64 column = first(rect.left()); column < last(rect.right()); ++column) {
            // Even squares already show color2 from the fill above. Comparing with 0 also works
            // for negative sums, where an odd one leaves -1.
            if ((row + column) % 2 == 0)
                continue;
            const QRectF square(column * side - rect.left(), row * side - rect.top(), side, side);
            painter.fillRect(square, color1);
        }
    }
}

QImage checkerboardPatternImageWithSize(double size, const QRectF &rect, const QColor &color1, const QColor &color2)
{
    const QSize pixels(int(std::ceil(rect.width())), int(std::ceil(rect.height())));
    // Besides giving a null image for an empty rectangle, this keeps a zero side out of the
    // divisions in paintCheckerboard().
    if (size <= 0 || pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // Source mode overwrites: a new image has undefined content, and translucent colours would
    // otherwise blend with it or with each other.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    paintCheckerboard(painter, rect, size * 0.5, color1, color2);
    return image;
}

QImage checkerboardPatternImageWithSize(double size, const QColor &color1, const QColor &color2)
{
    return checkerboardPatternImageWithSize(size, QRectF(0, 0, size, size), color1, color2);
}

QBrush checkerboardPatternColorWithSize(double size, const QColor &color1, const QColor &color2)
{
    const double scale = qApp ? qApp->devicePixelRatio() : 1.0;
    // The tile is a whole number of device pixels, at least one for each square: size 12 at scale
    // 1.5 gives 18 pixels, so squares of 9.
    const int side = std::max(2, int(std::lround(size * scale)));
    QPixmap tile(side, side);
    tile.setDevicePixelRatio(scale);
    QPainter painter(&tile);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Worked back from the rounded side so that the squares fill the tile: size 5 at scale 1.5
    // gives 8 pixels, or 5.33 points.
    const double points = side / scale;
    paintCheckerboard(painter, QRectF(0, 0, points, points), points / 2, color1, color2);
    // Painting must end before the brush shares the pixmap.
    painter.end();
    return QBrush(tile);
}

QBrush defaultCheckerboardPatternColor()
{
    // The system's light grey and grey.
    return checkerboardPatternColorWithSize(12, grayColor(2.0 / 3.0), grayColor(0.5));
}
